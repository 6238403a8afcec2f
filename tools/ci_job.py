#!/usr/bin/python3
"""Runs one job of the CI workflow here, as a hosted runner would run it in its container.

For each entry of the job's strategy matrix it makes a fresh Debian root of the container's release
(debootstrap minbase, which is how Debian's container images are made, from the mirror that apt
uses here) and runs the job's steps in it, in order: `run:` steps with bash -e in the workspace
with CI=true, actions/checkout as a clone of this repository with its history (what is committed,
not the work tree), and any other action named as not run. After a failure only the steps marked
`if: always()`, `!cancelled()` or `failure()` run. It prints each step's status and time, and exits
with 1 when a step of any entry failed. It needs root, for debootstrap and chroot.

Usage: ci_job.py [--keep] [JOB [KEY=VALUE ...]]
JOB defaults to linux; KEY=VALUE keeps only the matrix entries with that value (debian=13); --keep
leaves the roots in place, in /var/tmp/huecode-ci-job (or HUECODE_CI_JOB_DIR).
"""
import os
import re
import shutil
import subprocess
import sys
import time

import yaml

ROOT_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORKFLOW = os.path.join(ROOT_DIR, ".github", "workflows", "ci.yml")
# Outside the source tree: the roots belong to root, and `make clean` runs as the person.
WORK_DIR = os.environ.get("HUECODE_CI_JOB_DIR", "/var/tmp/huecode-ci-job")
# Where a runner puts the checkout inside a job's container.
WORKSPACE = "/__w/huecode/huecode"
# The Debian container images by tag: their release's code name.
RELEASES = {"12": "bookworm", "bookworm": "bookworm", "13": "trixie", "trixie": "trixie"}
# Conditions under which a step runs after an earlier one has failed.
AFTER_FAILURE = ("always()", "!cancelled()", "failure()")


def say(text):
    print(f"ci-job: {text}", flush=True)


def expand(text, matrix):
    """Replaces ${{ matrix.NAME }} with the entry's value; other expressions are left as they are."""
    return re.sub(r"\$\{\{\s*matrix\.(\w+)\s*\}\}", lambda m: str(matrix[m.group(1)]), str(text))


def matrix_entries(job):
    """The entries of the job's strategy matrix, as dictionaries; one empty entry without one."""
    matrix = (job.get("strategy") or {}).get("matrix")
    if not matrix:
        return [{}]
    entries = [{}]
    for key, values in matrix.items():
        if key in ("include", "exclude"):
            continue
        entries = [dict(entry, **{key: value}) for entry in entries for value in values]
    excluded = matrix.get("exclude") or []
    entries = [e for e in entries if not any(all(e.get(k) == v for k, v in x.items()) for x in excluded)]
    return entries + list(matrix.get("include") or [])


def apt_mirror():
    """The Debian mirror that apt uses here."""
    sources = "/etc/apt/sources.list.d/debian.sources"
    if os.path.exists(sources):
        with open(sources, encoding="utf-8") as f:
            for line in f:
                if line.startswith("URIs:") and "security" not in line:
                    return line.split()[1]
    if os.path.exists("/etc/apt/sources.list"):
        with open("/etc/apt/sources.list", encoding="utf-8") as f:
            for line in f:
                fields = line.split()
                if len(fields) > 2 and fields[0] == "deb" and "security" not in fields[-2]:
                    return next(field for field in fields[1:] if "://" in field)
    return "http://deb.debian.org/debian"


class Root:
    """A fresh Debian root with the file systems that a container has mounted."""

    MOUNTS = (("proc", "proc", ["-t", "proc"]), ("sys", "sys", ["-t", "sysfs"]),
              ("/dev", "dev", ["--bind"]), ("/dev/pts", "dev/pts", ["--bind"]),
              ("tmpfs", "dev/shm", ["-t", "tmpfs"]))

    def __init__(self, path, release, mirror):
        self.path = path
        self.mounted = []
        if os.path.exists(path):
            self.remove()
        os.makedirs(os.path.dirname(path), exist_ok=True)
        subprocess.run(["debootstrap", "--variant=minbase", release, path, mirror], check=True,
                       stdout=subprocess.DEVNULL)
        for source, target, options in self.MOUNTS:
            where = os.path.join(path, target)
            os.makedirs(where, exist_ok=True)
            subprocess.run(["mount", *options, source, where], check=True)
            self.mounted.append(where)
        shutil.copy("/etc/resolv.conf", os.path.join(path, "etc", "resolv.conf"))
        # The runner makes the workspace before the first step; the checkout fills it.
        os.makedirs(path + WORKSPACE, exist_ok=True)
        # This machine's own certificate authorities, which its network may need (an egress proxy
        # that signs what it passes on); ca-certificates takes them in when a step installs it.
        local = "/usr/local/share/ca-certificates"
        if os.path.isdir(local):
            shutil.copytree(local, os.path.join(path, local.lstrip("/")), dirs_exist_ok=True)

    def unmount(self):
        for where in reversed(self.mounted):
            subprocess.run(["umount", "-l", where], check=False)
        self.mounted = []

    def remove(self):
        self.unmount()
        # A root left by an earlier run may still have something mounted.
        with open("/proc/mounts", encoding="utf-8") as f:
            stale = [line.split()[1] for line in f if line.split()[1].startswith(self.path + "/")]
        for where in sorted(stale, reverse=True):
            subprocess.run(["umount", "-l", where], check=False)
        shutil.rmtree(self.path, ignore_errors=True)

    def run(self, script, env, timeout):
        environment = {"PATH": "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
                       "HOME": "/root", "CI": "true", "GITHUB_ACTIONS": "true",
                       "GITHUB_WORKSPACE": WORKSPACE, "DEBIAN_FRONTEND": "noninteractive", **env}
        command = ["chroot", self.path, "/usr/bin/env", "-i",
                   *[f"{key}={value}" for key, value in environment.items()],
                   "bash", "-e", "-c", f"cd {WORKSPACE} && {script}"]
        return subprocess.run(command, stdin=subprocess.DEVNULL, timeout=timeout, check=False).returncode


