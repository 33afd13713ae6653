#!/usr/bin/env python3
"""FILE and --out given as paths that start with two backslashes, run under
Wine: a share's UNC path (the share a link under the prefix's dosdevices/unc),
\\\\?\\UNC\\..., \\\\?\\C:\\... and \\\\.\\C:\\..., each opened as given; the
registry judged by Wine's reg query, written files read on this host.
Usage: vtnetctl_paths.py WINE_RUN VTNETCTL_EXE [unittest arguments]"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from wine_share import wine_share

WINE_RUN, VTNETCTL = (os.path.abspath(arg) for arg in sys.argv[1:3])
DEMO_REGISTRY = os.path.join(os.path.dirname(__file__), "..", "..", "demo", "demo-registry.reg")
KEY_NAME = "HKLM\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET1\\Parameters"
WINE_ENV = dict(os.environ, LC_ALL="C.UTF-8")
SERVER, SHARE = "pathserver", "states"
# Under C:, which a \\?\ path names as the system knows it (Z: is Wine's own).
FOLDER = tempfile.mkdtemp(prefix="vtnetctl-paths.", dir=os.path.join(os.environ["WINEPREFIX"], "drive_c"))
LOCAL = "C:\\" + os.path.basename(FOLDER)


def wine(*args, cwd=None):
    return subprocess.run([WINE_RUN, *args], env=WINE_ENV, stdin=subprocess.DEVNULL, cwd=cwd,
                          capture_output=True, timeout=120)


def stored_mtu():
    result = wine("reg", "query", KEY_NAME, "/v", "MTUSize")
    match = re.search(rb"MTUSize\s+REG_DWORD\s+0x([0-9a-f]+)", result.stdout)
    if result.returncode != 0 or not match:
        raise RuntimeError("reg query failed: %r" % (result.stdout + result.stderr))
    return int(match.group(1), 16)


def write_state(name, mtu):
    with open(os.path.join(FOLDER, name), "w", encoding="utf-8") as f:
        json.dump({"adapters": [{"adapter": "1", "MTUSize": mtu}]}, f)


class Paths(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.share = cls.enterClassContext(wine_share(SERVER, SHARE, FOLDER))
        result = wine("regedit", "/S", "Z:" + os.path.abspath(DEMO_REGISTRY).replace("/", "\\"))
        if result.returncode != 0:
            raise RuntimeError("regedit failed: %r" % result.stderr)

    def run_ok(self, *args, cwd=None):
        result = wine(VTNETCTL, *args, cwd=cwd)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        return result.stdout

    def test_apply_reads_the_file_each_form_names(self):
        unc = self.share[2:]
        forms = [("share", self.share + "\\state.json"),
                 ("share, long form", "\\\\?\\UNC\\" + unc + "\\state.json"),
                 ("local, long form", "\\\\?\\" + LOCAL + "\\state.json"),
                 ("local, device form", "\\\\.\\" + LOCAL + "\\state.json"),
                 ("share, slashes after the server", "\\\\" + unc.replace("\\", "/") + "/slashed.json"),
                 ("= in its name", "state=v2.json"),
                 ("share, = in its name", self.share + "\\MTUSize=v2.json")]
        for n, (form, path) in enumerate(forms):
            with self.subTest(form):
                mtu = 1000 + n
                write_state(os.path.basename(path.replace("\\", "/")), mtu)
                self.assertIn(b"Written: 1 value on 1 adapter.", self.run_ok("apply", path, cwd=FOLDER))
                self.assertEqual(stored_mtu(), mtu)
                self.assertIn(b"In the desired state", self.run_ok("test", path, cwd=FOLDER))

    def test_a_long_form_path_is_opened_as_given(self):
        os.makedirs(os.path.join(FOLDER, "sub"), exist_ok=True)
        write_state("given.json", 1400)
        roundabout = LOCAL + "\\sub\\..\\given.json"
        # The system resolves ".." in a path without the prefix, never in one with it.
        refused = wine(VTNETCTL, "apply", "\\\\?\\" + roundabout)
        self.assertEqual(refused.returncode, 4, refused.stdout + refused.stderr)
        self.assertIn(b"cannot read \\\\?\\" + roundabout.encode() + b": error 123: ", refused.stderr)
        self.assertNotEqual(stored_mtu(), 1400)
        self.run_ok("apply", roundabout)
        self.assertEqual(stored_mtu(), 1400)

    def test_out_writes_the_file_on_the_share(self):
        unc = self.share[2:]
        for command in (["capture", "-1"], ["export", "-1"]):
            shown = self.run_ok(*command)
            for name, path in (("out.json", self.share + "\\out.json"),
                               ("long.json", "\\\\?\\UNC\\" + unc + "\\long.json")):
                with self.subTest(command=command[0], path=path):
                    self.assertEqual(self.run_ok(*command, "--out", path), b"")
                    with open(os.path.join(FOLDER, name), "rb") as f:
                        self.assertEqual(f.read(), shown)

    def test_out_writes_a_device_as_it_is(self):
        for path in ("NUL", "\\\\.\\NUL", "nul"):
            for command in (["capture", "-1"], ["export", "-1"]):
                with self.subTest(command=command[0], path=path):
                    self.assertEqual(self.run_ok(*command, "--out", path, cwd=FOLDER), b"")
        self.assertEqual([name for name in os.listdir(FOLDER) if name.startswith("~vtnetctl")], [])

    def test_two_backslashes_and_a_name_alone_are_still_the_computer(self):
        result = wine(VTNETCTL, "apply", "\\\\" + SERVER)
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
        self.assertIn(b"'apply' needs a FILE", result.stderr)


if __name__ == "__main__":
    try:
        unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
    finally:
        shutil.rmtree(FOLDER, ignore_errors=True)
