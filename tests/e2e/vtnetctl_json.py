#!/usr/bin/env python3
"""vtnetctl's --json documents judged by Python's json module: list, show,
set, reset and their what-ifs, run under Wine against the test prefix's
registry, which is set up with Wine's reg import and read back with its
reg export. On a terminal, Wine's console shows them as their text. Usage:
vtnetctl_json.py WINE_RUN VTNETCTL_EXE"""

import fcntl
import json
import os
import pty
import re
import select
import struct
import subprocess
import sys
import termios
import tempfile
import unittest

WINE_RUN, VTNETCTL = sys.argv[1:3]
SERVICES = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\"
KEY_NAME = "HKLM\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET{}\\Parameters"
# Wine takes the ANSI code page from the locale, whatever the caller's: C.UTF-8
# gives code page 1252, and command lines passed on as UTF-8.
WINE_ENV = dict(os.environ, LC_ALL="C.UTF-8")
TEMP_DIR = tempfile.mkdtemp(prefix="vtnetctl-json.")

# 16 characters, three of them one byte each in code page 1252 beyond ASCII.
NODE_NAME = "NODE-\u00e9\u00c9\u00fc3456789A"
# Characters JSON must escape, 16 of them.
ESCAPED_NAME = 'Tab\t"Quote"\\Back'


def wine(*args):
    return subprocess.run([WINE_RUN, *args], env=WINE_ENV, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=120)


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


# ---- The registry, through Wine's reg.exe ------------------------------------

def dword(value):
    return "dword:%08x" % value


def text(value):
    return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'


def binary(data, type_code=None):
    head = "hex:" if type_code is None else "hex(%d):" % type_code
    return head + ",".join("%02x" % b for b in data)


def multi_sz(*strings):
    return binary("".join(s + "\0" for s in strings).encode("utf-16-le") + b"\0\0", 7)


def bind(adapter):
    return {"Bind": multi_sz("\\Device\\VTR41NET" + adapter)}


def five(mtu, count, size, split, name):
    return {"MTUSize": dword(mtu), "BufferCount": dword(count), "BufferSize": dword(size),
            "HeaderSplitSize": dword(split), "AdapterNodeName": text(name)}


def driver_keys():
    return ["VTR41NET"] + ["VTR41NET%d" % n for n in range(1, 10)]


def import_reg(lines):
    path = os.path.join(TEMP_DIR, "fixture.reg")
    with open(path, "w", encoding="utf-16", newline="\r\n") as f:
        f.write("Windows Registry Editor Version 5.00\n\n" + "\n".join(lines) + "\n\n")
    result = wine("reg", "import", windows_path(path))
    if result.returncode != 0:
        raise RuntimeError("reg import failed: %r" % result.stderr)


def build_keys(keys):
    """Removes every driver key, then makes these: path below Services ->
    value name -> the value's data as a .reg file writes it."""
    lines = ["[-%s%s]" % (SERVICES, name) for name in driver_keys()]
    for path, values in keys.items():
        lines.append("[%s%s]" % (SERVICES, path))
        lines += ['"%s"=%s' % (name, data) for name, data in values.items()]
    import_reg(lines)


def parse_string(data):
    assert data[0] == '"' and data[-1] == '"', data
    return data[1:-1].replace('\\"', '"').replace("\\\\", "\\")


def exported_values(adapter):
    """The adapter key's values as Wine's reg export writes them: name ->
    (type, value), numbers as ints, strings as str, other data as bytes."""
    path = os.path.join(TEMP_DIR, "export.reg")
    result = wine("reg", "export", KEY_NAME.format(adapter), windows_path(path), "/y")
    if result.returncode != 0:
        raise RuntimeError("reg export failed: %r" % result.stderr)
    with open(path, encoding="utf-16") as f:
        content = f.read().replace("\\\n  ", "")
    values = {}
    for line in content.splitlines():
        if not line.startswith('"'):
            continue
        name, data = line.split('"=', 1)
        name = name[1:]
        if data.startswith("dword:"):
            values[name] = ("REG_DWORD", int(data[6:], 16))
        elif data.startswith('"'):
            values[name] = ("REG_SZ", parse_string(data))
        else:
            kind, hex_bytes = data.split(":", 1)
            values[name] = (kind, bytes.fromhex(hex_bytes.replace(",", "")))
    return values


