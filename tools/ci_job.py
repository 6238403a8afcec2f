#!/usr/bin/python3
"""Runs a job of the CI workflow here, as a hosted runner would run it in its container.

For each entry of the job's strategy matrix it makes a fresh Debian root of the container's release
(debootstrap minbase, which is how Debian's container images are made, from the mirror that apt
uses here) and runs the job's steps in it, in order, as a runner does: `run:` steps with sh -e
(bash -e -o pipefail where a step says `shell: bash`) as root in a workspace that belongs to the runner's user (uid 1001), with HOME /github/home, CI=true,
the GITHUB_* variables, a GITHUB_OUTPUT file per step whose outputs later steps' `if:` and `${{ }}`
read, and a 64 MB /dev/shm; actions/checkout as a shallow clone (one commit) of this repository's
HEAD (what is committed, not the work tree); actions/upload-artifact and download-artifact against
a store of the run's own; any other action named as not run. A stand-in `gh` in /usr/local/bin
(tests/support/gh_stand_in.sh) records what a step asks of GitHub and answers as GH_ANSWER says (none,
draft, published-same, published-other, error, tag-moved, ...): nothing here reaches GitHub. A job's `needs` run first, each once; a job with no container (Windows) is named as not
run. After a failure only the steps marked `if: always()`, `!cancelled()` or `failure()` run. It
prints each step's status and time, and exits with 1 when a step of any entry failed. It needs
root, for debootstrap and chroot.

Usage: ci_job.py [--keep] [--alone] [--workflow FILE] [--ref REF] [JOB [KEY=VALUE ...]]
JOB defaults to linux; KEY=VALUE keeps only the matrix entries with that value (debian=13), of JOB
itself; --ref sets github.ref (default refs/heads/main; refs/tags/v1.0.0 as for a pushed tag);
--keep leaves the roots in place, in /var/tmp/huecode-ci-job (or HUECODE_CI_JOB_DIR); --alone runs
JOB alone, on the artifacts that the last run left in the store, as a re-run of that job alone
does on GitHub.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import time

import yaml

ROOT_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORKFLOW = os.path.join(ROOT_DIR, ".github", "workflows", "ci.yml")
# The runner's user, who owns the workspace, while a container job's steps run as root.
RUNNER_UID = 1001
REPOSITORY = "huecode/huecode"
# Outside the source tree: the roots belong to root, and `make clean` runs as the person.
WORK_DIR = os.environ.get("HUECODE_CI_JOB_DIR", "/var/tmp/huecode-ci-job")
# Where a runner puts the checkout inside a job's container.
WORKSPACE = "/__w/huecode/huecode"
# The Debian container images by tag: their release's code name.
RELEASES = {"12": "bookworm", "bookworm": "bookworm", "13": "trixie", "trixie": "trixie", "sid": "sid",
            "unstable": "sid"}
# The stand-in for the GitHub CLI, which the release rules' own tests use too.
GH_STAND_IN = os.path.join(ROOT_DIR, "tests", "support", "gh_stand_in.sh")


def say(text):
    print(f"ci-job: {text}", flush=True)


def evaluate(text, context):
    """An expression of the workflow, ${{ }} or not: the contexts that this workflow uses (matrix,
    steps.ID.outputs, and the github context's entries given in main), string literals, ==, !=, !, && and ||, the
    status functions and startsWith. Anything else is an error, not a guess."""
    text = str(text).strip()
    if text.startswith("${{") and text.endswith("}}"):
        text = text[3:-2]
    tokens = re.findall(r"\s*('(?:[^']|'')*'|[A-Za-z_][\w.-]*\(\)|[A-Za-z_][\w.-]*|==|!=|&&|\|\||!|\(|\)|,)", text)
    if "".join(tokens).replace(" ", "") != text.replace(" ", ""):
        raise ValueError(f"expression not understood here: {text}")
    python = []
    for token in (t.strip() for t in tokens):
        if token.startswith("'"):
            python.append(repr(token[1:-1].replace("''", "'")))
        elif token in ("==", "!=", "(", ")", ","):
            python.append(token)
        elif token == "&&":
            python.append(" and ")
        elif token == "||":
            python.append(" or ")
        elif token == "!":
            python.append(" not ")
        elif token in ("always()", "success()", "failure()", "cancelled()"):
            python.append(repr({"always()": True, "success()": not context["failed"],
                                "failure()": context["failed"], "cancelled()": False}[token]))
        elif token == "startsWith":
            python.append("starts_with")
        else:
            python.append(repr(lookup(token, context)))
    return eval("".join(python), {"__builtins__": {}},  # noqa: S307 - built from the tokens above only
                {"starts_with": lambda a, b: str(a).lower().startswith(str(b).lower())})


def lookup(name, context):
    parts = name.split(".")
    if parts[0] == "matrix" and len(parts) == 2:
        return str(context["matrix"].get(parts[1], ""))
    if parts[0] == "steps" and len(parts) == 4 and parts[2] == "outputs":
        return context["outputs"].get(parts[1], {}).get(parts[3], "")
    if parts[0] == "github" and ".".join(parts[1:]) in context["github"]:
        return context["github"][".".join(parts[1:])]
    raise ValueError(f"context not known here: {name}")


def expand(text, context):
    """Replaces each ${{ ... }} in the text with its value."""
    return re.sub(r"\$\{\{(.*?)\}\}", lambda m: str(evaluate(m.group(1), context)), str(text))


def step_runs(step, context):
    """Whether a step runs, as a runner decides: without a status function, only while nothing failed."""
    condition = str(step.get("if", "")).strip()
    if not condition:
        return not context["failed"]
    if not re.search(r"(always|success|failure|cancelled)\(\)", condition):
        condition = f"success() && ({condition})"
    return bool(evaluate(condition, context))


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
              ("tmpfs", "dev/shm", ["-t", "tmpfs", "-o", "size=64m"]))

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
        # The mirror that apt uses here may be a snapshot older than the validity of a suite's
        # Release file (seen: sid's, expired for 43 days); a runner's mirror is current.
        with open(os.path.join(path, "etc", "apt", "apt.conf.d", "99mirror-snapshot"), "w", encoding="utf-8") as f:
            f.write('Acquire::Check-Valid-Until "false";\n')
        # The runner makes the workspace, its own user's, before the first step; the checkout fills
        # it. HOME is the runner's folder for the job, not root's.
        os.makedirs(path + WORKSPACE, exist_ok=True)
        os.chown(path + WORKSPACE, RUNNER_UID, RUNNER_UID)
        os.makedirs(path + "/github/home", exist_ok=True)
        os.makedirs(path + "/__w/_temp", exist_ok=True)
        # Nothing here reaches GitHub: a stand-in answers for the GitHub CLI, ahead of any real one.
        stand_in = path + "/usr/local/bin/gh"
        os.makedirs(os.path.dirname(stand_in), exist_ok=True)
        shutil.copy(GH_STAND_IN, stand_in)
        os.chmod(stand_in, 0o755)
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

    def run(self, script, shell, env, timeout):
        """A `run:` step's script, as a runner runs it in a container: sh -e, unless the step names
        bash."""
        environment = {"PATH": "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
                       "HOME": "/github/home", "CI": "true", "GITHUB_ACTIONS": "true",
                       "GITHUB_WORKSPACE": WORKSPACE, "RUNNER_TEMP": "/__w/_temp", **env}
        shells = {"sh": ["sh", "-e"], "bash": ["bash", "--noprofile", "--norc", "-e", "-o", "pipefail"]}
        if shell not in shells:
            raise ValueError(f"shell not known here: {shell}")
        command = ["chroot", self.path, "/usr/bin/env", "-i",
                   *[f"{key}={value}" for key, value in environment.items()],
                   *shells[shell], "-c", f"cd {WORKSPACE} && {script}"]
        return subprocess.run(command, stdin=subprocess.DEVNULL, timeout=timeout, check=False).returncode


def checkout(root):
    """actions/checkout: HEAD of this repository, one commit deep as the action fetches by default,
    into the workspace, owned by the runner's user."""
    target = root.path + WORKSPACE
    # Emptied, not removed: the workspace itself is the runner's, made before the first step.
    for entry in os.listdir(target):
        path = os.path.join(target, entry)
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path)
        else:
            os.remove(path)
    status = subprocess.run(["git", "clone", "--quiet", "--depth", "1", f"file://{ROOT_DIR}", target],
                            check=False).returncode
    subprocess.run(["chown", "-R", f"{RUNNER_UID}:{RUNNER_UID}", target], check=True)
    return status


