#!/usr/bin/env node
// The desired-state file's JSON Schema, as the build put it beside vtnetctl,
// judged by ajv for JSON Schema 2020-12 and held against the tool under Wine:
// it admits what capture writes and every file the desired-state document
// shows, which the tool reads too; it holds each value to the range that
// check FILE holds it to; and it refuses files the tool refuses as input
// errors (exit 2).
//   vtnetctl_file_schema.mjs WINE_RUN VTNETCTL_EXE DESIRED_STATE_DOC DEMO_REGISTRY
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, join } from "node:path";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

// ajv is a test dependency of tests/dsc, installed there.
const require = createRequire(join(dirname(fileURLToPath(import.meta.url)), "../dsc/package.json"));
const Ajv2020 = require("ajv/dist/2020.js");

const [wineRun, vtnetctl, docPath, demoRegistry] = process.argv.slice(2);
const SCHEMA_FILE = "vtnetctl.desired-state.schema.json";
const schemaPath = join(dirname(vtnetctl), SCHEMA_FILE);
// Strict: a keyword ajv does not know, or one at odds with its type, is an error in the schema.
const validate = new Ajv2020({ allErrors: true }).compile(JSON.parse(readFileSync(schemaPath, "utf8")));
const env = { ...process.env, LC_ALL: "C.UTF-8" };
const temp = mkdtempSync(join(tmpdir(), "vtnetctl-file-schema."));
const EXIT_BAD_INPUT = 2;
const EXIT_CHECK_FAILED = 3;
const EXIT_NOT_READABLE = 4;
const VERDICTS = [0, 7];  // test: in the desired state, or not

function wine(args) {
    return spawnSync(wineRun, args, { env, timeout: 120000 });
}
function windowsPath(path) {
    return "Z:" + path.replaceAll("/", "\\");
}
function importReg(path) {
    const result = wine(["reg", "import", windowsPath(path)]);
    assert.equal(result.status, 0, `reg import ${path}: ${result.stderr}`);
}
const SERVICES = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\";
function importLines(name, lines) {
    const path = join(temp, name);
    writeFileSync(path, ["REGEDIT4", "", ...lines, "", ""].join("\r\n"));
    importReg(path);
}
function schemaProblems(document) {
    return validate(document) ? "" : JSON.stringify(validate.errors, null, 1);
}
// vtnetctl test, or another command, of these bytes as a file: its exit code and what it wrote.
let files = 0;
function toolTest(text, command = "test") {
    const path = join(temp, `file${++files}.json`);
    writeFileSync(path, text);
    const result = wine([vtnetctl, command, windowsPath(path)]);
    return { status: result.status, output: `stdout: ${result.stdout}, stderr: ${result.stderr}` };
}
// Refused by the schema for a value out of its range, and by the tool as a failed check, with no registry too.
function expectRangeRefused(what, text) {
    assert.notEqual(schemaProblems(JSON.parse(text)), "", `the schema admits ${what}`);
    for (const command of ["test", "check"]) {
        const tested = toolTest(text, command);
        assert.equal(tested.status, EXIT_CHECK_FAILED, `${command} of ${what}: ${tested.output}`);
    }
}
// Admitted by the schema, and read by the tool to one of the exit codes given.
function expectAdmitted(what, text, exitCodes) {
    assert.equal(schemaProblems(JSON.parse(text)), "", what);
    const tested = toolTest(text);
    assert.ok(exitCodes.includes(tested.status), `${what}: test exit ${tested.status}, ${tested.output}`);
}

// Every ```json block of the desired-state document, as written: whole
// files, each of which must parse. Its other examples (the Intune script's
// file inside PowerShell) are in blocks of their own languages.
function documentFiles() {
    const blocks = [];
    let inCode = false, block = null;
    for (const line of readFileSync(docPath, "utf8").split("\n")) {
        if (line.startsWith("```")) {
            if (inCode && block !== null) blocks.push(block.join("\n"));
            block = !inCode && line === "```json" ? [] : null;
            inCode = !inCode;
        } else if (inCode) {
            block?.push(line);
        }
    }
    return blocks;
}

