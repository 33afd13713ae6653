#!/bin/sh
# Builds vtnetcfg.exe for x64 and runs it under Wine on the demo registry.
# Arguments go to the utility (for example -2). With no X display, it runs
# in Xvfb inside a Wine virtual desktop and saves a screenshot of the loaded
# dialog; press nothing, the run ends after the screenshot.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)

./scripts/install-deps.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target vtnetcfg -j "$(nproc)" >/dev/null

# The demo prefix is the project's own and is kept between runs; the demo
# registry is imported afresh each time.
WINE_SESSION_PREFIX="$root/build/demo-prefix"
had_display=${DISPLAY:-}
. ./scripts/wine-session.sh
trap wine_session_end EXIT
wine_session_start
wine regedit /S "$root/demo/demo-registry.reg"

exe=$(winepath -w "$root/build/win64/ui/vtnetcfg.exe")
if [ -n "$had_display" ]; then
    wine "$exe" "$@"
    exit 0
fi

# Headless: a virtual desktop draws the caption that no window manager would.
# The caption is the product's name, as the build has it.
caption=$(sed -n 's/^#define VTNETCFG_PRODUCT_NAME_TEXT "\(.*\)"$/\1/p' \
    "$root/build/win64/generated/version.h")
wine explorer /desktop=vtnetcfg,800x600 "$exe" "$@" &
app=$!
for _ in $(seq 100); do
    xdotool search --name "$caption" >/dev/null 2>&1 && break
    sleep 0.2
done
sleep 2  # let the load requests settle and the dialog paint
mkdir -p "$root/build/screenshots"
shot="$root/build/screenshots/vtnetcfg-$(date +%Y%m%d-%H%M%S).png"
import -window root -crop 800x600+0+0 "$shot"
echo "screenshot: $shot"
kill "$app" 2>/dev/null || true
