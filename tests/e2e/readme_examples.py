#!/usr/bin/env python3
"""The worked examples of the project's documents, taken from them and run as
far as this machine allows, with nothing replaced but what an administrator
would replace: the desired-state document's Group Policy startup script under
Wine's 64-bit and 32-bit cmd, with its own STATE on \\\\fileserver\\netlogon (a
link under the prefix's dosdevices/unc) and its own LOG; its Ansible task
under ansible-core, its command line run through Wine with vtnetctl where its
package puts it; and the README's DSC resource lines, their input run as the
manifest runs each operation, their output as the README prints it. The
registry starts as the demo registry and is judged by Wine's reg query.
Usage: readme_examples.py DOCUMENT WINE_RUN VTNETCTL_EXE [unittest arguments]"""

import contextlib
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

from wine_share import wine_share

DOCUMENT, WINE_RUN, VTNETCTL = (os.path.abspath(arg) for arg in sys.argv[1:4])
DEMO_REGISTRY = os.path.join(os.path.dirname(__file__), "..", "..", "demo", "demo-registry.reg")
KEY_NAME = "HKLM\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET{}\\Parameters"
# Wine takes the ANSI code page from the locale: C.UTF-8 gives 1252. The
# script runs with its own defaults, never with settings of the caller.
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


def document_text():
    with open(DOCUMENT, encoding="utf-8") as f:
        return f.read()


def fenced_block(marker):
    """The fenced block right after the document's comment <!-- marker -->."""
    match = re.search(r"^<!-- %s -->\n```\w*\n(.*?)^```$" % re.escape(marker), document_text(), re.M | re.S)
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


def stored_values(adapters=tuple(entry["adapter"] for entry in STATE["adapters"])):
    """Adapter -> value name -> (type, data as reg query shows it), for the
    adapters given, those STATE names unless told, read in one cmd."""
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


@contextlib.contextmanager
def installed():
    """vtnetctl.exe where its package puts it, for the time of the block."""
    folder = os.path.join(os.environ["WINEPREFIX"], "drive_c", package_folder(), "Vantrel")
    if os.path.exists(folder):
        raise RuntimeError("%s is there already (an installed package?): the test would replace it" % folder)
    os.makedirs(os.path.join(folder, "IP Configuration"))
    try:
        shutil.copy(VTNETCTL, os.path.join(folder, "IP Configuration", "vtnetctl.exe"))
        yield
    finally:
        shutil.rmtree(folder)


def prefix_file(windows_name):
    """The host's path of a file on the prefix's drive C:, as the system
    finds it: each folder matched without regard to case."""
    path = os.path.join(os.environ["WINEPREFIX"], "drive_c")
    parts = windows_name.split("\\")
    assert parts[0].upper() == "C:", windows_name
    for part in parts[1:-1]:
        path = os.path.join(path, next(name for name in os.listdir(path) if name.lower() == part.lower()))
    return os.path.join(path, parts[-1])


class StartupScript(DemoRegistryTest):
    """The script as a startup script runs it on 64-bit Windows, in 64-bit
    cmd (which Wine's 32-bit cmd starts through Sysnative), and in 32-bit cmd,
    with vtnetctl where its package puts it, or nowhere; and in 64-bit cmd
    with vtnetctl only on PATH. Its STATE and LOG are its own defaults: the
    file on the share, the log in %SystemRoot%\Logs."""

    CMDS = {"64-bit cmd": ["cmd", "/c", "C:\\windows\\Sysnative\\cmd.exe", "/v:on", "/c"],
            "32-bit cmd": ["cmd", "/v:on", "/c"]}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        script = fenced_block("startup-script")
        cls.script = windows_path(temp_file("vtr41net-startup.cmd", script.replace("\n", "\r\n")))
        state = re.search(r"^if not defined STATE set STATE=\\\\(\w+)\\(\w+)\\([\w.]+)$", script, re.M)
        log = re.search(r"^if not defined LOG set LOG=%SystemRoot%(\\.+)$", script, re.M)
        if not state or not log:
            raise AssertionError("the script's default STATE on a share and LOG under %SystemRoot% are not found")
        share = os.path.join(TEMP_DIR, "share")
        os.makedirs(share)
        cls.state = os.path.join(share, state.group(3))
        with open(cls.state, "w", encoding="utf-8") as f:
            json.dump(STATE, f)
        cls.enterClassContext(wine_share(state.group(1), state.group(2), share))
        cls.log = prefix_file("C:\\windows" + log.group(1))

    def setUp(self):
        for path in (self.log, self.log + ".last"):
            if os.path.exists(path):
                os.remove(path)

    def tearDown(self):
        self.setUp()

    def run_script(self, cmd, env=None):
        """The script's exit code, which cmd echoes (a Unix exit status keeps
        8 bits of it), and the log."""
        result = wine(*self.CMDS[cmd], "%s & echo exit !ERRORLEVEL!" % self.script, env=env)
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
        with installed():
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

    def test_found_on_path(self):
        load_demo_registry()
        self.expect_applied("64-bit cmd", dict(WINE_ENV, WINEPATH=windows_path(os.path.dirname(VTNETCTL))))

    def test_a_file_missing_from_the_share_is_logged_with_exit_4_and_nothing_written(self):
        load_demo_registry()
        os.rename(self.state, self.state + ".away")
        try:
            with installed():
                code, log = self.run_script("64-bit cmd")
        finally:
            os.rename(self.state + ".away", self.state)
        self.assertEqual(code, 4, log)
        self.assertRegex(log, r" apply exit 4 *\nvtnetctl: cannot read \\\\fileserver\\netlogon\\vtr41net\.json: error 2: ")
        self.assertEqual(stored_values(), self.before)

    def test_a_key_that_does_not_open_is_logged_with_exit_4_and_nothing_written(self):
        load_demo_registry()
        removed = wine("reg", "delete", KEY_NAME.format("2"), "/f")
        self.assertEqual(removed.returncode, 0, removed.stderr)
        with installed():
            code, log = self.run_script("32-bit cmd")
        self.assertEqual(code, 4, log)
        self.assertRegex(log, r"(?s) apply exit 4 *\n.*VTR41NET2")
        self.assertEqual(stored_values(["1"]), {"1": self.before["1"]})


