#!/usr/bin/env python3
"""Writes the third-party notices that the packages install beside the exes:
each third-party component in them (third_party.py, the list the bill of
materials is made from), its version, licence and the exes it is in, then
each licence text once, from the build machine's Debian files.

Usage: package/third_party_notices.py PRODUCT_NAME VERSION FILES_DIR BUILD_DIR OUTPUT.txt
FILES_DIR holds the exes, built in BUILD_DIR.
"""

import os
import sys

import third_party

RULE = "=" * 78


def texts_of(component):
    """The component's licence texts, as (title, Debian file)."""
    return [(text["title"].format(package=component.package), text["file"].format(package=component.package))
            for text in component.texts]


def notices(product_name, version, components):
    texts = []  # (title, text), each text once, in the order first named
    numbers = {}  # text -> its number
    lines = [f"{product_name} {version}: third-party software", "",
             "The programs of this product contain the following third-party components,",
             "each under its licence, whose texts follow.", ""]
    for component in components:
        references = []
        for title, path in texts_of(component):
            with open(path, encoding="utf-8") as f:
                text = f.read()
            if text not in numbers:
                texts.append((title, text))
                numbers[text] = len(texts)
            references.append(f"[{numbers[text]}]")
        lines += [f"{component.name} {component.version}",
                  f"    {component.description}",
                  f"    From Debian's package {component.package}",
                  f"    Licence: {component.licence}",
                  f"    In: {', '.join(sorted(component.exes))}",
                  f"    Licence texts: {' '.join(references)}", ""]
    for number, (title, text) in enumerate(texts, 1):
        lines += [RULE, f"[{number}] {title}", RULE, "", text.rstrip("\n"), ""]
    return "\n".join(lines)


def main(args):
    if len(args) != 5:
        sys.exit(__doc__.split("\n\n")[1])
    product_name, version, files_dir, build_dir, out = args
    try:
        components = third_party.components(files_dir, build_dir)
    except third_party.BuildError as error:
        sys.exit(f"{sys.argv[0]}: {error}")
    # CRLF: a text file for Windows.
    with open(out + ".part", "w", encoding="utf-8", newline="\r\n") as f:
        f.write(notices(product_name, version, components))
    os.replace(out + ".part", out)


if __name__ == "__main__":
    main(sys.argv[1:])
