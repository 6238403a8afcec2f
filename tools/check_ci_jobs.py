#!/usr/bin/python3
"""Checks that make ci-job runs what the workflow runs: for each container job, its containers,
time-out and steps (the run steps' commands, the checkout, the downloads and any other action, in
order; uploads left out) are those that `tools/ci_job.sh --plan JOB` lists. make ci-job runs every
run step after a success and none after a failure, so a run step here takes no `if:`. Every job's
checkout keeps no credentials, and every download names its run.

Usage: check_ci_jobs.py WORKFLOW
"""
import os
import subprocess
import sys

import yaml

PLANNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ci_job.sh")


def workflow_plan(name, job, where, errors):
    """The job's lines as ci_job.sh --plan prints them; checks each checkout and download, and for
    a container job that its run steps have no if:."""
    lines = []
    for number, step in enumerate(job.get("steps") or [], 1):
        at = f"{where}: {name}, step {number}"
        action = str(step.get("uses", "")).split("@")[0]
        settings = step.get("with") or {}
        if action == "actions/checkout" and settings.get("persist-credentials") is not False:
            errors.append(f"{at}: the checkout keeps its token (persist-credentials: false)")
        if action == "actions/download-artifact" and not settings.get("run-id"):
            errors.append(f"{at}: the download does not name its run (run-id)")
        if "run" in step:
            if "if" in step and job.get("container"):
                errors.append(f"{at}: a run step with an if:, which make ci-job would not follow")
            if "\n" in step["run"].strip():
                errors.append(f"{at}: a run step of more than one line: a script of the repo's, in one line, instead")
            lines.append(f"run {step['run'].strip()}")
        elif action == "actions/checkout":
            lines.append("checkout")
        elif action == "actions/download-artifact":
            lines.append(f"download {settings.get('name')} {settings.get('path')}")
        elif action != "actions/upload-artifact":
            lines.append(f"uses {action}")
    debian = ((job.get("strategy") or {}).get("matrix") or {}).get("debian")
    image = " ".join(f"debian:{d}" for d in debian) if debian else job["container"]
    return [f"image {image}", f"timeout {job.get('timeout-minutes')}"] + lines


def main(workflow_file):
    with open(workflow_file, encoding="utf-8") as f:
        workflow = yaml.safe_load(f)
    errors = []
    for name, job in (workflow.get("jobs") or {}).items():
        lines = workflow_plan(name, job, workflow_file, errors) if "container" in job else None
        if lines is None:
            # Checked for its checkout and downloads only: make ci-job does not run it.
            workflow_plan(name, dict(job, container=""), workflow_file, errors)
            continue
        planned = subprocess.run(["sh", PLANNER, "--plan", name], capture_output=True, text=True, check=False)
        if planned.returncode != 0:
            errors.append(f"{workflow_file}: the container job {name} is not one that make ci-job knows (tools/ci_job.sh)")
            continue
        planned = planned.stdout.rstrip("\n").split("\n")
        if planned != lines:
            errors.append(f"{workflow_file}: the job {name} is not what make ci-job runs (tools/ci_job.sh --plan {name}):")
            for number in range(max(len(planned), len(lines))):
                ours = lines[number] if number < len(lines) else "(none)"
                theirs = planned[number] if number < len(planned) else "(none)"
                if ours != theirs:
                    errors.append(f"  line {number + 1}: the workflow: {ours}\n          ci_job.sh:    {theirs}")
    for error in errors:
        print(f"lint: {error}", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