def upload_artifact(root, settings, context):
    """actions/upload-artifact: the files that the paths match, below the folder that holds them
    all, into the run's store under the artifact's name."""
    name = expand(settings["name"], context)
    workspace = root.path + WORKSPACE
    files = []
    for pattern in expand(settings["path"], context).split("\n"):
        pattern = pattern.strip()
        if not pattern:
            continue
        for match in glob.glob(os.path.join(workspace, pattern)):
            if os.path.isdir(match):
                files += [os.path.join(d, f) for d, _, fs in os.walk(match) for f in fs]
            else:
                files.append(match)
    if not files:
        missing = settings.get("if-no-files-found", "warn")
        say(f"artifact {name}: no files found ({missing})")
        return 1 if missing == "error" else 0
    store = os.path.join(WORK_DIR, "artifacts", name)
    if os.path.exists(store):
        if not settings.get("overwrite"):
            say(f"artifact {name}: already uploaded in this run, and overwrite is not set")
            return 1
        shutil.rmtree(store)
    base = os.path.commonpath([os.path.dirname(f) for f in files])
    for f in files:
        target = os.path.join(store, os.path.relpath(f, base))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(f, target)
    say(f"artifact {name}: {len(files)} files")
    return 0


def download_artifact(root, settings, context):
    """actions/download-artifact: the named artifact of this run into the given folder."""
    name = expand(settings["name"], context)
    store = os.path.join(WORK_DIR, "artifacts", name)
    if not os.path.isdir(store):
        say(f"artifact {name}: not uploaded in this run")
        return 1
    target = os.path.join(root.path + WORKSPACE, expand(settings.get("path", "."), context))
    shutil.copytree(store, target, dirs_exist_ok=True)
    return 0


