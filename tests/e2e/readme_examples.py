#!/usr/bin/env python3
"""The worked examples of the desired-state document (docs/desired-state.md),
taken from it and run as far as this machine allows: the Group Policy startup
script under Wine's 64-bit and 32-bit cmd, and the Ansible task's changed_when
and failed_when under ansible-core, its command run through Wine. The registry starts as the demo registry and is
judged by Wine's reg query.
Usage: readme_examples.py DOCUMENT WINE_RUN VTNETCTL_EXE [unittest arguments]"""

import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

import yaml

DOCUMENT, WINE_RUN, VTNETCTL = (os.path.abspath(arg) for arg in sys.argv[1:4])
DEMO_REGISTRY = os.path.join(os.path.dirname(__file__), "..", "..", "demo", "demo-registry.reg")
KEY_NAME = "HKLM\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET{}\\Parameters"
# Wine takes the ANSI code page from the locale: C.UTF-8 gives 1252. The
# script's own settings come from the test, never from the caller.
WINE_ENV = {k: v for k, v in os.environ.items() if k not in ("VTNETCTL", "STATE", "LOG")}
WINE_ENV["LC_ALL"] = "C.UTF-8"
TEMP_DIR = tempfile.mkdtemp(prefix="readme-examples.")

# Against the demo registry: values changed on both adapters, one kept, and
# adapter 2's absent HeaderSplitSize named, so that reg query can show all.
STATE = {"adapters": [{"adapter": "1", "MTUSize": 1500, "BufferCount": 16, "BufferSize": 4096},
                      {"adapter": "2", "MTUSize": 9000, "BufferSize": 4096, "HeaderSplitSize": 0,
                       "AdapterNodeName": "NODE-0123456789A"}]}
STATE_WRITES = "Written: 6 values on 2 adapters."
NOT_FOUND = "vtnetctl.exe not found on PATH or in Program Files: exit 9009"
EXIT_NOT_FOUND = 9009


def fenced_block(marker):
    """The fenced block right after the document's comment <!-- marker -->."""
    with open(DOCUMENT, encoding="utf-8") as f:
        match = re.search(r"^<!-- %s -->\n```\w*\n(.*?)^```$" % re.escape(marker), f.read(), re.M | re.S)
    if not match:
        raise AssertionError("%s has no fenced block after <!-- %s -->" % (DOCUMENT, marker))
    return match.group(1)


def wine(*args, env=None):
    return subprocess.run([WINE_RUN, *args], env=env or WINE_ENV, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=120)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def temp_file(name, content):
    path = os.path.join(TEMP_DIR, name)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(content)
    return path


def load_demo_registry():
    result = wine("regedit", "/S", windows_path(DEMO_REGISTRY))
    if result.returncode != 0:
        raise RuntimeError("regedit failed: %r" % result.stderr)


class DemoRegistryTest(unittest.TestCase):
    """Each test starts from the demo registry; before is what reg query
    shows of it."""

    @classmethod
    def setUpClass(cls):
        load_demo_registry()
        cls.before = stored_values()


def stored_values():
    """Adapter -> value name -> (type, data as reg query shows it), for the
    adapters STATE names, read in one cmd."""
    adapters = [entry["adapter"] for entry in STATE["adapters"]]
    line = " & ".join("reg query " + KEY_NAME.format(adapter) for adapter in adapters)
    result = wine("cmd", "/c", line)
    if result.returncode != 0:
        raise RuntimeError("reg query failed: %r" % result.stderr)
    values, adapter = {}, None
    for text in result.stdout.decode("utf-8", "replace").splitlines():
        header = re.match(r"HKEY_LOCAL_MACHINE\\.*\\VTR41NET(\d)\\Parameters$", text.strip())
        value = re.match(r"\s+(\S+)\s+(REG_\w+)\s*(.*)$", text)
        if header:
            adapter = header.group(1)
            values[adapter] = {}
        elif value and adapter:
            values[adapter][value.group(1)] = (value.group(2), value.group(3).rstrip())
    return values


def wanted_values(before):
    """What reg query shows once STATE is applied over the values before."""
    after = {adapter: dict(values) for adapter, values in before.items()}
    for entry in STATE["adapters"]:
        for name, data in entry.items():
            if name != "adapter":
                after[entry["adapter"]][name] = (
                    ("REG_SZ", data) if isinstance(data, str) else ("REG_DWORD", "0x%x" % data))
    return after


