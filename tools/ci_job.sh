#!/bin/sh
# Runs a Linux job of the CI workflow here, as a hosted runner runs it in its container: the job's
# own steps, which are the workflow's (make lint compares the two, tools/check_ci_jobs.py), in a
# fresh Debian root for each of its containers.
#
# The root is made by mmdebstrap (minbase, the way Debian's container images are made, from the
# mirror that apt uses here), with what a runner gives a container job: the workspace
# /__w/huecode/huecode owned by the runner's user (uid 1001) while the steps run as root,
# HOME=/github/home, CI=true and the GITHUB_* variables, a GITHUB_OUTPUT file, a 64 MB /dev/shm.
# The steps: `run` with sh -e, as a runner runs a container job's; `checkout` as a clone one commit
# deep of this repository's HEAD (what is committed, not the work tree); `download NAME PATH` from
# the artifacts that the linux job's entries left; any other action (the attestation) named as not
# run. After a failed step the others do not run. A stand-in GitHub CLI in /usr/local/bin
# (tests/support/gh_stand_in.sh) records what a step asks and answers as GH_ANSWER says; nothing
# reaches GitHub.
#
# Usage: ci_job.sh [--alone] [--ref REF] [JOB [debian=N]]    (as root)
#        ci_job.sh --plan JOB                                 the job's plan, as below
# JOB defaults to linux; debian=N keeps one of its containers; --ref sets GITHUB_REF (default
# refs/heads/main; refs/tags/v1.0.0 as for a pushed tag, which the release job needs). A job that
# downloads artifacts runs after the linux job's Debian 12 entry, which makes them, unless --alone:
# then it takes those that the last run left, as a re-run of that job alone does on GitHub. Roots
# and artifacts are in /var/tmp/huecode-ci-job (or HUECODE_CI_JOB_DIR), outside the tree, so that
# `make clean` still works for a regular user.
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work_dir=${HUECODE_CI_JOB_DIR:-/var/tmp/huecode-ci-job}
workspace=/__w/huecode/huecode
runner_uid=1001

# Each container job of the workflow, as lines: its containers, its time-out in minutes, then its
# steps in order (upload-artifact's are left out: what another job downloads is kept below).
install_git_and_make='apt-get update -q && apt-get install -y -q --no-install-recommends git ca-certificates make'
plan() {
    case $1 in
        linux) printf '%s\n' 'image debian:12 debian:13' 'timeout 90' "run $install_git_and_make" checkout \
            'run sh .ci/linux' ;;
        shipped-under-wine10) printf '%s\n' 'image debian:13' 'timeout 60' "run $install_git_and_make" checkout \
            'download huecode-linux-debian12 tested' 'run sh .ci/shipped-under-wine10' ;;
        sid) printf '%s\n' 'image debian:sid' 'timeout 30' "run $install_git_and_make" checkout 'run sh .ci/sid' ;;
        release) printf '%s\n' 'image debian:12' 'timeout 30' "run $install_git_and_make" checkout \
            'download huecode-dist shipped' 'download huecode-linux-debian12 tested' 'run sh .ci/release decide' \
            'uses actions/attest' 'run sh .ci/release publish' ;;
        *) echo "ci-job: no container job $1 (linux, shipped-under-wine10, sid, release; windows has no container)" >&2
            return 2 ;;
    esac
}

say() {
    echo "ci-job: $*"
}

# The Debian mirror that apt uses here.
apt_mirror() {
    mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | grep -v security | head -n1)
    [ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $3 !~ /security/ { print $2; exit }' /etc/apt/sources.list 2>/dev/null)
    echo "${mirror:-http://deb.debian.org/debian}"
}

suite_of() {
    case $1 in
        debian:12) echo bookworm ;;
        debian:13) echo trixie ;;
        debian:sid) echo unstable ;;
        *) echo "ci-job: the container $1 is not a Debian image known here" >&2; return 1 ;;
    esac
}

unmount_all() {
    root=$1
    # Deepest first; lazily, as a process of a step may still hold one.
    awk -v root="$root/" 'index($2, root) == 1 { print $2 }' /proc/mounts | LC_ALL=C sort -r |
        while read -r where; do umount -l "$where" || true; done
}

remove_root() {
    unmount_all "$1"
    rm -rf --one-file-system "$1"
}

