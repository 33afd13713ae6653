"""The third-party components in a build's exes, found from what the build used.

An exe's link map (-Wl,-Map, written beside the exe) names every object the
link took in: the files given to it and each archive member it pulled out to
resolve a reference. Objects of this repository's own build lead on, through
the compiler's dependency file beside each (-MD), to the headers they were
compiled from; that is how header-only code (RapidJSON) is found. Every other
file is the build machine's, and Debian's package database (dpkg -S) names
the package it came from, dpkg-query that package's version.
third-party-components.json says which component each such file belongs to
and under which licence.
"""

import fnmatch
import glob
import json
import os
import re
import subprocess
from dataclasses import dataclass, field

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_ROOT = os.path.dirname(HERE)
COMPONENTS_FILE = os.path.join(HERE, "third-party-components.json")

ARCHIVE_MEMBERS_HEADING = "Archive member included to satisfy reference by file (symbol)"
# "archive(member)", and after it, on the same line when there is room, what referred to it.
ARCHIVE_MEMBER = re.compile(r"^([^\s(][^(]*)\(([^()]+)\)(?:\s|$)")
LOADED_FILE = re.compile(r"^LOAD (\S.*)$")
# What LTO compiled the link's own IR objects into, a temporary file gone by now.
LTO_OUTPUT = re.compile(r"\.ltrans\.o$")
# What ld itself adds to the link, no file.
LINKER_INPUTS = {"dll stuff", "linker stubs"}
# Compiled resources (windres): no compiler dependency file, no code.
RESOURCE_OBJECT = re.compile(r"\.res$")


class BuildError(Exception):
    pass


@dataclass
class Component:
    name: str
    description: str
    licence: str
    texts: list
    package: str
    version: str
    architecture: str
    exes: set = field(default_factory=set)


def link_inputs(map_path):
    """The files and archive members that the link of MAP_PATH's exe took
    in, as (file, member or None). CMake links an exe in its own folder,
    the map's, which the map's relative paths start from."""
    base = os.path.dirname(map_path)
    with open(map_path, encoding="utf-8", errors="replace") as lines:
        text = lines.read().splitlines()
    inputs = set()
    in_members = False
    for line in text:
        if line == ARCHIVE_MEMBERS_HEADING:
            in_members = True
            continue
        if in_members and line and not line[0].isspace():
            member = ARCHIVE_MEMBER.match(line)
            if member:
                inputs.add((os.path.join(base, member.group(1)), member.group(2)))
                continue
            in_members = False
        loaded = LOADED_FILE.match(line)
        if loaded and not loaded.group(1).endswith(".a") and not LTO_OUTPUT.search(loaded.group(1)) \
                and loaded.group(1) not in LINKER_INPUTS:
            inputs.add((os.path.join(base, loaded.group(1)), None))
    if not inputs:
        raise BuildError(f"{map_path}: no input files in the link map")
    return inputs


def dependency_file_paths(depfile):
    """The files a compiler's dependency file (make syntax) names as prerequisites."""
    with open(depfile, encoding="utf-8") as f:
        text = f.read().replace("\\\n", " ")
    paths = []
    for rule in text.splitlines():
        _, colon, prerequisites = rule.partition(": ")
        if colon:
            paths += [p.replace("\\ ", " ") for p in re.findall(r"(?:\\ |\S)+", prerequisites)]
    return paths


def own_object_depfiles(archive_or_object, member):
    """The dependency files of one of this build's objects, given as it was
    linked: a file, or a member of one of the build's archives (CMake puts a
    library's objects under CMakeFiles/<library>.dir/ beside the archive)."""
    if member is None:
        return [archive_or_object + ".d"]
    folder, archive = os.path.split(archive_or_object)
    library = re.fullmatch(r"lib(.+)\.a", archive)
    under = os.path.join(folder, "CMakeFiles", library.group(1) + ".dir") if library else folder
    found = glob.glob(os.path.join(glob.escape(under), "**", glob.escape(member) + ".d"), recursive=True)
    if not found:
        raise BuildError(f"no dependency file for {member} of {archive_or_object}")
    return found