def stored_five(mtu, count, size, split, name):
    return {"MTUSize": ("REG_DWORD", mtu), "BufferCount": ("REG_DWORD", count),
            "BufferSize": ("REG_DWORD", size), "HeaderSplitSize": ("REG_DWORD", split),
            "AdapterNodeName": ("REG_SZ", name)}


# ---- What the documents hold --------------------------------------------------

def shown(value, stored=True, type_name="REG_DWORD", unreadable=None, problem=None):
    return {"value": value, "stored": stored, "type": type_name, "unreadable": unreadable,
            "problem": unreadable if problem is None else problem}


def shown_name(value, stored=True, type_name="REG_SZ", unreadable=None, problem=None, beyond=False):
    """A name as show gives it, which says whether the ANSI code page can hold it."""
    return {**shown(value, stored, type_name, unreadable, problem), "beyondCodePage": beyond}


PASSES = {"passesChecks": True, "failedCheck": None}


def fails(check_id):
    return {"passesChecks": False, "failedCheck": {"id": check_id, "message": str}}


def values_doc(mtu, count, size, split, name):
    """show's "values": each entry as shown() gives it, with the default and
    the accepted range, which is min and max, or a rule, or both."""
    limits = {
        "MTUSize": {"default": 8192, "min": 140, "max": 65280, "rule": str},
        "BufferCount": {"default": 32, "min": 8, "max": 128},
        "BufferSize": {"default": 4096, "min": 512, "max": 65536},
        "HeaderSplitSize": {"default": 0, "rule": str},
        "AdapterNodeName": {"default": "", "rule": str},
    }
    entries = dict(zip(limits, (mtu, count, size, split, name)))
    return {name: {**entries[name], **limits[name]} for name in limits}


def changes_doc(*changes, defaults=()):
    """set's "values": (old, new, changed) for each of the five; "stored" is
    false for the values named in defaults, whose old value is the default."""
    names = ("MTUSize", "BufferCount", "BufferSize", "HeaderSplitSize", "AdapterNodeName")
    doc = {name: {"old": old, "stored": name not in defaults, "new": new, "changed": changed}
           for name, (old, new, changed) in zip(names, changes)}
    doc["AdapterNodeName"]["beyondCodePage"] = False
    return doc


def set_doc(adapter, what_if, changed, restart_needed, values, computer=None):
    doc = {"computer": computer, "adapter": adapter, "key": KEY_NAME.format(adapter),
           "whatIf": what_if, "changed": changed, "restartNeeded": restart_needed,
           "values": values}
    if restart_needed:
        doc["restartNote"] = str
    return doc


def settle_texts(actual, expected):
    """Where the expectation holds the type str, any non-empty text will do:
    the wording is for people. Returns actual with those texts replaced."""
    if expected is str:
        return str if isinstance(actual, str) and actual else actual
    if isinstance(expected, dict) and isinstance(actual, dict):
        return {k: settle_texts(v, expected.get(k)) for k, v in actual.items()}
    if isinstance(expected, list) and isinstance(actual, list) and len(actual) == len(expected):
        return [settle_texts(a, e) for a, e in zip(actual, expected)]
    return actual


ADAPTER_1 = five(9000, 16, 2048, 128, NODE_NAME)
ADAPTER_1_VALUES = values_doc(shown(9000), shown(16), shown(2048), shown(128),
                              shown_name(NODE_NAME))
# Stored in other forms, or not at all.
ADAPTER_2 = {"MTUSize": binary(b"\xdc\x05"), "BufferCount": binary(b"\x10\0\0\0"),
             "HeaderSplitSize": dword(0), "AdapterNodeName": text("X" * 40)}
ADAPTER_2_VALUES = values_doc(
    shown(8192, False, "REG_BINARY", "wrong size"), shown(16, True, "REG_BINARY", problem="stored as REG_BINARY"),
    shown(4096, False, None), shown(0), shown_name("", False, unreadable="too long"))
ADAPTER_3 = five(1500, 16, 2048, 128, ESCAPED_NAME)


