#!/usr/bin/env node
// vtnetctl as the DSC v3 resources Adapter and AdapterList, run under Wine
// the way the 3.2 engine runs them: the executable and the arguments from
// the manifest as process_set_delete_args makes them (whatIfArg only for
// what-if), the instance on standard input, the manifest's folder as the
// working directory, DSC_TRACE_LEVEL as the engine sets it. Every line on
// standard output is judged by DSC's stdout schemas and by the manifest's
// own instance schema; every line on standard error is read as
// log_stderr_line reads it, and must be one of its levels; the registry is
// judged by Wine's reg.exe.
//   vtnetctl_dsc.mjs WINE_RUN MANIFEST LIST_MANIFEST SCHEMA_DIR
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import assert from "node:assert/strict";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const { loadSchemas, problems } = await import(join(here, "../dsc/schemas.mjs"));

const [wineRun, manifestPath, listManifestPath, schemaDir] = process.argv.slice(2);
const manifest = JSON.parse(readFileSync(manifestPath, "utf8"));
const listManifest = JSON.parse(readFileSync(listManifestPath, "utf8"));
const schemas = loadSchemas(schemaDir);
const instanceSchema = schemas.instance(manifest);
const listSchema = schemas.instance(listManifest);
const folder = dirname(manifestPath);
const env = { ...process.env, LC_ALL: "C.UTF-8" };
const temp = mkdtempSync(join(tmpdir(), "vtnetctl-dsc."));
const SERVICES = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\";
const NAMES = ["MTUSize", "BufferCount", "BufferSize", "HeaderSplitSize", "AdapterNodeName"];

function wine(args, input = "", extraEnv = {}) {
    return spawnSync(wineRun, args, { cwd: folder, env: { ...env, ...extraEnv }, input, timeout: 120000 });
}

// ---- The registry, through Wine's reg.exe ------------------------------------

function importReg(lines) {
    const path = join(temp, "fixture.reg");
    writeFileSync(path, "\ufeff" + ["Windows Registry Editor Version 5.00", "", ...lines, "", ""].join("\r\n"), "utf16le");
    const result = wine(["reg", "import", "Z:" + path.replaceAll("/", "\\")]);
    assert.equal(result.status, 0, `reg import: ${result.stderr}`);
}

function buildKeys(adapters) {
    const lines = ["VTR41NET", ..."123456789".split("").map((n) => `VTR41NET${n}`)].map((k) => `[-${SERVICES}${k}]`);
    for (const [adapter, [mtu, count, size, split, name]] of Object.entries(adapters)) {
        lines.push(`[${SERVICES}VTR41NET${adapter}\\Parameters]`);
        for (const [value, number] of [["MTUSize", mtu], ["BufferCount", count], ["BufferSize", size], ["HeaderSplitSize", split]])
            lines.push(`"${value}"=dword:${number.toString(16).padStart(8, "0")}`);
        lines.push(`"AdapterNodeName"="${name}"`);
    }
    importReg(lines);
}

// reg query's lines for the adapter's key: name -> [type, data].
function regQuery(adapter) {
    const result = wine(["reg", "query", `${SERVICES}VTR41NET${adapter}\\Parameters`]);
    assert.equal(result.status, 0, `reg query: ${result.stderr}`);
    const values = {};
    for (const line of result.stdout.toString("latin1").split("\r\n")) {
        const match = /^ {4}(\S+) {4}(\S+) {4}(.*)$/.exec(line);
        if (match) values[match[1]] = [match[2], match[3]];
    }
    return values;
}

// ---- The resource, as the engine runs it ------------------------------------

// process_set_delete_args: strings as they are, whatIfArg only in what-if.
function processArgs(args, whatIf) {
    return args.flatMap((arg) => {
        if (typeof arg === "string") return [arg];
        assert.deepEqual(Object.keys(arg), ["whatIfArg"], `an argument the engine would give: ${JSON.stringify(arg)}`);
        return whatIf ? [arg.whatIfArg] : [];
    });
}

