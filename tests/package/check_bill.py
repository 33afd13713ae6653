#!/usr/bin/env python3
"""A package's bill of materials and notices, held against the package's own
files (as msiextract unpacked them) and the build machine's Debian packages:
the bill names exactly the files packed, each with the SHA-256 of its bytes;
each third-party component's package URL names an installed Debian package at
the version dpkg-query gives and the component's version is that one; the
components the exes are known to hold are there, RapidJSON in vtnetctl.exe
alone, the only exe built with it; and the notices packed name each of the
bill's components with its version and licence and carry GCC's Runtime
Library Exception.
Usage: check_bill.py BILL.cdx.json PACKED_DIR
"""

import hashlib
import json
import os
import subprocess
import sys
from urllib.parse import unquote, urlsplit

NOTICES = "THIRD-PARTY-NOTICES.txt"
GCC_LICENCE = "GPL-3.0-or-later WITH GCC-exception-3.1"
# Component, its licence, the exes that hold it.
EXPECTED = [
    ("libstdc++", GCC_LICENCE, {"vtnetcfg.exe", "vtnetctl.exe"}),
    ("libgcc", GCC_LICENCE, {"vtnetcfg.exe", "vtnetctl.exe"}),
    ("mingw-w64 CRT", None, {"vtnetcfg.exe", "vtnetctl.exe"}),
    ("RapidJSON", "MIT", {"vtnetctl.exe"}),
]

faults = []


def fault(text):
    faults.append(text)


def installed_version(package):
    result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True, text=True)
    return result.stdout if result.returncode == 0 else None


def check(bill_path, packed_dir):
    with open(bill_path, encoding="utf-8") as f:
        bill = json.load(f)
    packed = {name: os.path.join(packed_dir, name) for name in os.listdir(packed_dir)}
    files = {c["name"]: c for c in bill["components"] if c["type"] == "file"}
    libraries = {c["name"]: c for c in bill["components"] if c["type"] == "library"}
    if sorted(files) != sorted(packed):
        fault(f"files in the bill {sorted(files)}, packed {sorted(packed)}")
    for name in sorted(set(files) & set(packed)):
        with open(packed[name], "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        hashes = {h["alg"]: h["content"] for h in files[name]["hashes"]}
        if hashes.get("SHA-256") != digest:
            fault(f"{name}: SHA-256 {hashes.get('SHA-256')} in the bill, {digest} packed")

    for name, component in libraries.items():
        purl = urlsplit(component["purl"])
        package, _, version = unquote(purl.path.removeprefix("deb/debian/")).partition("@")
        if purl.scheme != "pkg" or not component["purl"].startswith("pkg:deb/debian/"):
            fault(f"{name}: not a Debian package URL: {component['purl']}")
        elif installed_version(package) != version or component["version"] != version:
            fault(f"{name}: {component['purl']} and version {component['version']}, "
                  f"but Debian's {package} is at {installed_version(package)}")

    in_exe = {d["ref"]: set(d.get("dependsOn", [])) for d in bill["dependencies"]}
    for name, licence, exes in EXPECTED:
        component = libraries.get(name)
        if component is None:
            fault(f"no component {name}")
            continue
        expression = component["licenses"][0]["expression"]
        if licence is not None and expression != licence:
            fault(f"{name}: licence {expression}, expected {licence}")
        holders = {exe for exe in files if component["bom-ref"] in in_exe.get(files[exe]["bom-ref"], set())}
        if holders != exes:
            fault(f"{name}: in {sorted(holders)}, expected in {sorted(exes)}")

    with open(packed[NOTICES], "rb") as f:
        notices = f.read().decode("utf-8")
    if "\n" in notices.replace("\r\n", ""):
        fault(f"{NOTICES}: lines not ended by CRLF")
    for name, component in libraries.items():
        heading = f"\r\n{name} {component['version']}\r\n"
        licence_line = f"Licence: {component['licenses'][0]['expression']}\r\n"
        if heading not in notices or licence_line not in notices.split(heading, 1)[-1].split("\r\n\r\n")[0]:
            fault(f"{NOTICES}: no entry for {name} {component['version']} under its licence")
    if "GCC RUNTIME LIBRARY EXCEPTION" not in notices or "GNU GENERAL PUBLIC LICENSE" not in notices:
        fault(f"{NOTICES}: without GPL-3 and GCC's Runtime Library Exception")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("Usage: ")[1])
    check(sys.argv[1], sys.argv[2])
    for text in faults:
        print(f"{sys.argv[1]}: {text}", file=sys.stderr)
    sys.exit(1 if faults else 0)
