#!/usr/bin/python3
"""The package managers' manifests of a release, from its zips: Scoop's huecode.json and winget's
three files in winget-pkgs' layout, in DIST beside the zips.

Usage: manifests.py DIST OWNER/NAME VERSION DESCRIPTION

Written by hand: Debian packages no tool that writes either format (komac and wingetcreate, which
write winget's, are not in Debian, and Scoop has none but its own PowerShell). Python's json and
yaml do the writing, so that quoting and escaping are theirs; this only says what goes in. Each
value is read from the zips themselves (their names, top folders, hashes and LICENSE), so that a
manifest cannot name a path or a hash that its zip does not have. The bytes depend only on the
zips and the arguments: keys in a fixed order, no time, LF lines.
"""
import hashlib
import json
import os
import re
import sys
import zipfile

import yaml

PACKAGE = "huecode"
EXE = "huecode.exe"
# winget's schema version that winget-pkgs takes (a newer one was refused).
MANIFEST_VERSION = "1.12.0"
LOCALE = "en-US"
# Scoop's names of the architectures and winget's, for each zip's system name.
ARCHITECTURES = (("win32", "32bit", "x86"), ("win64", "64bit", "x64"))
# The licence as the first line of LICENSE says it, and its SPDX identifier, which both formats
# take.
LICENCES = {"MIT License": "MIT"}


def fail(message):
    print(f"manifests: {message}", file=sys.stderr)
    sys.exit(1)


