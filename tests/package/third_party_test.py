#!/usr/bin/env python3
"""package/third_party.py on small exes built here with the release's
mingw-w64 compiler, laid out as CMake lays out a build: a component is in an
exe when its link or its compilation took in that component's files, and
leaves the list when the build stops using it; a file of no known component,
or an exe without its link map, stops the release.
Usage: tests/package/third_party_test.py
"""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "package"))
import third_party  # noqa: E402

CXX = "x86_64-w64-mingw32-g++-posix"
RAPIDJSON = "/usr/include/rapidjson"
# A header of a Debian package that no component of the exes is made of.
STRAY_HEADER = "/usr/src/googletest/googletest/include/gtest/gtest_prod.h"

SOURCES = {
    "main.cpp": "int parsed(); int main() { return parsed(); }\n",
    "plain.cpp": "#include <cstdlib>\nint parsed() { return std::abs(-1) - 1; }\n",
    "json.cpp": "#include <rapidjson/document.h>\n"
                "int parsed() { rapidjson::Document d; d.Parse(\"[1]\"); return d.HasParseError(); }\n",
}
ALWAYS = ["libstdc++", "libgcc", "mingw-w64 CRT", "mingw-w64 headers"]


def build(root, library_source, extra_flags=(), map_file=True):
    """app.exe in ROOT/stage, built in ROOT/build: main.cpp's object given to
    the link, LIBRARY_SOURCE's in the archive libparse.a."""
    build_dir, stage = os.path.join(root, "build"), os.path.join(root, "stage")
    objects = os.path.join(build_dir, "CMakeFiles", "parse.dir")
    includes = os.path.join(build_dir, "include")
    os.makedirs(objects)
    os.makedirs(includes)
    os.makedirs(stage)
    os.symlink(RAPIDJSON, os.path.join(includes, "rapidjson"))
    for name in ("main.cpp", library_source):
        with open(os.path.join(build_dir, name), "w") as f:
            f.write(SOURCES[name])
    main_obj = os.path.join(build_dir, "main.cpp.obj")
    library_obj = os.path.join(objects, library_source + ".obj")
    for source, obj in (("main.cpp", main_obj), (library_source, library_obj)):
        subprocess.run([CXX, "-Os", "-w", "-I", includes, *extra_flags, "-MD", "-MT", obj, "-MF", obj + ".d",
                        "-c", os.path.join(build_dir, source), "-o", obj], check=True)
    subprocess.run(["x86_64-w64-mingw32-ar", "qc", "libparse.a", library_obj], cwd=build_dir, check=True)
    link_map = ["-Wl,-Map=app.exe.map"] if map_file else []
    subprocess.run([CXX, "-static", "main.cpp.obj", "libparse.a", *link_map, "-o", "app.exe"],
                   cwd=build_dir, check=True)
    os.link(os.path.join(build_dir, "app.exe"), os.path.join(stage, "app.exe"))
    return stage, build_dir


class ThirdPartyComponents(unittest.TestCase):
    def test_components_follow_what_the_build_used(self):
        # The archive's source, its flags, the components expected in app.exe.
        # RapidJSON's allocations take in libstdc++'s, and with them
        # winpthreads' mutexes.
        cases = [
            ("plain.cpp", ["-fno-exceptions"], ALWAYS),
            ("json.cpp", ["-fno-exceptions"], ALWAYS[:2] + ["mingw-w64 winpthreads"] + ALWAYS[2:] + ["RapidJSON"]),
        ]
        for source, flags, expected in cases:
            with self.subTest(source=source, flags=flags), tempfile.TemporaryDirectory() as root:
                components = third_party.components(*build(root, source, flags))
                self.assertEqual([c.name for c in components], expected)
                for c in components:
                    self.assertEqual(c.exes, {"app.exe"})
                    self.assertEqual(c.version, third_party.package_version(c.package)[0])

    def test_a_file_of_no_known_component_stops_the_release(self):
        with tempfile.TemporaryDirectory() as root:
            stage, build_dir = build(root, "plain.cpp", ["-include", STRAY_HEADER])
            with self.assertRaisesRegex(third_party.BuildError, "gtest_prod.h: part of no known"):
                third_party.components(stage, build_dir)

    def test_an_exe_without_its_link_map_stops_the_release(self):
        with tempfile.TemporaryDirectory() as root:
            stage, build_dir = build(root, "plain.cpp", map_file=False)
            with self.assertRaisesRegex(third_party.BuildError, "app.exe: 0 link maps"):
                third_party.components(stage, build_dir)


if __name__ == "__main__":
    unittest.main()