class DocumentTest(unittest.TestCase):
    """Runs of vtnetctl whose one document Python's json reads."""
    maxDiff = None

    def document(self, *args, returncode=0):
        """Runs vtnetctl; it must end with the code, one JSON document, in
        UTF-8, on one line of standard output, and nothing on standard error."""
        result = wine(VTNETCTL, *args)
        self.assertEqual(result.returncode, returncode, result.stderr)
        self.assertEqual(result.stderr, b"")
        self.assertTrue(result.stdout.endswith(b"}\r\n"), result.stdout)
        self.assertNotIn(b"\n", result.stdout[:-1])
        return json.loads(result.stdout.decode("utf-8"))

    def assertDocument(self, args, expected, returncode=0):
        actual = self.document(*args, returncode=returncode)
        self.assertEqual(settle_texts(actual, expected), expected)
        return actual


class JsonDocuments(DocumentTest):
    def setUp(self):
        build_keys({"VTR41NET\\Linkage": bind("1"), "VTR41NET1\\Parameters": ADAPTER_1,
                    "VTR41NET2\\Parameters": ADAPTER_2, "VTR41NET3\\Parameters": ADAPTER_3})

    def tearDown(self):
        build_keys({})

    def test_show(self):
        for args, adapter, values in ((["show", "--json"], "1", ADAPTER_1_VALUES),
                                      (["show", "-2", "/json"], "2", ADAPTER_2_VALUES)):
            with self.subTest(args=args):
                self.assertDocument(args, {"computer": None, "adapter": adapter,
                                           "key": KEY_NAME.format(adapter), "values": values, **PASSES})

    # What the dialog would refuse, and what is not stored as a save stores it.
    def test_show_flags_damaged_values(self):
        build_keys({"VTR41NET4\\Parameters": {
            "MTUSize": text("900"), "BufferCount": dword(5), "BufferSize": dword(4096),
            "HeaderSplitSize": dword(4096), "AdapterNodeName": text("ABCDEFGHIJKLMNO")}})
        self.assertDocument(["show", "-4", "--json"], {
            "computer": None, "adapter": "4", "key": KEY_NAME.format("4"), "values": values_doc(
                shown(0x00303039, False, "REG_SZ",
                      problem="stored as REG_SZ, not a number type, out of range, more than 23 x BufferSize"),
                shown(5, problem="out of range"), shown(4096), shown(4096, problem="out of range"),
                shown_name("ABCDEFGHIJKLMNO", problem="not 16 characters")),
            **fails(203)})

    # What a load reads of these is less than they hold: the reading, which
    # is what the dialog shows, is not given as stored.
    def test_show_says_a_value_read_as_less_is_not_stored(self):
        build_keys({"VTR41NET4\\Parameters": {
            "MTUSize": binary(b"\0\0\x23\x28", 5), "BufferCount": dword(16), "BufferSize": dword(4096),
            "HeaderSplitSize": dword(0), "AdapterNodeName": multi_sz("VTR4150-ADAPT-01", "SECOND-NAME")},
            "VTR41NET5\\Parameters": {
            "MTUSize": dword(1500), "BufferCount": dword(16), "BufferSize": dword(4096), "HeaderSplitSize": dword(0),
            "AdapterNodeName": binary("VTR4150-ADAPT-01\0REV-B7\0".encode("utf-16-le"), 1)}})
        self.assertDocument(["show", "-4", "--json"], {
            "computer": None, "adapter": "4", "key": KEY_NAME.format("4"), "values": values_doc(
                shown(0x28230000, False, "REG_DWORD_BIG_ENDIAN",
                      problem="stored as REG_DWORD_BIG_ENDIAN, not a number type, out of range, "
                              "more than 23 x BufferSize"),
                shown(16), shown(4096), shown(0),
                shown_name("VTR4150-ADAPT-01", False, "REG_MULTI_SZ",
                           problem="stored as REG_MULTI_SZ, more after its end")),
            **fails(203)})
        name = self.document("show", "-5", "--json")["values"]["AdapterNodeName"]
        self.assertEqual(name, {**name, **shown_name("VTR4150-ADAPT-01", False, problem="more after its end")})

    # JSON is UTF-8 and holds a name the ANSI code page cannot: every document
    # gives it as the registry holds it, and says it is beyond the code page.
    def test_a_name_beyond_the_code_page_is_given_as_held(self):
        held = "\u0416OLE-ADAPTER-\u4e2d\U0001F600"
        build_keys({"VTR41NET4\\Parameters": {**ADAPTER_1, "AdapterNodeName": text(held)}})
        path = os.path.join(TEMP_DIR, "named.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump({"adapters": [{"adapter": "4", "AdapterNodeName": "VTR4150-ADAPT-01"}]}, f)
        name = self.document("show", "-4", "--json")["values"]["AdapterNodeName"]
        self.assertEqual((name["value"], name["stored"], name["beyondCodePage"]), (held, True, True))
        listed = self.document("list", "--json")["adapters"]
        self.assertEqual([a["values"]["AdapterNodeName"]["value"] for a in listed if a["adapter"] == "4"], [held])
        for args, code in ((["set", "-4", "AdapterNodeName=VTR4150-ADAPT-01", "--what-if", "--json"], 0),
                           (["reset", "-4", "AdapterNodeName", "--what-if", "--json"], 0),
                           (["test", windows_path(path), "--json"], 7),
                           (["apply", windows_path(path), "--what-if", "--json"], 0)):
            with self.subTest(args=args):
                doc = self.document(*args, returncode=code)
                values = doc["values"] if "values" in doc else doc["adapters"][0]["values"]
                self.assertEqual(values["AdapterNodeName"]["old"], held)
                self.assertEqual(values["AdapterNodeName"]["stored"], True)
                self.assertEqual(values["AdapterNodeName"]["beyondCodePage"], True)
        self.assertEqual(exported_values("4")["AdapterNodeName"], ("REG_SZ", held))

    def test_show_escapes_what_json_must(self):
        doc = self.document("show", "-3", "--json")
        self.assertEqual(doc["values"]["AdapterNodeName"]["value"], ESCAPED_NAME)

    def test_show_on_the_computers_own_name(self):
        name = wine("cmd", "/c", "echo %COMPUTERNAME%").stdout.decode("ascii").strip()
        self.assertTrue(name)
        self.assertDocument(["show", "-1", "--json", "--computer", name],
                            {"computer": name, "adapter": "1", "key": KEY_NAME.format("1"),
                             "values": ADAPTER_1_VALUES, **PASSES})

    def test_list(self):
        self.assertDocument(["list", "--json"], {
            "computer": None, "bind": "1", "bindError": None,
            "adapters": [{"adapter": "1", "values": ADAPTER_1_VALUES, **PASSES},
                         {"adapter": "2", "values": ADAPTER_2_VALUES, **PASSES},
                         {"adapter": "3", "values": values_doc(
                             shown(1500), shown(16), shown(2048), shown(128),
                             shown_name(ESCAPED_NAME)), **PASSES}]})

    def test_list_says_why_bind_cannot_be_read(self):
        short_bind = {"Bind": binary("\\Dev\0\0".encode("utf-16-le"), 7)}
        for linkage, code in (({}, 2), ({"VTR41NET\\Linkage": short_bind}, 13)):
            with self.subTest(code=code):
                build_keys({**linkage, "VTR41NET2\\Parameters": ADAPTER_2})
                self.assertDocument(["list", "--json"], {
                    "computer": None, "bind": None, "bindError": {"code": code, "message": str},
                    "adapters": [{"adapter": "2", "values": ADAPTER_2_VALUES, **PASSES}]})

    # The values not named are written too, each in the form a save gives it;
    # the unreadable name is replaced because the set names it. A what-if
    # tells the restart a real run would need.
    def test_set_what_if_then_set_then_again(self):
        before = exported_values("2")
        changes = ((8192, 1500, True), (16, 16, True), (4096, 4096, True), (0, 0, False),
                   ("", "", True))
        args = ["set", "-2", "MTUSize=1500", "AdapterNodeName=", "--json"]
        defaults = ("MTUSize", "BufferSize", "AdapterNodeName")
        self.assertDocument(args + ["--what-if"],
                            set_doc("2", True, True, True, changes_doc(*changes, defaults=defaults)))
        self.assertEqual(exported_values("2"), before)

        self.assertDocument(args, set_doc("2", False, True, True, changes_doc(*changes, defaults=defaults)))
        self.assertEqual(exported_values("2"), stored_five(1500, 16, 4096, 0, ""))

        unchanged = [(new, new, False) for _, new, _ in changes]
        self.assertDocument(args, set_doc("2", False, False, False, changes_doc(*unchanged)))
        self.assertEqual(exported_values("2"), stored_five(1500, 16, 4096, 0, ""))

    # A name beyond ASCII given on the command line: stored as given, and
    # reported in UTF-8.
    def test_set_a_name_beyond_ascii(self):
        name = "\u00c0\u00e9\u00ee\u00f5\u00fc-123456789A"
        self.assertEqual(len(name), 16)
        self.assertDocument(["set", "-1", "AdapterNodeName=" + name, "--json"], set_doc(
            "1", False, True, True,
            changes_doc((9000, 9000, False), (16, 16, False), (2048, 2048, False),
                        (128, 128, False), (NODE_NAME, name, True))))
        self.assertEqual(exported_values("1"), stored_five(9000, 16, 2048, 128, name))

    def test_reset(self):
        all_five = changes_doc((9000, 8192, True), (16, 32, True), (2048, 4096, True),
                               (128, 0, True), (NODE_NAME, "", True))
        self.assertDocument(["reset", "-1", "--what-if", "--json"], set_doc("1", True, True, True, all_five))
        self.assertEqual(exported_values("1"), stored_five(9000, 16, 2048, 128, NODE_NAME))

        self.assertDocument(["reset", "-1", "mtusize", "--json"], set_doc(
            "1", False, True, True,
            changes_doc((9000, 8192, True), (16, 16, False), (2048, 2048, False),
                        (128, 128, False), (NODE_NAME, NODE_NAME, False))))
        self.assertEqual(exported_values("1"), stored_five(8192, 16, 2048, 128, NODE_NAME))

        self.assertDocument(["reset", "-1", "--json"], set_doc(
            "1", False, True, True,
            changes_doc((8192, 8192, False), (16, 32, True), (2048, 4096, True),
                        (128, 0, True), (NODE_NAME, "", True))))
        self.assertEqual(exported_values("1"), stored_five(8192, 32, 4096, 0, ""))


class DesiredStateDocuments(DocumentTest):
    """test and apply of a file that leaves out a value the adapter lacks:
    apply stores its default, as a save would, and "stored" says why an old
    value equal to the new one is written."""

    def setUp(self):
        build_keys({"VTR41NET2\\Parameters": {name: data for name, data in ADAPTER_1.items()
                                               if name != "HeaderSplitSize"}})
        self.file = os.path.join(TEMP_DIR, "desired.json")
        with open(self.file, "w", encoding="utf-8") as f:
            json.dump({"adapters": [{"adapter": "2", "MTUSize": 1500}]}, f)

    def tearDown(self):
        build_keys({})

    def state_doc(self, what_if, changed, values):
        return {"computer": None, "whatIf": what_if, "inDesiredState": not changed, "changed": changed,
                "restartNeeded": changed, "adapters": [
                    {"adapter": "2", "key": KEY_NAME.format("2"), "inDesiredState": not changed,
                     "values": values}]}

    def test_absent_value_is_written_with_its_default(self):
        differs = changes_doc((9000, 1500, True), (16, 16, False), (2048, 2048, False), (0, 0, True),
                              (NODE_NAME, NODE_NAME, False), defaults=("HeaderSplitSize",))
        file_arg = windows_path(self.file)
        self.assertDocument(["test", file_arg, "--json"], self.state_doc(True, True, differs), returncode=7)
        self.assertDocument(["apply", file_arg, "--json"], self.state_doc(False, True, differs))
        self.assertEqual(exported_values("2"), stored_five(1500, 16, 2048, 0, NODE_NAME))
        held = changes_doc((1500, 1500, False), (16, 16, False), (2048, 2048, False), (0, 0, False),
                           (NODE_NAME, NODE_NAME, False))
        self.assertDocument(["apply", file_arg, "--json"], self.state_doc(False, False, held))


    # The stored BufferSize is too small for the MTU the file asks: test's
    # document tells the difference apply would make once the file names
    # BufferSize, and that apply would write nothing until then.
    def test_a_set_the_stored_values_refuse_is_a_difference(self):
        with open(self.file, "w", encoding="utf-8") as f:
            json.dump({"adapters": [{"adapter": "2", "MTUSize": 60000}]}, f)
        before = exported_values("2")
        file_arg = windows_path(self.file)
        values = changes_doc((9000, 60000, True), (16, 16, False), (2048, 2048, False), (0, 0, True),
                             (NODE_NAME, NODE_NAME, False), defaults=("HeaderSplitSize",))
        refused = {"failedCheck": {"id": 207, "message": str}, "failedChecks": [{"id": 207, "message": str}],
                   "inTheWay": [{"member": "BufferSize", "value": 2048, "type": "REG_DWORD", "inexact": None}]}
        self.assertDocument(["test", file_arg, "--json"], {
            "computer": None, "whatIf": True, "inDesiredState": False, "changed": False, "restartNeeded": False,
            "adapters": [{"adapter": "2", "key": KEY_NAME.format("2"), "inDesiredState": False, "values": values,
                          "refused": refused}]}, returncode=7)
        apply = wine(VTNETCTL, "apply", file_arg, "--json")
        self.assertEqual((apply.returncode, apply.stdout), (3, b""), apply.stderr)
        self.assertEqual(exported_values("2"), before)

    # Stored values that fail two checks: a file that changes nothing is
    # met, with a warning that names both checks and the members that set
    # them right; one that changes a value is refused, and names both.
    def test_every_check_the_stored_values_fail_is_named(self):
        build_keys({"VTR41NET2\\Parameters": five(1500, 500, 2048, 4096, NODE_NAME)})
        file_arg = windows_path(self.file)
        failed = [{"id": 204, "message": "Buffer Count parameter out of range"},
                  {"id": 206, "message": "Header Split Size out of range (must be at least 24 and < Buffer Size)"}]
        left_out = [{"member": name, "value": value, "type": "REG_DWORD", "inexact": None}
                    for name, value in (("BufferCount", 500), ("HeaderSplitSize", 4096), ("BufferSize", 2048))]
        held = changes_doc((1500, 1500, False), (500, 500, False), (2048, 2048, False), (4096, 4096, False),
                           (NODE_NAME, NODE_NAME, False))
        for command in ("test", "apply"):
            with self.subTest(command=command):
                doc = self.state_doc(command == "test", False, held)
                doc["adapters"][0]["warning"] = {"failedChecks": failed, "leftOut": left_out}
                self.assertDocument([command, file_arg, "--json"], doc)
        with open(self.file, "w", encoding="utf-8") as f:
            json.dump({"adapters": [{"adapter": "2", "MTUSize": 9000}]}, f)
        test = self.document("test", file_arg, "--json", returncode=7)
        self.assertEqual(test["adapters"][0]["refused"]["failedChecks"], failed)
        self.assertEqual(test["adapters"][0]["refused"]["failedCheck"], failed[0])
        apply = wine(VTNETCTL, "apply", file_arg)
        self.assertEqual((apply.returncode, apply.stdout), (3, b""), apply.stderr)
        lines = apply.stderr.decode("ascii").splitlines()
        self.assertEqual([line.split(": ")[2] for line in lines], [check["message"] for check in failed])


class CapturedLayout(unittest.TestCase):
    """capture's file is laid out for people, as Python's json lays out a
    document with an indent of 2: a member or an element on each line."""

    def setUp(self):
        # No control character in the names: Python's json writes a tab as \t, vtnetctl as \u0009.
        build_keys({"VTR41NET1\\Parameters": ADAPTER_1,
                    "VTR41NET3\\Parameters": five(1500, 16, 2048, 128, '"Quote"\\Back-ABCD')})

    def tearDown(self):
        build_keys({})

    def test_capture_is_indented(self):
        capture = wine(VTNETCTL, "capture")
        self.assertEqual(capture.returncode, 0, capture.stderr)
        text = capture.stdout.decode("utf-8")
        document = json.loads(text)
        self.assertEqual([entry["adapter"] for entry in document["adapters"]], ["1", "3"])
        laid_out = json.dumps(document, indent=2, ensure_ascii=False)
        self.assertEqual(text, laid_out.replace("\n", "\r\n") + "\r\n")


class EveryAdapterDocuments(DocumentTest):
    """A file for a mixed fleet: "*" names each adapter the machine has, in
    order at its place, and an adapter's own entry wins value by value. The
    same file on a machine with adapters 1 and 3 and on one with 3 alone."""

    def setUp(self):
        self.file = os.path.join(TEMP_DIR, "fleet.json")
        with open(self.file, "w", encoding="utf-8") as f:
            json.dump({"adapters": [{"adapter": "*", "MTUSize": 9000, "BufferSize": 4096},
                                    {"adapter": "1", "MTUSize": 3000}]}, f)

    def tearDown(self):
        build_keys({})

    def test_each_adapter_there_is_gets_its_merged_set(self):
        for keys, adapters in (({"VTR41NET1\Parameters": ADAPTER_1, "VTR41NET3\Parameters": ADAPTER_1}, "31"),
                               ({"VTR41NET3\Parameters": ADAPTER_1}, None)):
            with self.subTest(adapters=adapters):
                build_keys(keys)
                file_arg = windows_path(self.file)
                if adapters is None:
                    # Adapter 1 has an entry of its own, so it is needed.
                    run = wine(VTNETCTL, "apply", file_arg, "--json")
                    self.assertEqual((run.returncode, run.stdout), (4, b""), run.stderr)
                    self.assertIn(b"adapter 1 is not configured on this computer", run.stderr)
                    self.assertEqual(exported_values("3"), stored_five(9000, 16, 2048, 128, NODE_NAME))
                    continue
                document = self.document("apply", file_arg, "--json")
                self.assertEqual([entry["adapter"] for entry in document["adapters"]], list(adapters))
                self.assertEqual(exported_values("3"), stored_five(9000, 16, 4096, 128, NODE_NAME))
                self.assertEqual(exported_values("1"), stored_five(3000, 16, 4096, 128, NODE_NAME))
                self.assertTrue(self.document("test", file_arg, "--json")["inDesiredState"])


class PowerShellFile(unittest.TestCase):
    """A captured file as Windows PowerShell 5.1's ">" writes it: line by
    line with CRLF, in UTF-16LE with a byte-order mark, converted here by
    iconv. test and apply take it as they take the UTF-8 file."""

    def setUp(self):
        build_keys({"VTR41NET\\Linkage": bind("1"), "VTR41NET1\\Parameters": ADAPTER_1,
                    "VTR41NET3\\Parameters": ADAPTER_3})

    def tearDown(self):
        build_keys({})

    def file(self, name, data):
        path = os.path.join(TEMP_DIR, name)
        with open(path, "wb") as f:
            f.write(data)
        return windows_path(path)

    def test_utf16_file_is_the_utf8_file(self):
        capture = wine(VTNETCTL, "capture")
        self.assertEqual(capture.returncode, 0, capture.stderr)
        lines = "".join(line + "\r\n" for line in capture.stdout.decode("utf-8").splitlines())
        utf16 = subprocess.run(["iconv", "-f", "UTF-8", "-t", "UTF-16LE"], input=lines.encode("utf-8"),
                               capture_output=True, check=True).stdout
        utf8_file = self.file("captured.json", capture.stdout)
        utf16_file = self.file("captured-utf16.json", b"\xff\xfe" + utf16)
        self.assertIn(NODE_NAME.encode("utf-16-le"), utf16)

        build_keys({"VTR41NET\\Linkage": bind("1"), "VTR41NET1\\Parameters": five(1500, 16, 2048, 128, "x"),
                    "VTR41NET3\\Parameters": ADAPTER_3})
        for args in (["test"], ["test", "--json"], ["apply", "--what-if"]):
            with self.subTest(args=args):
                utf8_run = wine(VTNETCTL, *args, utf8_file)
                utf16_run = wine(VTNETCTL, *args, utf16_file)
                self.assertEqual(utf8_run.returncode, 7 if args[0] == "test" else 0, utf8_run.stderr)
                self.assertEqual((utf16_run.returncode, utf16_run.stdout, utf16_run.stderr),
                                 (utf8_run.returncode, utf8_run.stdout, utf8_run.stderr))
        apply = wine(VTNETCTL, "apply", utf16_file)
        self.assertEqual(apply.returncode, 0, apply.stderr)
        self.assertEqual(exported_values("1"), stored_five(9000, 16, 2048, 128, NODE_NAME))
        self.assertEqual(wine(VTNETCTL, "test", utf8_file).returncode, 0)


def on_terminal(*args):
    """Runs vtnetctl on a terminal of its own, as a user at one would, wide
    enough that no line wraps: returns its exit code and the terminal's rows
    as they end up, control sequences dropped and each row's text written
    over from its start where a carriage return says so."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 2000, 0, 0))
    with subprocess.Popen([WINE_RUN, VTNETCTL, *args], env=WINE_ENV, stdin=slave, stdout=slave,
                          stderr=slave) as process:
        os.close(slave)
        shown = b""
        while True:
            ready, _, _ = select.select([master], [], [], 120)
            if not ready:
                process.kill()
                raise RuntimeError("the terminal got nothing more in 120 s: %r" % shown)
            try:
                chunk = os.read(master, 4096)
            except OSError:  # EIO: the terminal's last writer is gone
                break
            if not chunk:
                break
            shown += chunk
    os.close(master)
    text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07", "", shown.decode("utf-8"))
    rows = []
    for line in text.split("\n"):
        row = ""
        for part in line.split("\r"):
            row = part + row[len(part):]
        rows.append(row)
    return process.returncode, rows


class Terminal(unittest.TestCase):
    """Wine's console shows what a program writes to it on the terminal in
    UTF-8: a document shows as its text, not as its bytes read in the ANSI
    code page (1252, where \u00e9 would show as \u00c3\u00a9)."""

    def setUp(self):
        build_keys({"VTR41NET1\\Parameters": ADAPTER_1})

    def tearDown(self):
        build_keys({})

    def test_a_document_shows_as_its_text(self):
        code, rows = on_terminal("show", "-1", "--json")
        self.assertEqual(code, 0, rows)
        documents = [row for row in rows if row.startswith("{")]
        self.assertEqual(len(documents), 1, rows)
        self.assertEqual(json.loads(documents[0])["values"]["AdapterNodeName"]["value"], NODE_NAME)

    def test_text_shows_as_stored(self):
        code, rows = on_terminal("show", "-1")
        self.assertEqual(code, 0, rows)
        self.assertTrue(any(row.startswith("AdapterNodeName") and '"%s"' % NODE_NAME in row for row in rows), rows)

    # On a console every line fits 80 columns, and says what the same run
    # writes redirected, where each line is whole (the document above stays
    # one row on the terminal, 2000 columns wide). The harness takes
    # standard error to a file, and tries a failed run on a terminal again,
    # so a successful report on standard output is judged: its heading names
    # the adapter's key, past the 80th column.
    def test_text_fits_80_columns(self):
        path = os.path.join(TEMP_DIR, "terminal.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump({"adapters": [{"adapter": "1", "MTUSize": 9000}]}, f)
        args = ("test", windows_path(path))
        code, rows = on_terminal(*args)
        redirected = wine(VTNETCTL, *args)
        self.assertEqual((code, redirected.returncode), (0, 0), rows)
        lines = redirected.stdout.decode("ascii").splitlines()
        self.assertTrue(any(len(line) > 79 for line in lines), lines)
        shown = [row for row in rows if row.strip()]
        self.assertTrue(all(len(row) <= 79 for row in shown), shown)
        self.assertEqual(" ".join(shown).split(), " ".join(lines).split())


class FullDisk(unittest.TestCase):
    """Standard output on /dev/full, where Wine's WriteFile fails with 112
    (ERROR_DISK_FULL): whatever the command, exit 1 and one line naming the
    code, never a success over a file cut short."""

    def setUp(self):
        build_keys({"VTR41NET1\\Parameters": ADAPTER_1})

    def tearDown(self):
        build_keys({})

    def test_output_to_a_full_disk_fails(self):
        for args in (["export", "-1"], ["show", "-1"], ["list", "--json"], ["--help"]):
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                result = subprocess.run([WINE_RUN, VTNETCTL, *args], env=WINE_ENV, stdin=subprocess.DEVNULL,
                                        stdout=full, stderr=subprocess.PIPE, timeout=120)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr.count(b"\r\n"), 1, result.stderr)
                self.assertTrue(result.stderr.startswith(b"vtnetctl: cannot write the output: error 112"),
                                result.stderr)


if __name__ == "__main__":
    try:
        unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
    finally:
        for name in os.listdir(TEMP_DIR):
            os.remove(os.path.join(TEMP_DIR, name))
        os.rmdir(TEMP_DIR)
