#!/bin/sh
# Benchmarks vtnetcfg.exe and vtnetctl.exe (x64) under Wine against floors
# that do the same work and nothing else, in a throwaway prefix holding
# bench-registry.reg. ROUNDS measured rounds (61 unless given) follow one
# warm-up round. Prints the table, and keeps it in build/bench/results.md
# with the chart of the ratios, build/bench/ratios.png.
#
#   bench/run.sh [ROUNDS]
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
rounds=${1:-61}

./scripts/install-deps.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j "$(nproc)" \
    --target vtnetcfg vtnetctl minimal_dialog minimal_write minimal_read minimal_apply \
    minimal_write_unrecorded bench_driver >/dev/null
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$(nproc)" --target vtnetcfg vtnetctl >/dev/null

out=build/bench
bin=build/win64
mkdir -p "$out"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

. ./scripts/wine-session.sh
trap wine_session_end EXIT
wine_session_start
win() { winepath -w "$root/$1"; }
wine regedit /S "$(win bench/bench-registry.reg)"
start=$(date +%s)
wine "$(win $bin/bench/bench_driver.exe)" "$(win $bin/ui/vtnetcfg.exe)" "$(win $bin/console/vtnetctl.exe)" \
    "$(win $bin/bench/minimal_dialog.exe)" "$(win $bin/bench/minimal_write.exe)" \
    "$(win $bin/bench/minimal_read.exe)" "$(win $bin/bench/minimal_apply.exe)" \
    "$(win $bin/bench/minimal_write_unrecorded.exe)" "$rounds" >"$out/samples.tsv"

title="Run of $(date -u '+%Y-%m-%d %H:%M') UTC, $(wine --version), $(nproc) cores"
{
    echo "## $title"
    echo
    echo "Load average before the run $load_before, after it $(cut -d' ' -f1-3 /proc/loadavg);" \
        "the rounds took $(( $(date +%s) - start )) s."
    echo
    python3 bench/report.py "$out/samples.tsv" "$out/ratios.dat" \
        build/win64/ui/vtnetcfg.exe build/win32/ui/vtnetcfg.exe \
        build/win64/console/vtnetctl.exe build/win32/console/vtnetctl.exe
} | tee "$out/results.md"
gnuplot -e "data='$out/ratios.dat'; out='$out/ratios.png'; title='$title'" bench/chart.gp
echo "chart: $out/ratios.png"