def compile_folder(depfile):
    """The folder the compiler ran in: CMake compiles in the binary folder
    above the target's CMakeFiles; an object given to the link by itself, in
    its own folder."""
    above, cmake_files, _ = depfile.partition(os.sep + "CMakeFiles" + os.sep)
    return above if cmake_files else os.path.dirname(depfile)


def is_own(path, build_dir):
    return any(os.path.commonpath([path, root]) == root for root in (SOURCE_ROOT, os.path.realpath(build_dir)))


def used_files(map_path, build_dir):
    """The build machine's files (outside this repository and its build) that
    went into the exe of MAP_PATH: linked objects and the headers its own
    objects were compiled from."""
    third_party = set()
    for path, member in link_inputs(map_path):
        real = os.path.realpath(path)
        if not is_own(real, build_dir):
            third_party.add(real)
        elif not RESOURCE_OBJECT.search(member or path):
            for depfile in own_object_depfiles(real, member):
                folder = compile_folder(depfile)
                for header in dependency_file_paths(depfile):
                    header = os.path.realpath(os.path.join(folder, header))
                    if not is_own(header, build_dir):
                        third_party.add(header)
    return third_party


def owning_packages(paths):
    """Each path's Debian package, from dpkg's database."""
    result = subprocess.run(["dpkg", "-S", *sorted(paths)], capture_output=True, text=True)
    owners = {}
    for line in result.stdout.splitlines():
        if line.startswith("diversion "):
            continue
        packages, _, path = line.partition(": ")
        owners[path] = packages.split(", ")[0].split(":")[0]
    missing = sorted(set(paths) - set(owners))
    if missing:
        raise BuildError("not from any Debian package: " + ", ".join(missing))
    return owners


def package_version(package):
    """The installed package's version and architecture, as dpkg-query gives them."""
    out = subprocess.run(["dpkg-query", "-W", "-f=${Version}\t${Architecture}", package],
                         capture_output=True, text=True, check=True).stdout
    version, architecture = out.split("\t")
    return version, architecture


def known_components():
    with open(COMPONENTS_FILE, encoding="utf-8") as f:
        return json.load(f)["components"]


def component_of(path, known):
    for entry in known:
        if any(fnmatch.fnmatchcase(path, pattern) for pattern in entry["files"]):
            return entry
    raise BuildError(f"{path}: part of no known third-party component ({os.path.basename(COMPONENTS_FILE)})")


def link_maps(files_dir, build_dir):
    """Each exe in FILES_DIR by name, with its link map, the one the build
    made for an exe of that name."""
    maps = {}
    for exe in sorted(n for n in os.listdir(files_dir) if n.endswith(".exe")):
        found = glob.glob(os.path.join(glob.escape(build_dir), "**", glob.escape(exe) + ".map"), recursive=True)
        if len(found) != 1:
            raise BuildError(f"{exe}: {len(found)} link maps of that name in {build_dir}, not one")
        maps[exe] = found[0]
    if not maps:
        raise BuildError(f"no exe in {files_dir}")
    return maps


def components(files_dir, build_dir):
    """The third-party components in the exes of FILES_DIR, built in
    BUILD_DIR, in the order of third-party-components.json, each with the
    exes it is in."""
    known = known_components()
    files_of_exe = {exe: used_files(m, build_dir) for exe, m in link_maps(files_dir, build_dir).items()}
    owners = owning_packages(set().union(*files_of_exe.values()))
    found = {}
    for exe, files in files_of_exe.items():
        for path in files:
            entry = component_of(path, known)
            package = owners[path]
            component = found.get(entry["name"])
            if component is None:
                version, architecture = package_version(package)
                component = found[entry["name"]] = Component(
                    entry["name"], entry["description"], entry["licence"], entry["texts"],
                    package, version, architecture)
            elif component.package != package:
                raise BuildError(f"{entry['name']} comes from two Debian packages: "
                                 f"{component.package} and {package} ({path})")
            component.exes.add(exe)
    order = [entry["name"] for entry in known]
    return sorted(found.values(), key=lambda c: order.index(c.name))


def distro():
    """The build machine's distribution as package URLs name it: debian-12."""
    with open("/etc/os-release", encoding="utf-8") as f:
        fields = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    return f"{fields['ID'].strip(chr(34))}-{fields['VERSION_ID'].strip(chr(34))}"