make_root() {
    root=$1 suite=$2
    [ ! -e "$root" ] || remove_root "$root"
    mkdir -p "$(dirname "$root")"
    # The mirror here may be a snapshot older than the validity of a suite's Release file (seen:
    # sid's, expired for 43 days); a runner's mirror is current.
    mmdebstrap --quiet --variant=minbase --aptopt='Acquire::Check-Valid-Until "false"' "$suite" "$root" "$(apt_mirror)"
    mount -t proc proc "$root/proc"
    mount -t sysfs sys "$root/sys"
    mount --bind /dev "$root/dev"
    mount --bind /dev/pts "$root/dev/pts"
    mkdir -p "$root/dev/shm"
    mount -t tmpfs -o size=64m tmpfs "$root/dev/shm"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    # This machine's own certificate authorities, which its network may need (an egress proxy
    # that signs what it passes on); ca-certificates takes them in when a step installs it.
    if [ -d /usr/local/share/ca-certificates ]; then
        mkdir -p "$root/usr/local/share/ca-certificates"
        cp -R /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
    fi
    # The runner makes the workspace, its own user's, before the first step; HOME is its folder
    # for the job, not root's.
    mkdir -p "$root$workspace" "$root/github/home" "$root/__w/_temp"
    chown "$runner_uid:$runner_uid" "$root$workspace"
    install -D -m 755 "$source_dir/tests/support/gh_stand_in.sh" "$root/usr/local/bin/gh"
}

# actions/checkout: HEAD, one commit deep as the action fetches by default, into the workspace,
# owned by the runner's user.
checkout() {
    root=$1
    find "$root$workspace" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
    git clone --quiet --depth 1 "file://$source_dir" "$root$workspace" &&
        chown -R "$runner_uid:$runner_uid" "$root$workspace"
}

# A `run` step, as a runner runs it in a container: its text in a file, run by sh -e as root in the
# workspace, with only what the runner sets.
run_step() {
    root=$1 text=$2 deadline=$3 job_name=$4
    printf '%s\n' "$text" >"$root/__w/_temp/step.sh"
    left=$((deadline - $(date +%s)))
    [ "$left" -gt 0 ] || { say "the job's time-out ran out"; return 124; }
    timeout "$left" chroot "$root" /usr/bin/env -i \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/github/home CI=true \
        GITHUB_ACTIONS=true GITHUB_WORKSPACE="$workspace" RUNNER_TEMP=/__w/_temp GITHUB_REPOSITORY=huecode/huecode \
        GITHUB_REF="$ref" GITHUB_REF_NAME="${ref#refs/*/}" GITHUB_SHA="$sha" GITHUB_RUN_ID=1 GITHUB_JOB="$job_name" \
        GITHUB_OUTPUT=/__w/_temp/output GH_TOKEN=stand-in-token GH_ANSWER="${GH_ANSWER:-none}" \
        /bin/sh -c "cd $workspace && exec sh -e /__w/_temp/step.sh" </dev/null
}

# What the linux job uploads that another job downloads, as upload-artifact lays it out: the exes
# below build/, and dist/ (the Debian 12 entry's alone).
keep_artifacts() {
    root=$1 debian=$2
    exes="$work_dir/artifacts/huecode-linux-debian$debian"
    rm -rf "$exes"
    for arch in i686 x86_64; do
        install -D -m 644 "$root$workspace/build/$arch/huecode.exe" "$exes/$arch/huecode.exe"
    done
    if [ "$debian" = 12 ]; then
        rm -rf "$work_dir/artifacts/huecode-dist"
        cp -R "$root$workspace/dist" "$work_dir/artifacts/huecode-dist"
    fi
}

