// DSC's published schemas, as the engine bundles them, compiled once with
// ajv for JSON Schema 2020-12: the resource manifest, what each operation
// prints, and a manifest's embedded instance schema.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import Ajv2020 from "ajv/dist/2020.js";
import addFormats from "ajv-formats";

export function loadSchemas(schemaDir) {
    const ajv = new Ajv2020({ strict: false, allErrors: true });
    addFormats(ajv);
    const read = (name) => JSON.parse(readFileSync(join(schemaDir, name), "utf8"));
    const compile = (schema) => ajv.compile(schema);
    return {
        manifest: compile(read("resource/manifest.json")),
        stdout: Object.fromEntries(["get", "test", "set", "export"].map(
            (operation) => [operation, compile(read(`resource/stdout/${operation}.json`))])),
        instance: (manifest) => new Ajv2020({ strict: false, allErrors: true }).compile(manifest.schema.embedded),
    };
}

// The validator's verdict as a message, or "" when the value is valid.
export function problems(validate, value) {
    return validate(value) ? "" : JSON.stringify(validate.errors, null, 1);
}
