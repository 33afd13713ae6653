#!/usr/bin/env node
// The resource manifests the build made, judged by the engine's own
// definition of a manifest (the fields resource_manifest.rs gives its
// structs, read from that file here), by DSC's published manifest schema
// where that schema knows the field, and held against what the tool says
// of itself.
//   validate-manifest.mjs SCHEMA_DIR ENGINE_RS VERSION MANIFEST...
import { readFileSync } from "node:fs";
import assert from "node:assert/strict";
import { loadSchemas, problems } from "./schemas.mjs";

const [schemaDir, engineRs, version, ...manifestPaths] = process.argv.slice(2);
const schemas = loadSchemas(schemaDir);

// ---- The engine's definition: each struct's and enum variant's fields, by
// their names in JSON (serde's rename, or rename_all = "camelCase"). --------

const camel = (name) => name.replace(/_([a-z])/g, (_, letter) => letter.toUpperCase());

function rustDefinitions(text) {
    const structs = {};   // name -> { json field name -> Rust type }
    const enums = {};     // name -> [ { json field name -> Rust type } ] of the variants with fields
    const lines = text.split("\n");
    let attributes = [];
    for (let i = 0; i < lines.length; ++i) {
        const line = lines[i].trim();
        if (line.startsWith("#[")) { attributes.push(line); continue; }
        const item = /^pub (struct|enum) (\w+) \{/.exec(line);
        // An attribute may run over lines; those before an item follow the
        // end of the one before it.
        if (!item) { if (/^}/.test(lines[i])) attributes = []; else if (attributes.length) attributes.push(line); continue; }
        const renameAll = attributes.some((a) => /rename_all = "camelCase"/.test(a));
        attributes = [];
        const variants = [];
        let fields = item[1] === "struct" ? {} : null;
        let fieldAttributes = [];
        let variantCamel = false;
        for (++i; i < lines.length && !/^}/.test(lines[i]); ++i) {
            const inner = lines[i].trim();
            if (inner.startsWith("#[")) { fieldAttributes.push(inner); continue; }
            if (inner.startsWith("///") || inner === "") continue;
            const variant = /^(\w+) \{$/.exec(inner);
            if (item[1] === "enum" && variant) {
                variantCamel = fieldAttributes.some((a) => /rename_all = "camelCase"/.test(a));
                fields = {};
                variants.push(fields);
                fieldAttributes = [];
                continue;
            }
            const field = /^(?:pub )?(\w+): (.+?),?$/.exec(inner);
            if (field && fields !== null) {
                const rename = fieldAttributes.map((a) => /rename = "([^"]+)"/.exec(a)).find((m) => m);
                const jsonName = rename ? rename[1] : (renameAll || variantCamel ? camel(field[1]) : field[1]);
                fields[jsonName] = field[2];
            }
            if (inner === "}," && item[1] === "enum") fields = null;
            fieldAttributes = [];
        }
        if (item[1] === "struct") structs[item[2]] = fields;
        else enums[item[2]] = variants;
    }
    return { structs, enums };
}

const { structs, enums } = rustDefinitions(readFileSync(engineRs, "utf8"));
const manifestFields = structs.ResourceManifest;
assert.ok(manifestFields && "whatIf" in manifestFields && "$schema" in manifestFields, "ResourceManifest read");

// The struct an Option<...> or Option<Vec<...>> names.
const named = (type) => /(\w+)>*$/.exec(type)[1];

function engineProblems(manifest) {
    const found = [];
    for (const [key, value] of Object.entries(manifest)) {
        if (!(key in manifestFields)) { found.push(`${key}: not a manifest field`); continue; }
        const method = structs[named(manifestFields[key])];
        if (!method || !/Method$/.test(named(manifestFields[key]))) continue;
        for (const [field, fieldValue] of Object.entries(value)) {
            if (!(field in method)) { found.push(`${key}.${field}: not a field of ${named(manifestFields[key])}`); continue; }
            if (field !== "args") continue;
            const kinds = enums[named(method.args)];
            for (const arg of fieldValue.filter((a) => typeof a !== "string"))
                if (!kinds.some((variant) => Object.keys(arg).every((name) => name in variant)))
                    found.push(`${key}.args ${JSON.stringify(arg)}: no ${named(method.args)}`);
        }
    }
    return found;
}

// The fields the published schema knows nothing of, taken out before it judges.
function published(manifest) {
    const copy = structuredClone(manifest);
    for (const operation of ["get", "test", "set", "export"]) {
        delete copy[operation].requireSecurityContext;
        delete copy[operation].whatIfReturns;
        copy[operation].args = copy[operation].args.filter((arg) => typeof arg === "string");
    }
    return copy;
}