const LEVELS = ["error", "warn", "info", "debug", "trace"];

// log_stderr_line: a JSON object whose first level member, in the engine's
// order, gives the message; any other line would be kept as error text,
// which vtnetctl never writes.
function traces(stderr) {
    return stderr.split("\r\n").filter((line) => line !== "").map((line) => {
        const object = JSON.parse(line);
        const level = LEVELS.find((name) => name in object);
        assert.ok(level !== undefined && typeof object[level] === "string" && Object.keys(object).length === 1,
                  `a trace line: ${line}`);
        return { level, message: object[level] };
    });
}

// Runs the operation's command from the manifest with the instance, "whatIf"
// being set with the what-if argument; checks each line against the
// operation's stdout schema, and each state against the instance schema.
// Returns the exit code, the parsed lines, stderr and its trace lines.
function operation(name, instance, { of = manifest, traceLevel } = {}) {
    const whatIf = name === "whatIf";
    const command = of[whatIf ? "set" : name];
    const result = wine([command.executable + ".exe", ...processArgs(command.args, whatIf)], JSON.stringify(instance),
                        traceLevel === undefined ? {} : { DSC_TRACE_LEVEL: traceLevel });
    const lines = result.stdout.toString("utf8").split("\r\n").filter((line) => line !== "").map((line) => JSON.parse(line));
    const stdoutSchema = schemas.stdout[whatIf ? "set" : name];
    for (const line of lines) {
        assert.equal(problems(stdoutSchema, line), "", `${name} line ${JSON.stringify(line)}`);
        if (!Array.isArray(line))
            assert.equal(problems(of === manifest ? instanceSchema : listSchema, line), "", `${name} state ${JSON.stringify(line)}`);
    }
    const stderr = result.stderr.toString("utf8");
    return { status: result.status, lines, stderr, traces: traces(stderr) };
}
const list = (name, instance, options = {}) => operation(name, instance, { ...options, of: listManifest });
const withoutMetadata = ({ _metadata, ...state }) => state;

