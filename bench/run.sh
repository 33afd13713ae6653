#!/bin/sh
# Benchmarks vtnetcfg.exe (x64) under Wine against the platform's floor, in a
# throwaway prefix holding bench-registry.reg. Prints the medians of ROUNDS
# rounds (15 unless given) and the size and imports of the programs, and
# keeps that report in build/bench/results.md.
#
#   bench/run.sh [ROUNDS]
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
rounds=${1:-15}

./scripts/install-deps.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j "$(nproc)" >/dev/null
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target vtnetcfg -j "$(nproc)" >/dev/null

. ./scripts/wine-session.sh
trap wine_session_end EXIT
wine_session_start
win() { winepath -w "$root/$1"; }
wine regedit /S "$(win bench/bench-registry.reg)"

out=build/bench
bin=build/win64/bench
mkdir -p "$out"
wine "$(win $bin/bench_driver.exe)" "$(win build/win64/ui/vtnetcfg.exe)" \
    "$(win $bin/minimal_dialog.exe)" "$(win $bin/minimal_apply.exe)" "$rounds" >"$out/timings.md"
{
    echo "## Run of $(date -u +%Y-%m-%d) on $(wine --version), $(nproc) cores"
    echo
    tr -d '\r' <"$out/timings.md"
    echo
    echo "| Program | Size | Target | Imports |"
    echo "|---|---|---|---|"
    for exe in build/win64/ui/vtnetcfg.exe build/win32/ui/vtnetcfg.exe \
        $bin/minimal_dialog.exe $bin/minimal_apply.exe; do
        case $exe in
            */vtnetcfg.exe) target="<= 64 KiB" ;;
            *) target="" ;;
        esac
        objdump=x86_64-w64-mingw32-objdump
        case $exe in build/win32/*) objdump=i686-w64-mingw32-objdump ;; esac
        imports=$($objdump -p "$exe" | sed -n 's/^\s*DLL Name: *//p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
        size=$(stat -c %s "$exe")
        echo "| $exe | $size bytes ($(( (size + 1023) / 1024 )) KiB) | $target | $imports |"
    done
} | tee "$out/results.md"
