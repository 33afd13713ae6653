#!/bin/sh
# Every test: installs what is missing, builds the three presets, runs the
# host tests natively, under ASan and UBSan and under valgrind, runs each fuzz
# target briefly, then the Windows tests under Wine, for x64 and for x86, and
# the installer packages: built, signed, installed, upgraded and removed.
set -eu
cd "$(dirname "$0")/.."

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
trap wine_session_end EXIT
wine_session_start
for preset in win64 win32; do
    echo "== $preset tests under Wine"
    ctest --preset "$preset" -j "$wine_jobs"
done

echo "== installer packages under Wine"
./tests/package/package-test.sh