def package_folder():
    """The Program Files folder the exe's own package installs it into, by
    the machine its PE header names."""
    with open(VTNETCTL, "rb") as f:
        head = f.read(4096)
    pe = int.from_bytes(head[0x3C:0x40], "little")
    machine = int.from_bytes(head[pe + 4:pe + 6], "little")
    return {0x8664: "Program Files", 0x14C: "Program Files (x86)"}[machine]


class StartupScript(DemoRegistryTest):
    """The script as a startup script runs it on 64-bit Windows, in 64-bit
    cmd (which Wine's 32-bit cmd starts through Sysnative), and in 32-bit cmd,
    with vtnetctl where its package puts it, or nowhere; and in 64-bit cmd
    with vtnetctl only on PATH."""

    CMDS = {"64-bit cmd": ["cmd", "/c", "C:\\windows\\Sysnative\\cmd.exe", "/v:on", "/c"],
            "32-bit cmd": ["cmd", "/v:on", "/c"]}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        script = fenced_block("startup-script")
        cls.script = windows_path(temp_file("vtr41net-startup.cmd", script.replace("\n", "\r\n")))
        cls.state = temp_file("vtr41net.json", json.dumps(STATE))
        cls.log = os.path.join(TEMP_DIR, "vtr41net-state.log")
        folder = os.path.join(os.environ["WINEPREFIX"], "drive_c", package_folder(), "Vantrel")
        cls.installed = os.path.join(folder, "IP Configuration", "vtnetctl.exe")
        if os.path.exists(folder):
            raise RuntimeError("%s is there already (an installed package?): the test would replace it" % folder)

    def setUp(self):
        if os.path.exists(self.log):
            os.remove(self.log)

    def run_script(self, cmd, env=None):
        """The script's exit code, which cmd echoes (a Unix exit status keeps
        8 bits of it), and the log."""
        run_env = dict(env or WINE_ENV, STATE=windows_path(self.state), LOG=windows_path(self.log))
        result = wine(*self.CMDS[cmd], "%s & echo exit !ERRORLEVEL!" % self.script, env=run_env)
        code = re.fullmatch(rb"exit (\d+)\s*", result.stdout)
        self.assertTrue(code, result.stdout + result.stderr)
        with open(self.log, encoding="utf-8", errors="replace") as f:
            return int(code.group(1)), f.read()

    def expect_applied(self, cmd, env=None):
        code, log = self.run_script(cmd, env)
        self.assertEqual(code, 0, log)
        self.assertRegex(log, r" apply exit 0 *\n")
        self.assertIn(STATE_WRITES, log)
        self.assertEqual(stored_values(), wanted_values(self.before))

    def test_not_found_is_logged_as_such(self):
        for cmd in self.CMDS:
            with self.subTest(cmd):
                code, log = self.run_script(cmd)
                self.assertEqual(code, EXIT_NOT_FOUND, log)
                self.assertIn(NOT_FOUND, log)
                self.assertNotIn(" apply exit", log)
                os.remove(self.log)

    def test_found_where_its_package_puts_it_applies_then_writes_nothing(self):
        os.makedirs(os.path.dirname(self.installed))
        try:
            shutil.copy(VTNETCTL, self.installed)
            for cmd in self.CMDS:
                with self.subTest(cmd):
                    load_demo_registry()
                    self.expect_applied(cmd)
                    judged = wine(VTNETCTL, "test", windows_path(self.state))
                    self.assertEqual(judged.returncode, 0, judged.stdout + judged.stderr)
                    code, log = self.run_script(cmd)
                    self.assertEqual(code, 0, log)
                    self.assertTrue(log.endswith("In the desired state: nothing was written.\n"), log)
                    self.assertEqual(log.count(STATE_WRITES), 1, log)
                    os.remove(self.log)
        finally:
            shutil.rmtree(os.path.dirname(os.path.dirname(self.installed)))

    def test_found_on_path(self):
        load_demo_registry()
        self.expect_applied("64-bit cmd", dict(WINE_ENV, WINEPATH=windows_path(os.path.dirname(VTNETCTL))))


