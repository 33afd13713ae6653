#!/usr/bin/env python3
"""Writes one package's bill of materials, CycloneDX 1.6 JSON: the product,
each file the package installs with its SHA-256, and the third-party
components in the exes (third_party.py), each with its Debian package's
version, its licence and its package URL; which exe holds which component is
the bill's dependency graph.

Usage: package/bill_of_materials.py ARCH VERSION PRODUCT_NAME MANUFACTURER
       PURL_NAME FILES_DIR BUILD_DIR OUTPUT.cdx.json
FILES_DIR holds the files as packed, its exes built in BUILD_DIR.
"""

import hashlib
import json
import os
import sys
import uuid
from urllib.parse import quote

import third_party

SPEC_VERSION = "1.6"
# The serial number is made from the bill's content, so that the same build
# gives the same bill.
SERIAL_NAMESPACE = uuid.UUID("0E3C1B8A-4F0D-4A44-9E55-3A7B9C1D2E6F")
PRODUCT_REF = "product"


def file_ref(name):
    return "file:" + name


def component_ref(component):
    return "component:" + component.name


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def debian_purl(component, distro):
    return (f"pkg:deb/debian/{quote(component.package, safe='')}@{quote(component.version, safe=':')}"
            f"?arch={component.architecture}&distro={distro}")


def bill(arch, version, product_name, manufacturer, purl_name, files_dir, components):
    names = sorted(os.listdir(files_dir))
    distro = third_party.distro()
    product = {
        "type": "application",
        "bom-ref": PRODUCT_REF,
        "supplier": {"name": manufacturer},
        "name": product_name,
        "version": version,
        "purl": f"pkg:generic/{quote(manufacturer.lower(), safe='')}/{quote(purl_name, safe='')}"
                f"@{quote(version, safe='')}?arch={arch}",
    }
    files = [{
        "type": "file",
        "bom-ref": file_ref(name),
        "name": name,
        "hashes": [{"alg": "SHA-256", "content": sha256(os.path.join(files_dir, name))}],
    } for name in names]
    libraries = [{
        "type": "library",
        "bom-ref": component_ref(c),
        "name": c.name,
        "version": c.version,
        "description": c.description,
        "licenses": [{"expression": c.licence}],
        "purl": debian_purl(c, distro),
    } for c in components]
    dependencies = [{"ref": PRODUCT_REF, "dependsOn": [file_ref(name) for name in names]}]
    dependencies += [{
        "ref": file_ref(name),
        "dependsOn": [component_ref(c) for c in components if name in c.exes],
    } for name in names]
    dependencies += [{"ref": component_ref(c), "dependsOn": []} for c in components]
    document = {
        "bomFormat": "CycloneDX",
        "specVersion": SPEC_VERSION,
        "version": 1,
        "metadata": {"component": product},
        "components": files + libraries,
        "dependencies": dependencies,
    }
    serial = uuid.uuid5(SERIAL_NAMESPACE, json.dumps(document, sort_keys=True))
    return {"bomFormat": "CycloneDX", "specVersion": SPEC_VERSION, "serialNumber": serial.urn,
            **{key: value for key, value in document.items() if key not in ("bomFormat", "specVersion")}}


def main(args):
    if len(args) != 8:
        sys.exit(__doc__.split("\n\n")[1])
    arch, version, product_name, manufacturer, purl_name, files_dir, build_dir, out = args
    try:
        components = third_party.components(files_dir, build_dir)
    except third_party.BuildError as error:
        sys.exit(f"{sys.argv[0]}: {error}")
    document = bill(arch, version, product_name, manufacturer, purl_name, files_dir, components)
    with open(out + ".part", "w", encoding="utf-8") as f:
        json.dump(document, f, indent=2, ensure_ascii=False)
        f.write("\n")
    os.replace(out + ".part", out)


if __name__ == "__main__":
    main(sys.argv[1:])