def read_zip(dist, version, system):
    """The zip's name, SHA-256, top folder and licence, checked against what a manifest says of it."""
    name = f"{PACKAGE}-{version}-{system}.zip"
    path = os.path.join(dist, name)
    if not os.path.isfile(path):
        fail(f"no {name} in {dist}")
    with open(path, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    with zipfile.ZipFile(path) as z:
        members = z.namelist()
        tops = sorted({m.split("/", 1)[0] for m in members})
        # Scoop moves the one top folder's contents to the app's folder (extract_dir); winget runs
        # the exe at the path inside the zip.
        if len(tops) != 1 or f"{tops[0]}/{EXE}" not in members:
            fail(f"{name} does not hold one folder with {EXE} in it: {' '.join(members)}")
        if f"{tops[0]}/LICENSE" not in members:
            fail(f"{name} has no {tops[0]}/LICENSE")
        first_line = z.read(f"{tops[0]}/LICENSE").decode("utf-8").splitlines()[0].strip()
    if first_line not in LICENCES:
        fail(f"{name}: the licence \"{first_line}\" has no identifier here")
    return {"name": name, "sha256": digest, "folder": tops[0], "licence": LICENCES[first_line]}


def check_sums(dist, zips):
    """Each zip's hash is its line of SHA256SUMS: the file that a person and Scoop's autoupdate read."""
    sums = {}
    with open(os.path.join(dist, "SHA256SUMS"), encoding="utf-8") as f:
        for line in f:
            digest, _, name = line.rstrip("\n").partition("  ")
            sums[name] = digest
    for z in zips:
        if sums.get(z["name"]) != z["sha256"]:
            fail(f"SHA256SUMS says {sums.get(z['name'], 'nothing')} of {z['name']}, whose hash is {z['sha256']}")


def scoop(repo, version, description, zips):
    base = f"https://github.com/{repo}"
    download = f"{base}/releases/download/v{version}"
    architecture, autoupdate = {}, {}
    for (system, scoop_arch, _), z in zip(ARCHITECTURES, zips):
        architecture[scoop_arch] = {
            "url": f"{download}/{z['name']}",
            "hash": z["sha256"],
            "extract_dir": z["folder"],
        }
        # The same names with the version left to Scoop: for a bucket's updates (checkver).
        autoupdate[scoop_arch] = {
            "url": f"{base}/releases/download/v$version/{z['name'].replace(version, '$version')}",
            "extract_dir": z["folder"].replace(version, "$version"),
        }
    return {
        "version": version,
        "description": description,
        "homepage": base,
        "license": zips[0]["licence"],
        "architecture": architecture,
        # A shortcut and no bin: a console shim of a GUI program may open a console window.
        "shortcuts": [[EXE, PACKAGE]],
        "checkver": "github",
        "autoupdate": {
            "architecture": autoupdate,
            "hash": {"url": "$baseurl/SHA256SUMS"},
        },
    }


def winget(repo, version, description, zips):
    owner = repo.split("/", 1)[0]
    identifier = f"{owner}.{PACKAGE}"
    base = f"https://github.com/{repo}"

    def manifest(kind, fields):
        return {"PackageIdentifier": identifier, "PackageVersion": version, **fields,
                "ManifestType": kind, "ManifestVersion": MANIFEST_VERSION}

    installers = [
        {
            "Architecture": winget_arch,
            "NestedInstallerFiles": [{"RelativeFilePath": f"{z['folder']}\\{EXE}"}],
            "InstallerUrl": f"{base}/releases/download/v{version}/{z['name']}",
            # Upper case, as winget's own tools write it.
            "InstallerSha256": z["sha256"].upper(),
        }
        for (_, _, winget_arch), z in zip(ARCHITECTURES, zips)
    ]
    files = {
        f"{identifier}.yaml": ("version", manifest("version", {"DefaultLocale": LOCALE})),
        f"{identifier}.locale.{LOCALE}.yaml": ("defaultLocale", manifest("defaultLocale", {
            "PackageLocale": LOCALE,
            "Publisher": owner,
            "PublisherUrl": f"https://github.com/{owner}",
            "PackageName": PACKAGE,
            "PackageUrl": base,
            "License": zips[0]["licence"],
            "LicenseUrl": f"{base}/blob/v{version}/LICENSE",
            "ShortDescription": description,
            "ReleaseNotesUrl": f"{base}/releases/tag/v{version}",
        })),
        f"{identifier}.installer.yaml": ("installer", manifest("installer", {
            "InstallerType": "zip",
            "NestedInstallerType": "portable",
            "Installers": installers,
        })),
    }
    # winget-pkgs' layout: manifests/<first letter, lower case>/<Publisher>/<Package>/<version>/.
    folder = os.path.join("manifests", owner[0].lower(), owner, PACKAGE, version)
    return folder, files


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    if len(sys.argv) != 5:
        fail("usage: manifests.py DIST OWNER/NAME VERSION DESCRIPTION")
    dist, repo, version, description = sys.argv[1:]
    if not re.fullmatch(r"[A-Za-z0-9-]+/[A-Za-z0-9._-]+", repo):
        fail(f"REPO is OWNER/NAME as GitHub spells them, not \"{repo}\"")
    owner = repo.split("/", 1)[0]
    # winget's PackageIdentifier is Publisher.Package, each part 1 to 32 characters, and its
    # Publisher field two characters or more; a GitHub owner name has no dot or space.
    if not 2 <= len(owner) <= 32:
        fail(f"the owner \"{owner}\" is winget's publisher, which takes 2 to 32 characters")
    zips = [read_zip(dist, version, system) for system, _, _ in ARCHITECTURES]
    check_sums(dist, zips)

    write(os.path.join(dist, f"{PACKAGE}.json"),
          json.dumps(scoop(repo, version, description, zips), indent=4, ensure_ascii=False) + "\n")
    folder, files = winget(repo, version, description, zips)
    for name, (kind, fields) in files.items():
        header = f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}.{MANIFEST_VERSION}.schema.json\n\n"
        body = yaml.safe_dump(fields, sort_keys=False, allow_unicode=True, width=1000)
        write(os.path.join(dist, "winget", folder, name), header + body)
        print(os.path.join(dist, "winget", folder, name))
    print(os.path.join(dist, f"{PACKAGE}.json"))


if __name__ == "__main__":
    main()