try {
    const STANDARD = [1500, 16, 2048, 128, "NODE-0123456789A"];
    // A name beyond the ANSI code page, stored by reg.exe in UTF-16: any text
    // given for it would be a stand-in, so get, export and test's state leave
    // it out, and each line still meets the instance schema.
    buildKeys({ 1: STANDARD, 2: [1500, 16, 2048, 128, "\u0416OLE-ADAPTER-001"] });
    const held = { adapter: "2", MTUSize: 1500, BufferCount: 16, BufferSize: 2048, HeaderSplitSize: 128 };
    const beyond = operation("get", { adapter: "2" });
    assert.equal(beyond.status, 0, beyond.stderr);
    assert.deepEqual(beyond.lines, [held]);
    assert.deepEqual(beyond.traces, [{ level: "warn", message: "adapter 2: AdapterNodeName is left out, since it cannot be given as stored: beyond ANSI" }]);
    const beyondExported = operation("export", {});
    assert.equal(beyondExported.status, 0, beyondExported.stderr);
    assert.deepEqual(beyondExported.lines[1], held);
    assert.equal(beyondExported.traces.length, 1, beyondExported.stderr);
    // Below warn the engine shows no warning, and none is written.
    assert.equal(operation("get", { adapter: "2" }, { traceLevel: "error" }).stderr, "");
    const beyondTest = operation("test", { adapter: "2", AdapterNodeName: "NODE-0123456789A" });
    assert.equal(beyondTest.status, 0, beyondTest.stderr);
    assert.deepEqual(beyondTest.lines, [{ ...held, _inDesiredState: false }, ["AdapterNodeName"]]);

    buildKeys({ 1: STANDARD, 2: STANDARD });
    const desired = { adapter: "2", MTUSize: 9000, BufferSize: 4096, AdapterNodeName: "VTR4150-ADAPT-02" };

    const get = operation("get", { adapter: "2" });
    assert.equal(get.status, 0, get.stderr);
    assert.deepEqual(get.lines, [{ adapter: "2", MTUSize: 1500, BufferCount: 16, BufferSize: 2048, HeaderSplitSize: 128,
                                   AdapterNodeName: "NODE-0123456789A" }]);

    const before = operation("test", desired);
    assert.equal(before.status, 0, before.stderr);
    assert.equal(before.lines[0]._inDesiredState, false);
    assert.deepEqual(before.lines[1], ["MTUSize", "BufferSize", "AdapterNodeName"]);

    const whatIf = operation("whatIf", desired);
    assert.equal(whatIf.status, 0, whatIf.stderr);
    assert.deepEqual(regQuery("2").MTUSize, ["REG_DWORD", "0x5dc"], "whatIf writes nothing");
    assert.deepEqual(whatIf.lines[0]._metadata.whatIf,
                     ["adapter 2 (HKLM\\SYSTEM\\CurrentControlSet\\Services\\VTR41NET2\\Parameters): set would write " +
                      "MTUSize 1500 -> 9000, BufferSize 2048 -> 4096, AdapterNodeName \"NODE-0123456789A\" -> \"VTR4150-ADAPT-02\""]);
    // An older engine's whatIf, unlisted now, still answers the same.
    const olderWhatIf = wine(["vtnetctl.exe", "dsc", "whatif"], JSON.stringify(desired));
    assert.deepEqual(olderWhatIf.stdout.toString("utf8").split("\r\n").filter((line) => line !== "").map((line) => JSON.parse(line)),
                     whatIf.lines);

    // The engine's own properties in an instance are passed over.
    const canonical = operation("test", { ...desired, _inDesiredState: false, _restartRequired: [], _name: "Adapter 2",
                                          _metadata: { whatIf: ["x"] }, _securityContext: "elevated" });
    assert.equal(canonical.status, 0, canonical.stderr);
    assert.deepEqual(canonical.lines, before.lines);

    const set = operation("set", desired, { traceLevel: "info" });
    assert.equal(set.status, 0, set.stderr);
    assert.deepEqual(set.lines, [withoutMetadata(whatIf.lines[0]), whatIf.lines[1]]);
    assert.deepEqual(set.traces, [{ level: "info", message: whatIf.lines[0]._metadata.whatIf[0].replace("set would write", "written:") }]);
    assert.deepEqual(set.lines[1], before.lines[1], "set writes exactly what test named");
    assert.equal(set.lines[0]._restartRequired.length, 1);
    assert.deepEqual(regQuery("2"), { MTUSize: ["REG_DWORD", "0x2328"], BufferCount: ["REG_DWORD", "0x10"],
                                      BufferSize: ["REG_DWORD", "0x1000"], HeaderSplitSize: ["REG_DWORD", "0x80"],
                                      AdapterNodeName: ["REG_SZ", "VTR4150-ADAPT-02"] });

    const after = operation("test", desired);
    assert.equal(after.lines[0]._inDesiredState, true);
    assert.deepEqual(after.lines[1], []);
    const again = operation("set", desired, { traceLevel: "trace" });
    assert.deepEqual(again.lines[1], [], "a second set writes nothing");
    assert.equal(again.lines[0]._restartRequired, undefined);
    assert.equal(again.stderr, "", "nothing written, nothing to say");

    // A failed check writes nothing: exit 3, one JSON line on stderr, nothing on stdout.
    const refused = operation("set", { adapter: "1", HeaderSplitSize: 4096 });
    assert.equal(refused.status, 3);
    assert.deepEqual(refused.lines, []);
    const errorLines = refused.stderr.split("\r\n").filter((line) => line !== "");
    assert.equal(errorLines.length, 1, refused.stderr);
    assert.match(JSON.parse(errorLines[0]).error, /^Header Split Size out of range/);
    assert.deepEqual(regQuery("1").HeaderSplitSize, ["REG_DWORD", "0x80"]);
    const wrongInput = operation("get", { adapter: "1", Speed: 1 });
    assert.equal(wrongInput.status, 2);
    assert.match(JSON.parse(wrongInput.stderr.trim()).error, /Speed/);

    // Every configured adapter, whatever the engine sends.
    const exported = operation("export", { adapter: "9" });
    assert.equal(exported.status, 0, exported.stderr);
    assert.deepEqual(exported.lines.map((line) => line.adapter), ["1", "2"]);
    assert.deepEqual(Object.keys(exported.lines[1]), ["adapter", ...NAMES]);

    // Each value's description tells what the tool accepts, as show gives it.
    const shown = wine(["vtnetctl.exe", "show", "-1", "--json"]);
    assert.equal(shown.status, 0, shown.stderr.toString());
    const properties = manifest.schema.embedded.properties;
    for (const [name, { min, max, rule }] of Object.entries(JSON.parse(shown.stdout.toString("utf8")).values)) {
        const accepted = [min !== undefined ? `${min} - ${max}` : undefined, rule].filter((part) => part !== undefined);
        assert.ok(properties[name].description.startsWith(`Accepted: ${accepted.join(", ")}`), properties[name].description);
    }
    assert.match(properties.AdapterNodeName.description, /counted in bytes of the system's ANSI code page/);

    // An adapter storing values no check accepts is read and exported as it is
    // (operation() holds each line to the instance schema), and fixed by set;
    // a desired instance the schema admits but a check refuses is still exit 3.
    const MISCONFIGURED = [70000, 200, 4096, 0, "NODE-0123456789ABCDE"];
    buildKeys({ 1: STANDARD, 3: MISCONFIGURED });
    const misconfigured = { adapter: "3", MTUSize: 70000, BufferCount: 200, BufferSize: 4096, HeaderSplitSize: 0,
                            AdapterNodeName: "NODE-0123456789ABCDE" };
    const read = operation("get", { adapter: "3" });
    assert.equal(read.status, 0, read.stderr);
    assert.deepEqual(read.lines, [misconfigured]);
    const exportedAll = operation("export", {});
    assert.equal(exportedAll.status, 0, exportedAll.stderr);
    assert.deepEqual(exportedAll.lines.map((line) => line.adapter), ["1", "3"]);
    assert.deepEqual(exportedAll.lines[1], misconfigured);

    for (const [value, message] of [[{ MTUSize: 70000 }, /^MTU Size parameter out of range/],
                                    [{ BufferCount: 200 }, /^Buffer Count parameter out of range/],
                                    [{ AdapterNodeName: "NODE-0123456789ABCDE" }, /^Adapter Node Name must be 16 characters/]]) {
        const desiredWrong = { adapter: "1", ...value };
        assert.equal(problems(instanceSchema, desiredWrong), "", "the engine passes it on");
        for (const name of ["test", "set"]) {
            const result = operation(name, desiredWrong);
            assert.equal(result.status, 3, `${name} ${JSON.stringify(desiredWrong)}: ${result.stderr}`);
            assert.deepEqual(result.lines, []);
            assert.match(JSON.parse(result.stderr.trim()).error, message);
        }
    }
    assert.deepEqual(regQuery("1"), { MTUSize: ["REG_DWORD", "0x5dc"], BufferCount: ["REG_DWORD", "0x10"],
                                      BufferSize: ["REG_DWORD", "0x800"], HeaderSplitSize: ["REG_DWORD", "0x80"],
                                      AdapterNodeName: ["REG_SZ", "NODE-0123456789A"] });

    // An instance that adapter 1's stored BufferSize keeps set from setting:
    // test is a success, not in the desired state, with the reason as the
    // engine's warning; set refuses it and writes nothing.
    const drift = { adapter: "1", MTUSize: 60000 };
    const drifting = operation("test", drift);
    assert.equal(drifting.status, 0, drifting.stderr);
    assert.equal(drifting.lines[0]._inDesiredState, false);
    assert.deepEqual(drifting.lines[1], ["MTUSize"]);
    assert.deepEqual(drifting.traces.map((trace) => trace.level), ["warn"]);
    const warning = drifting.stderr.trim().split("\r\n").map((line) => JSON.parse(line));
    assert.equal(warning.length, 1, drifting.stderr);
    assert.deepEqual(Object.keys(warning[0]), ["warn"]);
    assert.match(warning[0].warn, /^set refuses the instance as it stands\. Refused: Must select larger Buffer Size/);
    assert.match(warning[0].warn, /In the way: BufferSize 2048 \(stored\); the instance replaces it with "BufferSize": \.\.\.\.$/);
    const refusedSet = operation("set", drift);
    assert.equal(refusedSet.status, 3, refusedSet.stderr);
    assert.deepEqual(refusedSet.lines, []);
    assert.deepEqual(regQuery("1").MTUSize, ["REG_DWORD", "0x5dc"]);

    const fix = { adapter: "3", MTUSize: 9000, BufferCount: 32, AdapterNodeName: "VTR4150-ADAPT-03" };
    const unfixed = operation("test", fix);
    assert.equal(unfixed.status, 0, unfixed.stderr);
    assert.deepEqual(unfixed.lines[0], { ...misconfigured, _inDesiredState: false });
    const fixed = operation("set", fix);
    assert.equal(fixed.status, 0, fixed.stderr);
    assert.deepEqual(fixed.lines[1], ["MTUSize", "BufferCount", "AdapterNodeName"]);
    assert.deepEqual(regQuery("3"), { MTUSize: ["REG_DWORD", "0x2328"], BufferCount: ["REG_DWORD", "0x20"],
                                      BufferSize: ["REG_DWORD", "0x1000"], HeaderSplitSize: ["REG_DWORD", "0x0"],
                                      AdapterNodeName: ["REG_SZ", "VTR4150-ADAPT-03"] });

    // ---- Every adapter in one instance: Vantrel.VTR41NET/AdapterList -------
    const NINE = Object.fromEntries([..."123456789"].map((n) => [n, STANDARD]));
    buildKeys(NINE);
    const stored = (n) => ({ adapter: n, MTUSize: 1500, BufferCount: 16, BufferSize: 2048, HeaderSplitSize: 128,
                             AdapterNodeName: "NODE-0123456789A" });
    const every = list("get", { adapters: [] });
    assert.equal(every.status, 0, every.stderr);
    assert.deepEqual(every.lines, [{ adapters: [..."123456789"].map(stored) }]);
    const named = list("get", { adapters: [{ adapter: "7" }, { adapter: "2" }] });
    assert.deepEqual(named.lines, [{ adapters: [stored("7"), stored("2")] }]);
    const machine = list("export", {});
    assert.equal(machine.status, 0, machine.stderr);
    assert.deepEqual(machine.lines, every.lines, "export: one instance of the whole machine");

    // What get and export give, the instance's parser takes back.
    for (const [what, state] of [["get", every.lines[0]], ["export", machine.lines[0]]]) {
        const back = list("test", state);
        assert.equal(back.status, 0, `test of ${what}'s state: ${back.stderr}`);
        assert.equal(back.lines[0]._inDesiredState, true, what);
    }
    // The instance schema, which the engine holds an instance to before it
    // runs anything, and the tool's parser judge each list alike, at both
    // ends of each limit: admitted, get reads it; refused, get exits 2.
    const entries = (adapters) => ({ adapters: [...adapters].map((n) => ({ adapter: n })) });
    for (const [what, instance, admitted] of [
        ["\"*\" and nine adapters", entries("*123456789"), true],
        ["eleven entries", entries("*1234567891"), false],
        ["no entries", { adapters: [] }, true],
        ["adapters as integers, 1 and 9", { adapters: [{ adapter: 1 }, { adapter: 9 }] }, true],
        ["adapter 0", { adapters: [{ adapter: 0 }] }, false],
        ["adapter 10", { adapters: [{ adapter: 10 }] }, false],
        ["adapter \"0\"", entries("0"), false],
        ["\"*\" twice", entries("*2*"), false],
        ["adapter 3 as \"3\" and as 3", { adapters: [{ adapter: "3" }, { adapter: 3 }] }, false],
        ["adapter 4 twice", entries("44"), false],
        ["numbers at 0 and at the largest DWORD", { adapters: [{ adapter: "1", MTUSize: 0, BufferSize: 4294967295 }] }, true],
        ["a number below 0", { adapters: [{ adapter: "1", MTUSize: -1 }] }, false],
        ["a number beyond a DWORD", { adapters: [{ adapter: "1", MTUSize: 4294967296 }] }, false],
    ]) {
        assert.equal(problems(listSchema, instance) === "", admitted, `the instance schema on ${what}`);
        const got = list("get", instance);
        assert.equal(got.status, admitted ? 0 : 2, `get of ${what}: ${got.stderr}`);
    }

    const document = { adapters: [..."123456789"].map((n) => ({ adapter: n, MTUSize: 9000, BufferSize: 4096,
                                                                   AdapterNodeName: `VTR4150-ADAPT-0${n}` })) };
    // One adapter refused: nothing is written on any.
    const oneWrong = structuredClone(document);
    oneWrong.adapters[4].HeaderSplitSize = 4096;
    const refusedList = list("set", oneWrong);
    assert.equal(refusedList.status, 3, refusedList.stderr);
    assert.deepEqual(refusedList.lines, []);
    assert.match(refusedList.traces[0].message, /Header Split Size out of range/);
    for (const n of "123456789")
        assert.deepEqual(regQuery(n), { MTUSize: ["REG_DWORD", "0x5dc"], BufferCount: ["REG_DWORD", "0x10"],
                                        BufferSize: ["REG_DWORD", "0x800"], HeaderSplitSize: ["REG_DWORD", "0x80"],
                                        AdapterNodeName: ["REG_SZ", "NODE-0123456789A"] }, `adapter ${n} as it was`);

    const listBefore = list("test", { ...document, _name: "fleet" });
    assert.equal(listBefore.status, 0, listBefore.stderr);
    assert.equal(listBefore.lines[0]._inDesiredState, false);
    assert.deepEqual(listBefore.lines[0].adapters.map((state) => state._inDesiredState), Array(9).fill(false));
    assert.deepEqual(listBefore.lines[1], ["adapters"]);
    const listWhatIf = list("whatIf", document);
    assert.equal(listWhatIf.status, 0, listWhatIf.stderr);
    assert.equal(listWhatIf.lines[0]._metadata.whatIf.length, 9);
    assert.deepEqual(regQuery("9").MTUSize, ["REG_DWORD", "0x5dc"], "what-if writes nothing");
    const listSet = list("set", document, { traceLevel: "info" });
    assert.equal(listSet.status, 0, listSet.stderr);
    assert.deepEqual(listSet.lines, [withoutMetadata(listWhatIf.lines[0]), ["adapters"]]);
    assert.equal(listSet.lines[0]._restartRequired.length, 1);
    assert.deepEqual(listSet.traces.map((trace) => trace.level), Array(9).fill("info"));
    for (const n of "123456789")
        assert.deepEqual(regQuery(n), { MTUSize: ["REG_DWORD", "0x2328"], BufferCount: ["REG_DWORD", "0x10"],
                                        BufferSize: ["REG_DWORD", "0x1000"], HeaderSplitSize: ["REG_DWORD", "0x80"],
                                        AdapterNodeName: ["REG_SZ", `VTR4150-ADAPT-0${n}`] }, `adapter ${n} set`);
    const listAfter = list("test", document);
    assert.equal(listAfter.lines[0]._inDesiredState, true);
    assert.deepEqual(listAfter.lines[1], []);
    console.log("vtnetctl as DSC resources: every operation of both types as the engine runs it");
} finally {
    buildKeys({});
    rmSync(temp, { recursive: true, force: true });
}
