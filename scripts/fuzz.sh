#!/bin/sh
# Builds the libFuzzer targets and runs them side by side, each from its seed
# corpus for the given number of seconds (20 unless told). New inputs are kept
# in build/fuzz/corpus, never among the seeds; an input that breaks a target
# is saved under build/fuzz/findings and fails the run.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-20}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

out=build/fuzz
mkdir -p "$out/findings"
pids=""
for seeds in fuzz/corpus/*/; do
    name=$(basename "$seeds")
    mkdir -p "$out/corpus/$name"
    # A target that reads no more than INPUT_MAX_BYTES says so in its source: libFuzzer makes none longer.
    max_len=$(sed -n 's/^constexpr std::size_t INPUT_MAX_BYTES = \([0-9]*\);$/\1/p' "fuzz/fuzz_$name.cpp")
    "$out/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 ${max_len:+-max_len=$max_len} \
        -artifact_prefix="$out/findings/$name-" "$out/corpus/$name" "$seeds" \
        >"$out/fuzz_$name.log" 2>&1 &
    pids="$pids $name:$!"
done

status=0
for entry in $pids; do
    name=${entry%%:*}
    if wait "${entry#*:}"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/fuzz_$name.log")
        echo "fuzz_$name: $runs executions in ${seconds}s, no finding"
    else
        tail -n 40 "$out/fuzz_$name.log"
        echo "fuzz_$name: FAILED, see $out/fuzz_$name.log and $out/findings" >&2
        status=1
    fi
done
exit $status
