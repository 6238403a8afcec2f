#!/bin/sh
# Validates every workflow file with action-validator. Its schema (0.6.0, the newest) predates two
# permissions that GitHub documents, attestations and artifact-metadata, and rejects them: they are
# left out of the copy that it checks, and nothing else is.
# Arguments: the validator, then the workflow files.
set -eu
validator=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for workflow in "$@"; do
    copy="$scratch/$(basename "$workflow")"
    grep -vE '^ +(attestations|artifact-metadata): write$' "$workflow" >"$copy"
    "$validator" "$copy" || { echo "lint: $workflow is not a valid workflow" >&2; exit 1; }
done