# One container of a job: a fresh root, the steps; prints a line for each step and its time.
run_entry() {
    this_job=$1 image=$2
    entry="$this_job debian=${image#debian:}"
    root="$work_dir/$this_job-${image#debian:}"
    started=$(date +%s)
    deadline=$((started + 60 * $(plan "$this_job" | sed -n 's/^timeout //p')))
    summary="$work_dir/summary"
    say "$entry: a fresh $image root in $root"
    if ! make_root "$root" "$(suite_of "$image")"; then
        echo "$entry: FAILED: no root" >>"$summary"
        return 1
    fi
    trap 'remove_root "$root"; exit 130' INT TERM
    status=0 number=0 lines=""
    plan "$this_job" | sed -n '/^\(run\|checkout\|download\|uses\)/p' >"$work_dir/steps"
    while read -r kind text; do
        number=$((number + 1))
        if [ "$status" -ne 0 ]; then
            lines="$lines$(printf '  %-14s %6s  %s' skipped '' "$kind $text")
"
            continue
        fi
        say "$entry: step $number: $kind $text"
        step_started=$(date +%s)
        result=0
        case $kind in
            run) run_step "$root" "$text" "$deadline" "$this_job" </dev/null || result=$? ;;
            checkout) checkout "$root" </dev/null || result=$? ;;
            download)
                name=${text% *} path=${text#* }
                if [ -d "$work_dir/artifacts/$name" ]; then
                    mkdir -p "$root$workspace/$path"
                    cp -R "$work_dir/artifacts/$name/." "$root$workspace/$path/"
                else
                    say "$entry: artifact $name: not uploaded in this run"
                    result=1
                fi ;;
            uses) say "$entry: $text: not run here; the step's outputs so far: $(tr '\n' ' ' <"$root/__w/_temp/output" 2>/dev/null)"
                lines="$lines$(printf '  %-14s %6s  %s' 'not run here' '' "$kind $text")
"
                continue ;;
        esac
        seconds=$(($(date +%s) - step_started))
        if [ "$result" -eq 0 ]; then verdict=passed; else verdict="failed ($result)"; status=1; fi
        lines="$lines$(printf '  %-14s %5s s  %s' "$verdict" "$seconds" "$kind $text")
"
    done <"$work_dir/steps"
    if [ -f "$root/github/home/gh-calls" ]; then
        while read -r call; do say "$entry: asked of the GitHub CLI stand-in: $call"; done <"$root/github/home/gh-calls"
    fi
    if [ "$status" -eq 0 ] && [ "$this_job" = linux ]; then
        keep_artifacts "$root" "${image#debian:}" || status=1
    fi
    remove_root "$root"
    trap - INT TERM
    if [ "$status" -eq 0 ]; then verdict=passed; else verdict=FAILED; fi
    printf '%s: %s in %s s\n%s' "$entry" "$verdict" "$(($(date +%s) - started))" "$lines" >>"$summary"
    return "$status"
}

alone=0 ref=refs/heads/main
while [ $# -gt 0 ]; do
    case $1 in
        --plan) plan "$2"; exit ;;
        --alone) alone=1 ;;
        --ref) ref=$2; shift ;;
        *) break ;;
    esac
    shift
done
job=${1:-linux} wanted=${2:-}
images=$(plan "$job" | sed -n 's/^image //p') || exit 2
if [ -n "$wanted" ]; then
    case " $images " in
        *" debian:${wanted#debian=} "*) images=debian:${wanted#debian=} ;;
        *) say "the job $job has no container $wanted (it has: $images)"; exit 2 ;;
    esac
fi
if [ "$job" = release ]; then
    case $ref in
        refs/tags/v*) ;;
        *) say "the release job runs only for a pushed tag v<version>: give REF=refs/tags/v<version>"; exit 2 ;;
    esac
fi
if [ "$(id -u)" -ne 0 ]; then
    say "this needs root: it makes Debian roots with mmdebstrap and runs the steps in them with chroot; run it as root (sudo make ci-job)"
    exit 2
fi
sha=$(git -C "$source_dir" rev-parse HEAD)
mkdir -p "$work_dir"
: >"$work_dir/summary"
failed=0
if plan "$job" | grep -q '^download '; then
    if [ "$alone" = 1 ]; then
        [ -d "$work_dir/artifacts" ] ||
            { say "--alone: no artifacts of an earlier run in $work_dir/artifacts: run the whole job first"; exit 2; }
    else
        say "$job downloads what the linux job's Debian 12 entry makes: that entry first"
        rm -rf "$work_dir/artifacts"
        run_entry linux debian:12 || failed=1
    fi
fi
if [ "$failed" = 0 ]; then
    for image in $images; do
        run_entry "$job" "$image" || failed=1
    done
fi
echo
cat "$work_dir/summary"
exit "$failed"