class AnsibleTask(DemoRegistryTest):
    """The document's task with its changed_when and failed_when as they stand,
    its command line run by ansible.builtin.command on this host, vtnetctl
    under Wine and the file named relative to chdir (the module splits the
    line as a Unix shell does, which would eat a Windows path's backslashes)."""

    def setUp(self):
        load_demo_registry()
        temp_file("vtr41net.json", json.dumps(STATE))
        temp_file("bad.json", '{"adapters": [{"adapter": "1", "MTUSize": "9000"}]}')

    def playbook_results(self, files, check=False):
        """Runs the task once for each file, in one play; returns the result
        each run registered, which the last task shows and the tree callback
        keeps, being the host's last result."""
        task = yaml.safe_load(fenced_block("ansible-task"))[0]
        line = task.pop("ansible.windows.win_command")
        arguments = re.fullmatch(r'"[^"]+"\s+(.*)', line, re.S).group(1)
        register = task["register"]
        tasks = []
        for name in files:
            command = "%s %s %s" % (shlex.quote(WINE_RUN), shlex.quote(VTNETCTL),
                                    re.sub(r"\S+\.json", name, arguments))
            tasks.append(dict(task, **{"ansible.builtin.command": {"cmd": command, "chdir": TEMP_DIR},
                                       "ignore_errors": True}))
            tasks.append({"ansible.builtin.set_fact": {"runs": "{{ (runs | default([])) + [%s] }}" % register}})
        tasks.append({"ansible.builtin.debug": {"var": "runs"}})
        playbook = temp_file("playbook.yml", json.dumps(
            [{"hosts": "localhost", "connection": "local", "gather_facts": False, "tasks": tasks}]))
        home = os.path.join(TEMP_DIR, "ansible-home")
        tree = os.path.join(TEMP_DIR, "ansible-tree")
        env = dict(WINE_ENV, HOME=home, ANSIBLE_HOME=home, ANSIBLE_CONFIG=temp_file("ansible.cfg", ""),
                   ANSIBLE_LOCAL_TEMP=os.path.join(home, "tmp"), ANSIBLE_REMOTE_TEMP=os.path.join(home, "remote"),
                   ANSIBLE_COLLECTIONS_PATH=os.path.join(home, "collections"),
                   ANSIBLE_RETRY_FILES_ENABLED="false", ANSIBLE_NOCOLOR="true",
                   ANSIBLE_CALLBACKS_ENABLED="ansible.builtin.tree", ANSIBLE_CALLBACK_TREE_DIR=tree,
                   ANSIBLE_PYTHON_INTERPRETER=sys.executable, ANSIBLE_LOCALHOST_WARNING="false")
        result = subprocess.run(["ansible-playbook", "-i", "localhost,", playbook] + (["--check"] if check else []),
                                env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=150)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(os.path.join(tree, "localhost"), encoding="utf-8") as f:
            return json.load(f)["runs"]

    def test_changed_then_ok_then_a_bad_file_failed_with_its_exit_code(self):
        applied, again, bad = self.playbook_results(["vtr41net.json", "vtr41net.json", "bad.json"])
        self.assertEqual((applied["rc"], applied["changed"], applied.get("failed", False)), (0, True, False), applied)
        self.assertEqual((again["rc"], again["changed"], again.get("failed", False)), (0, False, False), again)
        # failed_when itself decided, on the exit code: no template error first.
        self.assertEqual((bad["rc"], bad.get("failed"), bad.get("failed_when_result")), (2, True, True), bad)
        self.assertNotIsInstance(bad.get("changed_when_result"), str, bad)
        self.assertEqual(stored_values(), wanted_values(self.before))

    def test_check_mode_runs_test_whose_differs_is_changed_not_failed(self):
        (checked,) = self.playbook_results(["vtr41net.json"], check=True)
        self.assertEqual((checked["rc"], checked["changed"], checked.get("failed", False)), (7, True, False), checked)
        self.assertEqual(stored_values(), self.before)


if __name__ == "__main__":
    try:
        unittest.main(argv=[sys.argv[0]] + sys.argv[4:])
    finally:
        shutil.rmtree(TEMP_DIR, ignore_errors=True)
