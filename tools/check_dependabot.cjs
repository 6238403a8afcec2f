// Checks a Dependabot configuration against the options that GitHub documents for version 2
// ("Dependabot options reference"): known keys only, the required ones present, known values for
// the ecosystem and the schedule. The published JSON schema is not reachable offline, so this
// holds the part of it that a mistake here would break. Usage: node check_dependabot.cjs FILE
const { readFileSync } = require("node:fs");
// The yaml package, from the folder that make lint installs it into (NODE_PATH).
const { parse } = require("yaml");

const TOP_KEYS = ["version", "updates", "registries", "enable-beta-ecosystems", "multi-ecosystem-groups"];
const UPDATE_KEYS = ["package-ecosystem", "directory", "directories", "schedule", "allow", "assignees",
    "commit-message", "cooldown", "exclude-paths", "groups", "ignore", "insecure-external-code-execution",
    "labels", "milestone", "multi-ecosystem-group", "open-pull-requests-limit", "patterns",
    "pull-request-branch-name", "rebase-strategy", "registries", "reviewers", "target-branch", "vendor",
    "versioning-strategy"];
const SCHEDULE_KEYS = ["interval", "day", "time", "timezone", "cronjob"];
const ECOSYSTEMS = ["bun", "bundler", "cargo", "composer", "devcontainers", "docker", "docker-compose",
    "dotnet-sdk", "elm", "github-actions", "gitsubmodule", "gomod", "gradle", "helm", "maven", "mix", "npm",
    "nuget", "pip", "pub", "swift", "terraform", "uv", "vcpkg"];
const INTERVALS = ["daily", "weekly", "monthly", "quarterly", "semiannually", "yearly", "cron"];

const file = process.argv[2];
const errors = [];
const unknownKeys = (object, known, where) => {
    for (const key of Object.keys(object ?? {}))
        if (!known.includes(key))
            errors.push(`${where}: unknown key "${key}"`);
};

const config = parse(readFileSync(file, "utf8"));
if (config?.version !== 2)
    errors.push("version: must be 2");
unknownKeys(config, TOP_KEYS, "top level");
if (!Array.isArray(config?.updates) || config.updates.length === 0)
    errors.push("updates: must list at least one ecosystem");
(config?.updates ?? []).forEach((update, i) => {
    const where = `updates[${i}]`;
    unknownKeys(update, UPDATE_KEYS, where);
    if (!ECOSYSTEMS.includes(update?.["package-ecosystem"]))
        errors.push(`${where}: package-ecosystem "${update?.["package-ecosystem"]}" is not one GitHub documents`);
    if (!("directory" in (update ?? {})) && !("directories" in (update ?? {})))
        errors.push(`${where}: needs directory or directories`);
    unknownKeys(update?.schedule, SCHEDULE_KEYS, `${where}.schedule`);
    if (!INTERVALS.includes(update?.schedule?.interval))
        errors.push(`${where}.schedule.interval: "${update?.schedule?.interval}" is not one GitHub documents`);
});

for (const error of errors)
    console.error(`${file}: ${error}`);
process.exit(errors.length ? 1 : 0);