def checkout(root):
    """actions/checkout: this repository's commits, with their history, into the workspace."""
    target = root.path + WORKSPACE
    shutil.rmtree(target, ignore_errors=True)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    return subprocess.run(["git", "clone", "--quiet", "--no-local", ROOT_DIR, target], check=False).returncode


def run_entry(name, job, matrix, keep):
    """Runs the job's steps in a fresh root; a list of (step, status, seconds)."""
    image = expand(job.get("container", ""), matrix)
    image = image.get("image", "") if isinstance(image, dict) else image
    repository, _, tag = image.partition(":")
    if repository != "debian" or tag not in RELEASES:
        say(f"{name}: the container {image!r} is not a Debian image known here")
        return [("make the root", "failed", 0.0)]
    started = time.monotonic()
    path = os.path.join(WORK_DIR, name.replace(" ", "-"))
    say(f"{name}: a fresh Debian {tag} ({RELEASES[tag]}) root in {path}")
    results = []
    try:
        root = Root(path, RELEASES[tag], apt_mirror())
    except subprocess.CalledProcessError as error:
        say(f"{name}: no root: {error}")
        return [("make the root", "failed", time.monotonic() - started)]
    results.append(("make the root", "passed", time.monotonic() - started))
    budget = 60 * float(job.get("timeout-minutes", 360))
    failed = False
    try:
        for number, step in enumerate(job["steps"], 1):
            label = step.get("name") or step.get("uses") or step.get("run", "").splitlines()[0]
            condition = str(step.get("if", "")).replace(" ", "")
            runs = condition in AFTER_FAILURE if failed else condition != "failure()"
            if not runs:
                results.append((label, "skipped", 0.0))
                continue
            say(f"{name}: step {number}: {label}")
            step_started = time.monotonic()
            if "uses" in step and step["uses"].startswith("actions/checkout@"):
                status = checkout(root)
            elif "uses" in step:
                results.append((label, "not run here", 0.0))
                continue
            else:
                env = {key: expand(value, matrix) for key, value in (step.get("env") or {}).items()}
                remaining = budget - (time.monotonic() - started)
                try:
                    status = root.run(expand(step["run"], matrix), env, max(remaining, 1))
                except subprocess.TimeoutExpired:
                    say(f"{name}: the job's {job.get('timeout-minutes')} minutes ran out")
                    status = "timed out"
            seconds = time.monotonic() - step_started
            if status == 0:
                results.append((label, "passed", seconds))
            else:
                failed = True
                results.append((label, f"failed ({status})", seconds))
    finally:
        if keep:
            root.unmount()
        else:
            root.remove()
    return results


def main(arguments):
    keep = "--keep" in arguments
    arguments = [argument for argument in arguments if argument != "--keep"]
    job_name = arguments[0] if arguments else "linux"
    wanted = dict(argument.split("=", 1) for argument in arguments[1:])
    if os.geteuid() != 0:
        say("this needs root: it makes Debian roots with debootstrap and runs the steps in them "
            "with chroot; run it as root (sudo make ci-job)")
        return 2
    with open(WORKFLOW, encoding="utf-8") as f:
        workflow = yaml.safe_load(f)
    job = (workflow.get("jobs") or {}).get(job_name)
    if not job:
        say(f"no job {job_name!r} in {WORKFLOW} (jobs: {', '.join(workflow.get('jobs') or {})})")
        return 2
    if "container" not in job:
        say(f"the job {job_name!r} runs on {job.get('runs-on')} with no container: nothing to run here")
        return 2
    report = []
    entries = [m for m in matrix_entries(job) if all(str(m.get(k)) == v for k, v in wanted.items())]
    if not entries:
        say(f"no entry of the job's matrix has {' '.join(arguments[1:])}")
        return 2
    for matrix in entries:
        name = job_name + "".join(f" {key}={value}" for key, value in matrix.items())
        started = time.monotonic()
        results = run_entry(name, job, matrix, keep)
        report.append((name, results, time.monotonic() - started))
    failed = False
    for name, results, seconds in report:
        passed = all(status in ("passed", "not run here") for _, status, _ in results)
        failed = failed or not passed
        print(f"\n{name}: {'passed' if passed else 'FAILED'} in {seconds:.0f} s")
        for label, status, step_seconds in results:
            print(f"  {status:<14} {step_seconds:7.1f} s  {label}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
