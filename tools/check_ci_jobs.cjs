// Checks that make ci-job runs what the workflow runs: for each container job, its containers,
// time-out and steps (the run steps' commands, the checkout, the downloads and any other action,
// in order; uploads left out) are those that `tools/ci_job.sh --plan JOB` lists. make ci-job runs
// every run step after a success and none after a failure, so a run step here takes no `if:`.
// Every job's checkout keeps no credentials, and every download names its run.
// Usage: node check_ci_jobs.cjs WORKFLOW
const { readFileSync } = require("node:fs");
const { execFileSync } = require("node:child_process");
const path = require("node:path");
// The yaml package, from the folder that make lint installs it into (NODE_PATH).
const { parse } = require("yaml");

const file = process.argv[2];
const planner = path.join(__dirname, "ci_job.sh");
const workflow = parse(readFileSync(file, "utf8"));
const errors = [];

for (const [name, job] of Object.entries(workflow.jobs ?? {})) {
    const lines = [];
    for (const [number, step] of (job.steps ?? []).entries()) {
        const where = `${file}: ${name}, step ${number + 1}`;
        const action = step.uses?.split("@")[0];
        if (action === "actions/checkout" && step.with?.["persist-credentials"] !== false)
            errors.push(`${where}: the checkout keeps its token (persist-credentials: false)`);
        if (action === "actions/download-artifact" && !step.with?.["run-id"])
            errors.push(`${where}: the download does not name its run (run-id)`);
        if (!job.container)
            continue;
        if (step.run !== undefined) {
            if (step.if !== undefined)
                errors.push(`${where}: a run step with an if:, which make ci-job would not follow`);
            if (step.run.trim().includes("\n"))
                errors.push(`${where}: a run step of more than one line: a script of the repo's, in one line, instead`);
            lines.push(`run ${step.run.trim()}`);
        } else if (action === "actions/checkout") {
            lines.push("checkout");
        } else if (action === "actions/download-artifact") {
            lines.push(`download ${step.with?.name} ${step.with?.path}`);
        } else if (action !== "actions/upload-artifact") {
            lines.push(`uses ${action}`);
        }
    }
    if (!job.container)
        continue;
    const debian = job.strategy?.matrix?.debian;
    lines.unshift(`image ${debian ? debian.map((d) => `debian:${d}`).join(" ") : job.container}`,
        `timeout ${job["timeout-minutes"]}`);
    let planned;
    try {
        planned = execFileSync("sh", [planner, "--plan", name], { encoding: "utf8" }).trimEnd().split("\n");
    } catch {
        errors.push(`${file}: the container job ${name} is not one that make ci-job knows (tools/ci_job.sh)`);
        continue;
    }
    if (planned.join("\n") !== lines.join("\n")) {
        errors.push(`${file}: the job ${name} is not what make ci-job runs (tools/ci_job.sh --plan ${name}):`);
        for (let i = 0; i < Math.max(planned.length, lines.length); i++)
            if (planned[i] !== lines[i])
                errors.push(`  line ${i + 1}: the workflow: ${lines[i] ?? "(none)"}\n          ci_job.sh:    ${planned[i] ?? "(none)"}`);
    }
}

for (const error of errors)
    console.error(`lint: ${error}`);
process.exit(errors.length ? 1 : 0);