// A manifest holding a field the engine does not define is caught.
assert.deepEqual(engineProblems({ type: "T", version: "1.0.0", whatIff: {}, set: { executable: "x", whatIfArgs: "y",
                                   args: [{ whatIfArg: "--what-if" }, { whatIf: "--what-if" }] } }),
                 ["whatIff: not a manifest field", "set.whatIfArgs: not a field of SetMethod",
                  'set.args {"whatIf":"--what-if"}: no SetDeleteArgKind']);

const TYPES = ["Vantrel.VTR41NET/Adapter", "Vantrel.VTR41NET/AdapterList"];
for (const [n, manifestPath] of manifestPaths.entries()) {
    const manifest = JSON.parse(readFileSync(manifestPath, "utf8"));
    assert.deepEqual(engineProblems(manifest), [], `${manifestPath} against resource_manifest.rs`);
    assert.equal(problems(schemas.manifest, published(manifest)), "", `${manifestPath} against DSC's schema`);
    assert.equal(manifest.type, TYPES[n]);
    assert.equal(manifest.version, version, "the product's one version");
    // What-if through set (3.2): no top-level whatIf, which the engine runs
    // only with a deprecation warning.
    assert.equal(manifest.whatIf, undefined);
    assert.deepEqual(manifest.set.args.filter((arg) => typeof arg !== "string"), [{ whatIfArg: "--what-if" }]);
    assert.equal(manifest.set.whatIfReturns, "stateAndDiff");
    assert.equal(manifest.set.requireSecurityContext, "elevated");
    for (const operation of ["get", "test", "export"])
        assert.equal(manifest[operation].requireSecurityContext, "current", operation);
    for (const operation of ["get", "test", "set", "export"])
        assert.equal(manifest[operation].input, "stdin", `${operation} takes the instance on stdin`);
    assert.equal(manifest.set.implementsPretest, true);
    for (const operation of ["test", "set"])
        assert.equal(manifest[operation].return, "stateAndDiff", operation);
    assert.deepEqual(Object.keys(manifest.exitCodes), ["0", "1", "2", "3", "4", "5", "6", "7", "8", "9"]);
}

const [adapter, list] = manifestPaths.map((path) => JSON.parse(readFileSync(path, "utf8")));
// The embedded schema compiles offline, its canonical property resolved from its own $defs.
// It admits every value a read can give, accepted or not: any DWORD, a name of
// up to 31 bytes; nothing but the adapter is required.
const instance = schemas.instance(adapter);
assert.deepEqual(adapter.schema.embedded.required, ["adapter"]);
const ADMITTED = [{ adapter: "2", MTUSize: 9000, _inDesiredState: true }, { adapter: "2" },
                  { adapter: "3", MTUSize: 70000, BufferCount: 200, BufferSize: 0, HeaderSplitSize: 4294967295,
                    AdapterNodeName: "x".repeat(31) },
                  { adapter: "2", MTUSize: 100, AdapterNodeName: "x".repeat(17) },
                  { adapter: "2", _metadata: { whatIf: ["adapter 2: set would write nothing"] } }];
const WRONG = [{}, { adapter: "0" }, { adapter: "2", Speed: 1 }, { adapter: "2", MTUSize: -1 },
               { adapter: "2", BufferCount: 4294967296 }, { adapter: "2", BufferSize: 4096.5 },
               { adapter: "2", HeaderSplitSize: "0" }, { adapter: "2", AdapterNodeName: "x".repeat(32) }];
for (const admitted of ADMITTED)
    assert.equal(problems(instance, admitted), "", JSON.stringify(admitted));
for (const wrong of WRONG)
    assert.ok(!instance(wrong), JSON.stringify(wrong));
// The list's instance holds the same adapters, each judged as the adapter
// type's, set's and what-if's members at the top.
const listInstance = schemas.instance(list);
for (const { _metadata, ...admitted } of ADMITTED)
    assert.equal(problems(listInstance, { adapters: [admitted], _inDesiredState: false, _metadata }), "",
                 JSON.stringify(admitted));
assert.ok(!listInstance({ adapters: [{ adapter: "2", _metadata: {} }] }), "what-if's messages are the document's");
for (const wrong of WRONG.slice(1))
    assert.ok(!listInstance({ adapters: [wrong] }), JSON.stringify(wrong));
assert.ok(!listInstance({}), "the document needs its adapters");
console.log(`${manifestPaths.join(", ")}: valid`);
