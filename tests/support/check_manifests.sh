#!/bin/sh
# What a release's Scoop and winget manifests (make dist REPO=OWNER/NAME) say, checked against the
# zips that they name: the schemas of tests/schemas, then each version, URL, hash and path against
# the zips beside them and their SHA256SUMS. Says every fault found, then fails.
# Usage: check_manifests.sh DIST OWNER/NAME VERSION
set -eu
[ $# -eq 3 ] || { echo "usage: check_manifests.sh DIST OWNER/NAME VERSION" >&2; exit 2; }
dist=$1 repo=$2 version=$3
schemas="$(cd "$(dirname "$0")/../schemas" && pwd)"
owner=${repo%%/*}
identifier=$owner.huecode
download=https://github.com/$repo/releases/download/v$version
first=$(printf '%s' "$owner" | cut -c1 | LC_ALL=C tr '[:upper:]' '[:lower:]')
folder=winget/manifests/$first/$owner/huecode/$version
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
bad() {
    echo "manifests: $*" >&2
    status=1
}

# Each of winget's files as JSON in the work folder, under its own name; then the three that a
# version file of OWNER.huecode names, by their kinds.
[ -f "$dist/huecode.json" ] || { echo "manifests: no $dist/huecode.json" >&2; exit 1; }
cp "$dist/huecode.json" "$work/scoop.json"
find "$dist/winget" -type f -name '*.yaml' >"$work/yaml-files"
python3 - "$work" "$work/yaml-files" <<'EOF' || { echo "manifests: a winget file is not YAML (above)" >&2; exit 1; }
import json, os, sys
import yaml
with open(sys.argv[2], encoding="utf-8") as listing:
    paths = listing.read().splitlines()
for path in paths:
    with open(path, encoding="utf-8") as f, open(os.path.join(sys.argv[1], os.path.basename(path) + ".json"), "w") as out:
        json.dump(yaml.safe_load(f), out)
EOF
[ -f "$work/$identifier.yaml.json" ] || { echo "manifests: no $folder/$identifier.yaml in $dist" >&2; exit 1; }
locale=$(jq -r '.DefaultLocale' "$work/$identifier.yaml.json")
held=$( (cd "$dist" && find winget -type f) | LC_ALL=C sort | tr '\n' ' ')
wanted=$(printf '%s\n' "$folder/$identifier.yaml" "$folder/$identifier.installer.yaml" \
    "$folder/$identifier.locale.$locale.yaml" | LC_ALL=C sort | tr '\n' ' ')
held=${held% } wanted=${wanted% }
[ "$held" = "$wanted" ] || { echo "manifests: $dist/winget holds ${held:-nothing}, not $wanted" >&2; exit 1; }
mv "$work/$identifier.yaml.json" "$work/version.json"
mv "$work/$identifier.installer.yaml.json" "$work/installer.json"
mv "$work/$identifier.locale.$locale.yaml.json" "$work/defaultLocale.json"

# The schemas, all four files in one start of Python: fields, their types and forms, and what must
# not be there. The checks after them read fields of the forms that the schemas give.
python3 - "$schemas" "$work" <<'EOF' || exit 1
import json, os, sys
import jsonschema
schemas, work = sys.argv[1:]
failed = False
for schema_name, kind, label in (("scoop", "scoop", "huecode.json"), ("winget", "version", "winget version"),
                                 ("winget", "defaultLocale", "winget defaultLocale"),
                                 ("winget", "installer", "winget installer")):
    with open(os.path.join(schemas, schema_name + ".schema.json")) as f:
        schema = json.load(f)
    jsonschema.Draft7Validator.check_schema(schema)
    with open(os.path.join(work, kind + ".json")) as f:
        instance = json.load(f)
    for e in sorted(jsonschema.Draft7Validator(schema).iter_errors(instance), key=lambda e: str(list(e.absolute_path))):
        failed = True
        path = "/".join(str(p) for p in e.absolute_path) or "(top)"
        print(f"manifests: {label}: {path}: {e.message}", file=sys.stderr)
sys.exit(1 if failed else 0)
EOF
for kind in version defaultLocale installer; do
    got=$(jq -r '.ManifestType' "$work/$kind.json")
    [ "$got" = "$kind" ] || bad "the winget $kind file says ManifestType $got"
done

# The version, and one package in all three of winget's files, whose publisher is OWNER.
got=$(jq -r '.version' "$work/scoop.json")
[ "$got" = "$version" ] || bad "huecode.json: version $got, not $version"
for kind in version defaultLocale installer; do
    got=$(jq -r '.PackageVersion' "$work/$kind.json")
    [ "$got" = "$version" ] || bad "winget $kind: PackageVersion $got, not $version"
    got=$(jq -r '.PackageIdentifier' "$work/$kind.json")
    [ "$got" = "$identifier" ] || bad "winget $kind: PackageIdentifier $got, not $identifier, as in the file names"
done
got=$(jq -r '.Publisher' "$work/defaultLocale.json")
[ "$got" = "$owner" ] || bad "winget defaultLocale: Publisher $got, not $owner"
got=$(jq -r '.PackageLocale' "$work/defaultLocale.json")
[ "$got" = "$locale" ] || bad "winget defaultLocale: PackageLocale $got, not the DefaultLocale $locale"

# Per architecture: the URL of this release's zip, its hash as SHA256SUMS has it, and the folder
# and files named, in that zip.
(cd "$dist" && LC_ALL=C sha256sum --check --strict --quiet SHA256SUMS >/dev/null 2>&1) ||
    bad "the zips in $dist are not those that its SHA256SUMS lists"
for row in 32bit:x86:win32 64bit:x64:win64; do
    scoop=${row%%:*} rest=${row#*:}
    winget=${rest%%:*} system=${rest#*:}
    zip=huecode-$version-$system.zip
    [ -f "$dist/$zip" ] || { bad "no $zip in $dist"; continue; }
    members=$(unzip -Z1 "$dist/$zip")
    sum=$(LC_ALL=C awk -v name="$zip" '$2 == name || $2 == "*" name { print $1 }' "$dist/SHA256SUMS")
    [ -n "$sum" ] || bad "SHA256SUMS has no line of $zip"
    has() {
        printf '%s\n' "$members" | LC_ALL=C grep -q -x -F "$1"
    }

    arch=".architecture[\"$scoop\"]"
    got=$(jq -r "$arch.url" "$work/scoop.json")
    [ "$got" = "$download/$zip" ] || bad "huecode.json: $scoop url $got, not $download/$zip"
    got=$(jq -r "$arch.hash" "$work/scoop.json")
    [ "$got" = "$sum" ] || bad "huecode.json: $scoop hash $got, not $sum of $zip in SHA256SUMS"
    extract_dir=$(jq -r "$arch.extract_dir" "$work/scoop.json")
    printf '%s\n' "$members" | awk -v folder="$extract_dir/" 'index($0, folder) == 1 { found = 1 } END { exit !found }' ||
        bad "huecode.json: $scoop extract_dir $extract_dir is no folder of $zip"
    jq -r '.shortcuts[]?[0]? | strings' "$work/scoop.json" >"$work/targets"
    while IFS= read -r target; do
        has "$extract_dir/$target" || bad "huecode.json: the shortcut's $target is not in $zip's $extract_dir"
    done <"$work/targets"
    # Scoop's autoupdate gives the next release's names as patterns of the version.
    auto=".autoupdate.architecture[\"$scoop\"]"
    got=$(jq -r "$auto.url" "$work/scoop.json" | sed "s/\\\$version/$version/g")
    [ "$got" = "$download/$zip" ] || bad "huecode.json: autoupdate's $scoop url gives $got for this version, not $download/$zip"
    got=$(jq -r "$auto.extract_dir" "$work/scoop.json" | sed "s/\\\$version/$version/g")
    [ "$got" = "$extract_dir" ] || bad "huecode.json: autoupdate's $scoop extract_dir gives $got for this version, not $extract_dir"

    entry=".Installers[]? | select(.Architecture == \"$winget\")"
    count=$(jq "[$entry] | length" "$work/installer.json")
    [ "$count" = 1 ] || { bad "winget installer: $count installers of $winget, not one"; continue; }
    got=$(jq -r "$entry | .InstallerUrl" "$work/installer.json")
    [ "$got" = "$download/$zip" ] || bad "winget installer: $winget InstallerUrl $got, not $download/$zip"
    # winget takes its hex in either case.
    got=$(jq -r "$entry | .InstallerSha256 | strings | ascii_downcase" "$work/installer.json")
    [ "$got" = "$sum" ] || bad "winget installer: $winget InstallerSha256 $got, not $sum of $zip in SHA256SUMS"
    # A Windows path inside the zip.
    jq -r "$entry | .NestedInstallerFiles[]?.RelativeFilePath | strings" "$work/installer.json" | sed 's|\\|/|g' >"$work/paths"
    while IFS= read -r path; do
        has "$path" || bad "winget installer: $winget RelativeFilePath $path is not in $zip"
    done <"$work/paths"
done
exit $status
