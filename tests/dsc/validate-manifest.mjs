#!/usr/bin/env node
// The resource manifest the build made, judged by DSC's own manifest schema,
// and held against what the tool says of itself.
//   validate-manifest.mjs MANIFEST SCHEMA_DIR VERSION
import { readFileSync } from "node:fs";
import assert from "node:assert/strict";
import { loadSchemas, problems } from "./schemas.mjs";

const [manifestPath, schemaDir, version] = process.argv.slice(2);
const manifest = JSON.parse(readFileSync(manifestPath, "utf8"));
const schemas = loadSchemas(schemaDir);

assert.equal(problems(schemas.manifest, manifest), "", "the manifest against DSC's schema");
assert.equal(manifest.type, "Vantrel.VTR41NET/Adapter");
assert.equal(manifest.version, version, "the product's one version");
for (const operation of ["get", "test", "set", "whatIf", "export"])
    assert.equal(manifest[operation].input, "stdin", `${operation} takes the instance on stdin`);
assert.equal(manifest.set.implementsPretest, true);
for (const operation of ["test", "set", "whatIf"])
    assert.equal(manifest[operation].return, "stateAndDiff", operation);
assert.deepEqual(Object.keys(manifest.exitCodes), ["0", "1", "2", "3", "4", "5", "6", "7", "8"]);

// The embedded schema compiles offline, its canonical property resolved from its own $defs.
// It admits every value a read can give, accepted or not: any DWORD, a name of
// up to 31 bytes; nothing but the adapter is required.
const instance = schemas.instance(manifest);
assert.deepEqual(manifest.schema.embedded.required, ["adapter"]);
for (const admitted of [{ adapter: "2", MTUSize: 9000, _inDesiredState: true }, { adapter: "2" },
                        { adapter: "3", MTUSize: 70000, BufferCount: 200, BufferSize: 0, HeaderSplitSize: 4294967295,
                          AdapterNodeName: "x".repeat(31) },
                        { adapter: "2", MTUSize: 100, AdapterNodeName: "x".repeat(17) }])
    assert.equal(problems(instance, admitted), "", JSON.stringify(admitted));
for (const wrong of [{}, { adapter: "0" }, { adapter: "2", Speed: 1 }, { adapter: "2", MTUSize: -1 },
                     { adapter: "2", BufferCount: 4294967296 }, { adapter: "2", BufferSize: 4096.5 },
                     { adapter: "2", HeaderSplitSize: "0" }, { adapter: "2", AdapterNodeName: "x".repeat(32) }])
    assert.ok(!instance(wrong), JSON.stringify(wrong));
console.log(`${manifestPath}: valid`);
