#!/usr/bin/env python3
"""Every link between the README and docs/ resolves: a relative link names a
file that is there, and its #anchor one of that file's headings as GitHub
turns them into anchors. Links to the web are not followed.
Usage: doc_links.py PROJECT_SOURCE_DIR"""

import glob
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1])
DOCUMENTS = [os.path.join(ROOT, "README.md")] + sorted(glob.glob(os.path.join(ROOT, "docs", "*.md")))
FENCE = re.compile(r"^\s*(```|~~~)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
CODE_SPAN = re.compile(r"(`+)(.*?)\1")
LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
EXTERNAL = re.compile(r"^[a-z][a-z0-9+.-]*:", re.I)


def prose_lines(path):
    """The lines outside fenced code blocks, with their numbers."""
    in_code = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if FENCE.match(line):
                in_code = not in_code
            elif not in_code:
                yield number, line.rstrip("\n")


def slug(heading):
    """GitHub's anchor for a heading: its text, lower case, without punctuation
    other than '-' and '_', each space a '-'."""
    text = CODE_SPAN.sub(lambda m: m.group(2), heading)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = re.sub(r"[^\w\- ]", "", text.lower())
    return text.replace(" ", "-")


def anchors(path):
    found, seen = set(), {}
    for _, line in prose_lines(path):
        match = HEADING.match(line)
        if match:
            base = slug(match.group(2))
            count = seen.get(base, 0)
            seen[base] = count + 1
            found.add(base if count == 0 else "%s-%d" % (base, count))
    return found


def problems():
    cache = {}
    links = 0
    for document in DOCUMENTS:
        for number, line in prose_lines(document):
            for target in LINK.findall(CODE_SPAN.sub("", line)):
                if EXTERNAL.match(target):
                    continue
                links += 1
                path, _, anchor = target.partition("#")
                where = "%s:%d: %s" % (os.path.relpath(document, ROOT), number, target)
                resolved = os.path.normpath(os.path.join(os.path.dirname(document), path)) if path else document
                if not os.path.exists(resolved):
                    yield where + ": no such file"
                elif anchor and resolved.endswith(".md"):
                    if resolved not in cache:
                        cache[resolved] = anchors(resolved)
                    if anchor not in cache[resolved]:
                        yield where + ": no heading with this anchor"
    if links == 0:
        yield "no links found in %s" % ", ".join(DOCUMENTS)


failures = list(problems())
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