def read_outputs(root, step, context):
    """The key=value lines that a step wrote to GITHUB_OUTPUT, as steps.ID.outputs."""
    output = root.path + "/__w/_temp/output"
    if os.path.exists(output):
        with open(output, encoding="utf-8") as f:
            values = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        os.remove(output)
        if step.get("id"):
            context["outputs"][step["id"]] = values


def run_entry(name, job, matrix, keep, github):
    """Runs the job's steps in a fresh root; a list of (step, status, seconds)."""
    context = {"matrix": matrix, "outputs": {}, "github": github, "failed": False}
    image = expand(job.get("container", ""), context)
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
    variables = {"GITHUB_REPOSITORY": REPOSITORY, "GITHUB_REF": github["ref"], "GITHUB_REF_NAME": github["ref_name"],
                 "GITHUB_SHA": github["sha"], "GITHUB_RUN_ID": github["run_id"],
                 "GITHUB_OUTPUT": "/__w/_temp/output", "GITHUB_JOB": name.split()[0]}
    # What the GitHub CLI stand-in is to answer.
    if "GH_ANSWER" in os.environ:
        variables["GH_ANSWER"] = os.environ["GH_ANSWER"]
    try:
        for number, step in enumerate(job["steps"], 1):
            label = step.get("name") or step.get("uses") or step.get("run", "").splitlines()[0]
            if not step_runs(step, context):
                results.append((label, "skipped", 0.0))
                continue
            say(f"{name}: step {number}: {label}")
            step_started = time.monotonic()
            uses = step.get("uses", "")
            settings = step.get("with") or {}
            if uses.startswith("actions/checkout@"):
                status = checkout(root)
            elif uses.startswith("actions/upload-artifact@"):
                status = upload_artifact(root, settings, context)
            elif uses.startswith("actions/download-artifact@"):
                status = download_artifact(root, settings, context)
            elif uses:
                results.append((label, "not run here", 0.0))
                continue
            else:
                env = {key: expand(value, context) for key, value in (step.get("env") or {}).items()}
                remaining = budget - (time.monotonic() - started)
                try:
                    status = root.run(expand(step["run"], context), step.get("shell", "sh"), {**variables, **env},
                                      max(remaining, 1))
                except subprocess.TimeoutExpired:
                    say(f"{name}: the job's {job.get('timeout-minutes')} minutes ran out")
                    status = "timed out"
                read_outputs(root, step, context)
            seconds = time.monotonic() - step_started
            if status == 0:
                results.append((label, "passed", seconds))
            else:
                context["failed"] = True
                results.append((label, f"failed ({status})", seconds))
        calls = root.path + "/github/home/gh-calls"
        if os.path.exists(calls):
            with open(calls, encoding="utf-8") as f:
                for line in f:
                    say(f"{name}: asked of the GitHub CLI stand-in: {line.strip()}")
    finally:
        if keep:
            root.unmount()
        else:
            root.remove()
    return results


