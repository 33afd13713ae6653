#!/usr/bin/env node
// Each bill of materials given, judged by CycloneDX's own library against
// the strict JSON schema of the version the bill declares; the errors on
// stderr and a non-zero exit for any bill it rejects.
//   validate-bill.mjs BILL.cdx.json...
import { readFileSync } from "node:fs";
import { Spec, Validation } from "@cyclonedx/cyclonedx-library";

let rejected = 0;
for (const path of process.argv.slice(2)) {
    const text = readFileSync(path, "utf8");
    const version = JSON.parse(text).specVersion;
    if (!Spec.SpecVersionDict[version]) {
        console.error(`${path}: unknown CycloneDX version ${version}`);
        ++rejected;
        continue;
    }
    const errors = await new Validation.JsonStrictValidator(version).validate(text);
    if (errors !== null) {
        console.error(`${path}: not a valid CycloneDX ${version} bill:\n${JSON.stringify(errors, null, 2)}`);
        ++rejected;
    }
}
process.exit(rejected === 0 ? 0 : 1);
