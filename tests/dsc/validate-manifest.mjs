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
const instance = schemas.instance(manifest);
assert.ok(instance({ adapter: "2", MTUSize: 9000, _inDesiredState: true }));
for (const wrong of [{}, { adapter: "0" }, { adapter: "2", MTUSize: 100 }, { adapter: "2", Speed: 1 },
                     { adapter: "2", AdapterNodeName: "x".repeat(17) }])
    assert.ok(!instance(wrong), JSON.stringify(wrong));
console.log(`${manifestPath}: valid`);
