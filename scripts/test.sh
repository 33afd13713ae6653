#!/bin/sh
# Every test: installs what is missing, builds the three presets, runs the
# host tests natively and the Windows tests under Wine, for x64 and for x86.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=$(nproc)
for preset in host win64 win32; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
done

echo "== host tests"
ctest --preset host -j "$jobs"

. ./scripts/wine-session.sh
trap wine_session_end EXIT
wine_session_start
for preset in win64 win32; do
    echo "== $preset tests under Wine"
    ctest --preset "$preset" -j "$jobs"
done
