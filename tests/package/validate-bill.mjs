#!/usr/bin/env node
// Each bill of materials given, judged by CycloneDX's own library against
// its strict JSON schema of CycloneDX 1.6, the version every bill must
// declare; the errors on stderr and a non-zero exit for any bill it rejects.
//   validate-bill.mjs BILL.cdx.json...
import { readFileSync } from "node:fs";
import { Validation } from "@cyclonedx/cyclonedx-library";

const BILL_VERSION = "1.6";

let rejected = 0;
for (const path of process.argv.slice(2)) {
    const text = readFileSync(path, "utf8");
    const version = JSON.parse(text).specVersion;
    if (version !== BILL_VERSION) {
        console.error(`${path}: CycloneDX version ${version}, not ${BILL_VERSION}`);
        ++rejected;
        continue;
    }
    const errors = await new Validation.JsonStrictValidator(BILL_VERSION).validate(text);
    if (errors !== null) {
        console.error(`${path}: not a valid CycloneDX ${version} bill:\n${JSON.stringify(errors, null, 2)}`);
        ++rejected;
    }
}
process.exit(rejected === 0 ? 0 : 1);
