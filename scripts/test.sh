#!/bin/sh
# Every test: installs what is missing, builds the three presets, runs the
# host tests natively, under ASan and UBSan and under valgrind, runs each fuzz
# target briefly, then the Windows tests under Wine, for x64 and for x86, and
# the installer packages: built, signed, installed, upgraded and removed.
# At its end it says how many times Wine failed to start or end a program,
# each tried again by scripts/wine-run.sh, out of sight of the tests.
set -eu
cd "$(dirname "$0")/.."
VTNETCFG_WINE_RETRY_LOG="$PWD/build/wine-retries/$(date -u +%Y%m%dT%H%M%SZ)-$$.log"
export VTNETCFG_WINE_RETRY_LOG

./scripts/install-deps.sh

jobs=$(nproc)
# One wineserver serves every Windows test. The end-to-end scenarios run one
# at a time anyway, and a light load keeps their timing close to a user's.
wine_jobs=$(( jobs < 4 ? jobs : 4 ))
for preset in host win64 win32; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
done

echo "== host tests"
ctest --preset host -j "$jobs"

echo "== host tests under ASan and UBSan"
cmake --preset host-asan >/dev/null
cmake --build --preset host-asan -j "$jobs"
ctest --preset host-asan -j "$jobs"

echo "== host tests under valgrind memcheck"
valgrind -q --error-exitcode=1 --leak-check=full --show-leak-kinds=all \
    --errors-for-leak-kinds=all --suppressions=tests/valgrind.supp \
    build/host/tests/core_tests --gtest_brief=1

echo "== fuzz targets"
./scripts/fuzz.sh 20

. ./scripts/wine-session.sh
sum_up_wine_retries() {
    retries=0
    [ ! -f "$VTNETCFG_WINE_RETRY_LOG" ] || retries=$(wc -l <"$VTNETCFG_WINE_RETRY_LOG")
    if [ "$retries" -eq 0 ]; then
        echo "== Wine started and ended every program at its first attempt"
    else
        echo "== Wine failed to start or end a program $retries times, each tried again" \
            "(${VTNETCFG_WINE_RETRY_LOG#"$PWD/"})"
    fi
}
trap 'wine_session_end; sum_up_wine_retries' EXIT
wine_session_start
for preset in win64 win32; do
    echo "== $preset tests under Wine"
    ctest --preset "$preset" -j "$wine_jobs"
done

echo "== installer packages under Wine"
./tests/package/package-test.sh