try {
    const examples = documentFiles();
    assert.ok(examples.length > 0, `${docPath} shows desired-state files`);
    const named = examples.map((text) => JSON.parse(text)["$schema"]).filter((name) => name !== undefined);
    assert.ok(named.length > 0, "an example names the schema");
    for (const name of named)
        assert.equal(basename(name.replaceAll("\\", "/")), SCHEMA_FILE, "the example names the installed file");

    // The demo registry alone: adapters 1 and 2, one value absent.
    importReg(demoRegistry);
    importLines("others.reg", "3456789".split("").map((n) => `[-${SERVICES}VTR41NET${n}]`));
    for (const [index, text] of examples.entries())
        expectAdmitted(`example ${index + 1} of ${docPath}`, text, VERDICTS);

    // Forms the document describes without showing them as a file.
    for (const [what, document, exitCodes] of [
        ["adapter as an integer", { adapters: [{ adapter: 2 }] }, VERDICTS],
        ["\"$schema\" after the adapters", { adapters: [{ adapter: "1" }], $schema: "any text" }, VERDICTS],
        ["every adapter", { adapters: [{ adapter: "*", MTUSize: 9000 }] }, VERDICTS],
        ["every adapter after one's own entry",
         { adapters: [{ adapter: "2", BufferSize: 4096 }, { adapter: "*", MTUSize: 9000 }] }, VERDICTS],
        ["all nine adapters and \"*\"",
         { adapters: "12*3456789".split("").map((n) => ({ adapter: n })) }, [EXIT_NOT_READABLE]],
    ])
        expectAdmitted(what, JSON.stringify(document), exitCodes);

    // Each value at and beyond the ends of its range, the others set so
    // that no check between values fails: ajv and check FILE, with no
    // registry, agree on each. A name's length the schema counts in
    // characters, the check in bytes of the code page, so a short name is
    // admitted and still fails its check.
    const WIDE = { BufferSize: 65536 };
    for (const [index, [member, value, others, admitted, checkExit]] of [
        ["MTUSize", 139, WIDE, false, EXIT_CHECK_FAILED], ["MTUSize", 140, WIDE, true, 0],
        ["MTUSize", 65280, WIDE, true, 0], ["MTUSize", 65281, WIDE, false, EXIT_CHECK_FAILED],
        ["BufferCount", 7, {}, false, EXIT_CHECK_FAILED], ["BufferCount", 8, {}, true, 0],
        ["BufferCount", 128, {}, true, 0], ["BufferCount", 129, {}, false, EXIT_CHECK_FAILED],
        ["BufferSize", 511, {}, false, EXIT_CHECK_FAILED], ["BufferSize", 512, {}, true, 0],
        ["BufferSize", 65536, {}, true, 0], ["BufferSize", 65537, {}, false, EXIT_CHECK_FAILED],
        ["BufferSize", 4294967295, {}, false, EXIT_CHECK_FAILED],
        ["HeaderSplitSize", 0, WIDE, true, 0], ["HeaderSplitSize", 1, WIDE, false, EXIT_CHECK_FAILED],
        ["HeaderSplitSize", 23, WIDE, false, EXIT_CHECK_FAILED], ["HeaderSplitSize", 24, WIDE, true, 0],
        ["HeaderSplitSize", 65535, WIDE, true, 0], ["HeaderSplitSize", 65536, WIDE, false, EXIT_CHECK_FAILED],
        ["AdapterNodeName", "", {}, true, 0], ["AdapterNodeName", "n".repeat(16), {}, true, 0],
        ["AdapterNodeName", "n".repeat(17), {}, false, EXIT_CHECK_FAILED],
        ["AdapterNodeName", "n".repeat(15), {}, true, EXIT_CHECK_FAILED],
    ].entries()) {
        // An adapter's own entry and "*" take turns: check judges both alike.
        const adapter = index % 2 === 0 ? "1" : "*";
        const what = `${member} ${JSON.stringify(value)} for adapter ${adapter}`;
        const document = { adapters: [{ adapter, ...others, [member]: value }] };
        assert.equal(schemaProblems(document) === "", admitted, `the schema on ${what}`);
        const checked = toolTest(JSON.stringify(document), "check");
        assert.equal(checked.status, checkExit, `check of ${what}: ${checked.output}`);
    }
    expectRangeRefused("the largest numbers and a 31-character name", JSON.stringify(
        { adapters: [{ adapter: "1", MTUSize: 4294967295, BufferCount: 0, AdapterNodeName: "n".repeat(31) }] }));
    // Its own entry over "*": the merged set is what is judged.
    expectRangeRefused("an adapter's own value out of range beside \"*\"",
                       JSON.stringify({ adapters: [{ adapter: "*", MTUSize: 9000 }, { adapter: "2", MTUSize: 70000 }] }));

    const demo = wine([vtnetctl, "capture"]);
    assert.equal(demo.status, 0, demo.stderr.toString("utf8"));
    expectAdmitted("capture of the demo registry", demo.stdout.toString("utf8"), VERDICTS);
    // Adapter 3 beside them, storing values no check accepts (a number too
    // large, a name too long) and a number as a QWORD, which no read takes.
    importLines("adapter3.reg", [`[${SERVICES}VTR41NET3\\Parameters]`, '"MTUSize"=dword:00011170',
                                 '"BufferCount"=hex(b):c8,00,00,00,00,00,00,00', '"BufferSize"=dword:00001000',
                                 '"AdapterNodeName"="NODE-0123456789ABCDEF"']);
    const stored = wine([vtnetctl, "capture"]);
    assert.equal(stored.status, 0, stored.stderr.toString("utf8"));
    const captured = stored.stdout.toString("utf8");
    assert.deepEqual(JSON.parse(captured).adapters.map((entry) => entry.adapter), ["1", "2", "3"]);
    expectRangeRefused("capture of values no check accepts", captured);

    // What the parser refuses, the schema refuses too.
    const adapter = (members) => JSON.stringify({ adapters: [{ adapter: "1", ...members }] });
    for (const [what, text] of [
        ["adapter \"0\"", adapter({ adapter: "0" })],
        ["adapter 10", adapter({ adapter: 10 })],
        ["no adapter", JSON.stringify({ adapters: [{ MTUSize: 9000 }] })],
        ["an unknown member", adapter({ MTU: 9000 })],
        ["MTUSize as a string", adapter({ MTUSize: "9000" })],
        ["a fraction", adapter({ BufferSize: 4096.5 })],
        ["a negative number", adapter({ HeaderSplitSize: -1 })],
        ["a number beyond a DWORD", adapter({ BufferCount: 4294967296 })],
        ["AdapterNodeName as a number", adapter({ AdapterNodeName: 16 })],
        ["an unknown root member", JSON.stringify({ adapters: [{ adapter: "1" }], version: 1 })],
        ["\"$schema\" as an object", JSON.stringify({ $schema: {}, adapters: [{ adapter: "1" }] })],
        ["no adapters", JSON.stringify({ $schema: SCHEMA_FILE })],
        ["adapters as an object", JSON.stringify({ adapters: { adapter: "1" } })],
        ["eleven adapters", JSON.stringify({ adapters: "123456789*1".split("").map((n) => ({ adapter: n })) })],
        ["\"*\" twice", JSON.stringify({ adapters: [{ adapter: "*" }, { adapter: "1" }, { adapter: "*" }] })],
        ["adapter 1 as \"1\" and as 1", JSON.stringify({ adapters: [{ adapter: "1" }, { adapter: 1 }] })],
        ["adapter 9 twice", JSON.stringify({ adapters: [{ adapter: 9 }, { adapter: 9 }] })],
        ["adapter 0", adapter({ adapter: 0 })],
        ["adapter \"**\"", adapter({ adapter: "**" })],
        ["adapter \"*\" with another character", adapter({ adapter: "*1" })],
        ["a root array", "[]"],
        ["an empty list, which names nothing", JSON.stringify({ adapters: [] })],
    ]) {
        assert.notEqual(schemaProblems(JSON.parse(text)), "", `the schema admits ${what}`);
        const tested = toolTest(text);
        assert.equal(tested.status, EXIT_BAD_INPUT, `test of ${what}: ${tested.output}`);
    }
    console.log(`${schemaPath}: admits a capture and ${examples.length} files of ${docPath}, ` +
                "holds each value to its range as check FILE does, refuses what the tool refuses");
} finally {
    rmSync(temp, { recursive: true, force: true });
}