class AnsibleTask(DemoRegistryTest):
    """The document's task as it stands, its command line run by
    ansible.builtin.command on this host through Wine, with vtnetctl where its
    package puts it (the x86 package's folder given as the document says)
    and the file where the task names it."""

    def setUp(self):
        load_demo_registry()
        line = yaml.safe_load(fenced_block("ansible-task"))[0]["ansible.windows.win_command"]
        self.path = re.search(r'"(C:\\[^"]+\.json)"', line)
        self.assertTrue(self.path, "the task names no file in double quotes: " + line)
        self.state = prefix_file(self.path.group(1))
        self.good, self.bad = json.dumps(STATE), '{"adapters": [{"adapter": "1", "MTUSize": "9000"}]}'

    def tearDown(self):
        if os.path.exists(self.state):
            os.remove(self.state)

    def playbook_results(self, files, check=False, path=None):
        """Runs the task once with each file's content in its place, in one
        play; returns the result each run registered, which the last task
        shows and the tree callback keeps, being the host's last result.
        path: the task's file given so instead, as the document says."""
        task = yaml.safe_load(fenced_block("ansible-task"))[0]
        line = task.pop("ansible.windows.win_command")
        if path is not None:
            line = line.replace(self.path.group(0), path)
        if package_folder() != "Program Files":
            line = line.replace("C:\\Program Files\\", "C:\\%s\\" % package_folder())
        register = task["register"]
        tasks = []
        for content in files:
            tasks.append({"ansible.builtin.copy": {"content": content, "dest": self.state}, "check_mode": False})
            tasks.append(dict(task, **{"ansible.builtin.command": shlex.quote(WINE_RUN) + " " + line,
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
        with installed():
            result = subprocess.run(["ansible-playbook", "-i", "localhost,", playbook] +
                                    (["--check"] if check else []),
                                    env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=150)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(os.path.join(tree, "localhost"), encoding="utf-8") as f:
            return json.load(f)["runs"]

    def test_changed_then_ok_then_a_bad_file_failed_with_its_exit_code(self):
        applied, again, bad = self.playbook_results([self.good, self.good, self.bad])
        self.assertEqual((applied["rc"], applied["changed"], applied.get("failed", False)), (0, True, False), applied)
        self.assertEqual((again["rc"], again["changed"], again.get("failed", False)), (0, False, False), again)
        # failed_when itself decided, on the exit code: no template error first.
        self.assertEqual((bad["rc"], bad.get("failed"), bad.get("failed_when_result")), (2, True, True), bad)
        self.assertNotIsInstance(bad.get("changed_when_result"), str, bad)
        self.assertEqual(stored_values(), wanted_values(self.before))

    def test_a_share_path_in_single_quotes_reaches_the_file(self):
        path = re.search(r"`ansible.builtin.command`\s+`('\\\\[^`]+')`", document_text())
        self.assertTrue(path, "the document gives ansible.builtin.command no share path in single quotes")
        server, share, name = path.group(1).strip("'").lstrip("\\").split("\\")
        folder = os.path.join(TEMP_DIR, "ansible-share")
        os.makedirs(folder)
        self.state = os.path.join(folder, name)
        with wine_share(server, share, folder):
            (applied,) = self.playbook_results([self.good], path=path.group(1))
        self.assertEqual((applied["rc"], applied["changed"], applied.get("failed", False)), (0, True, False), applied)
        self.assertEqual(stored_values(), wanted_values(self.before))

    def test_check_mode_predicts_the_run_changed_ok_or_failed(self):
        # Adapter 1 holds MTUSize 9000; adapter 2's BufferSize, 2048, is too small for an MTUSize of 60000.
        held = '{"adapters": [{"adapter": "1", "MTUSize": 9000}]}'
        refused = '{"adapters": [{"adapter": "1", "MTUSize": 1500}, {"adapter": "2", "MTUSize": 60000}]}'
        checked, ok, failed = self.playbook_results([self.good, held, refused], check=True)
        self.assertEqual((checked["rc"], checked["changed"], checked.get("failed", False)), (0, True, False), checked)
        self.assertEqual((ok["rc"], ok["changed"], ok.get("failed", False)), (0, False, False), ok)
        self.assertEqual((failed["rc"], failed.get("failed"), failed.get("failed_when_result")), (3, True, True), failed)
        self.assertIn("adapter 2: Must select larger Buffer Size for specified MTU Size", failed["stderr"])
        self.assertEqual(stored_values(), self.before)
        (applied,) = self.playbook_results([refused])
        self.assertEqual((applied["rc"], applied.get("failed"), applied["stderr"]),
                         (3, True, failed["stderr"]), applied)
        self.assertEqual(stored_values(), self.before)


class DscResource(unittest.TestCase):
    """The README's lines for the DSC resources: each instance piped in is run
    as the manifest beside the exe runs that operation of its type, in order,
    on the demo registry, with the arguments as the engine makes them outside
    what-if, and what the README prints after it is what vtnetctl gives, in
    the names the engine wraps it in: get's state is actualState (of the
    list, the adapters it names, in order), the first line of test and set
    the state, with _inDesiredState, the second the differing or changed
    names."""

    LINE = re.compile(r"^'(\{.*\})' \| dsc resource (get|test|set) -r Vantrel\.VTR41NET/(Adapter|AdapterList)\n# (.*)$",
                      re.M)
    MANIFESTS = {"Adapter": "vtnetctl.dsc.resource.json", "AdapterList": "vtnetctl.adapter-list.dsc.resource.json"}

    def test_each_operation_prints_what_the_readme_shows(self):
        load_demo_registry()
        folder = os.path.dirname(VTNETCTL)
        manifests = {}
        for resource_type, name in self.MANIFESTS.items():
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                manifests[resource_type] = json.load(f)
        examples = self.LINE.findall(fenced_block("dsc-resource"))
        self.assertEqual([(resource_type, operation) for _, operation, resource_type, _ in examples],
                         [("Adapter", "get"), ("Adapter", "test"), ("Adapter", "set"), ("AdapterList", "get")])
        computer = wine("cmd", "/c", "echo %COMPUTERNAME%").stdout.decode().strip()
        for instance, operation, resource_type, shown in examples:
            with self.subTest(resource_type + " " + operation):
                command = manifests[resource_type][operation]
                # process_set_delete_args: whatIfArg is given only for what-if.
                args = [arg for arg in command["args"] if isinstance(arg, str)]
                result = subprocess.run([WINE_RUN, command["executable"] + ".exe", *args], cwd=folder,
                                        env=WINE_ENV, input=instance.encode(), capture_output=True, timeout=120)
                self.assertEqual(result.returncode, 0, result.stderr)
                lines = [json.loads(line) for line in result.stdout.decode().splitlines()]
                if resource_type == "AdapterList":
                    self.assertEqual([adapter["adapter"] for adapter in lines[0]["adapters"]],
                                     re.findall(r'"adapter":"(\w)"', shown))
                    continue
                if operation == "get":
                    self.assertEqual(lines, [json.loads(shown)["actualState"]])
                    continue
                state, names = lines
                members = dict(re.findall(r'"(\w+)": (\[[^\]]*\]|true|false)', shown))
                names_member = "differingProperties" if operation == "test" else "changedProperties"
                self.assertEqual(names, json.loads(members[names_member]))
                if "inDesiredState" in members:
                    self.assertEqual(state["_inDesiredState"], json.loads(members["inDesiredState"]))
                if "_restartRequired" in members:
                    shown_restart = json.loads(members["_restartRequired"].replace("<this computer>", computer))
                    self.assertEqual([{k: v.upper() for k, v in system.items()} for system in state["_restartRequired"]],
                                     shown_restart)


if __name__ == "__main__":
    try:
        unittest.main(argv=[sys.argv[0]] + sys.argv[4:])
    finally:
        shutil.rmtree(TEMP_DIR, ignore_errors=True)