def job_order(jobs, name):
    """The job and those it needs, each once, the needed ones first."""
    order = []

    def visit(job_name):
        if job_name in order:
            return
        if job_name not in jobs:
            raise ValueError(f"no job {job_name!r} (jobs: {', '.join(jobs)})")
        needs = jobs[job_name].get("needs") or []
        for needed in [needs] if isinstance(needs, str) else needs:
            visit(needed)
        order.append(job_name)

    visit(name)
    return order


def main(arguments):
    keep = "--keep" in arguments
    alone = "--alone" in arguments
    arguments = [argument for argument in arguments if argument not in ("--keep", "--alone")]
    workflow_file, ref = WORKFLOW, "refs/heads/main"
    for option in ("--workflow", "--ref"):
        if option in arguments:
            at = arguments.index(option)
            value = arguments[at + 1]
            del arguments[at:at + 2]
            workflow_file, ref = (value, ref) if option == "--workflow" else (workflow_file, value)
    job_name = arguments[0] if arguments else "linux"
    wanted = dict(argument.split("=", 1) for argument in arguments[1:])
    if os.geteuid() != 0:
        say("this needs root: it makes Debian roots with debootstrap and runs the steps in them "
            "with chroot; run it as root (sudo make ci-job)")
        return 2
    with open(workflow_file, encoding="utf-8") as f:
        workflow = yaml.safe_load(f)
    jobs = workflow.get("jobs") or {}
    try:
        order = job_order(jobs, job_name)
    except ValueError as error:
        say(f"{error} in {workflow_file}")
        return 2
    sha = subprocess.run(["git", "-C", ROOT_DIR, "rev-parse", "HEAD"], capture_output=True, text=True,
                         check=True).stdout.strip()
    # The token is a stand-in too: only the stand-in gh is given it. The repository is public, as
    # the project's is.
    github = {"ref": ref, "ref_name": ref.split("/", 2)[-1], "token": "stand-in-token", "sha": sha,
              "run_id": "1", "event.repository.private": False}
    if alone:
        # A re-run of one job: the same run, its artifacts as the other jobs left them.
        if not os.path.isdir(os.path.join(WORK_DIR, "artifacts")):
            say(f"--alone: no artifacts of an earlier run in {WORK_DIR}/artifacts: run the whole job first")
            return 2
        order = [job_name]
    else:
        shutil.rmtree(os.path.join(WORK_DIR, "artifacts"), ignore_errors=True)
    report = []
    for name in order:
        job = jobs[name]
        if "container" not in job:
            say(f"the job {name!r} runs on {job.get('runs-on')} with no container: not run here")
            report.append((name, [("the whole job", "not run here", 0.0)], 0.0))
            continue
        condition = job.get("if")
        if condition and not evaluate(condition, {"matrix": {}, "outputs": {}, "github": github, "failed": False}):
            say(f"the job {name!r} does not run for {ref} ({condition})")
            report.append((name, [("the whole job", "skipped", 0.0)], 0.0))
            continue
        entries = matrix_entries(job)
        if name == job_name:
            entries = [m for m in entries if all(str(m.get(k)) == v for k, v in wanted.items())]
            if not entries:
                say(f"no entry of the job's matrix has {' '.join(arguments[1:])}")
                return 2
        for matrix in entries:
            entry = name + "".join(f" {key}={value}" for key, value in matrix.items())
            started = time.monotonic()
            results = run_entry(entry, job, matrix, keep, github)
            report.append((entry, results, time.monotonic() - started))
    failed = False
    for name, results, seconds in report:
        passed = all(status in ("passed", "not run here", "skipped") for _, status, _ in results)
        failed = failed or not passed
        verdict = "passed" if passed else "FAILED"
        if all(status in ("not run here", "skipped") for _, status, _ in results):
            verdict = results[0][1]
        print(f"\n{name}: {verdict} in {seconds:.0f} s")
        for label, status, step_seconds in results:
            print(f"  {status:<14} {step_seconds:7.1f} s  {label}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
