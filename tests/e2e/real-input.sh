#!/bin/sh
# Runs the real-input tests of the e2e driver: every "xdotool ..." line the
# driver appends to its request file is performed on the X display, then
# acknowledged ("ok" or "failed") in the file the driver watches. xdotool's
# --sync waits have no bound of their own: one that does not end within
# XDOTOOL_SECONDS is failed, so the test says which input it was instead of
# hanging. The driver's own output reaches the reader once it has ended.
# Usage: real-input.sh WINE_RUN DRIVER
set -eu
wine_run=$1
driver=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export E2E_ACK_FILE="$work/ack" E2E_REQUEST_FILE="$work/requests"
: > "$E2E_ACK_FILE"
: > "$E2E_REQUEST_FILE"
XDOTOOL_SECONDS=15  # under the driver's 20 s wait for the acknowledgement

status=0
"$wine_run" "$driver" --gtest_filter='RealInput.*' &
driver_pid=$!
tail -n +1 -s 0.05 --pid="$driver_pid" -f "$E2E_REQUEST_FILE" |
while IFS= read -r line; do
    if eval "timeout $XDOTOOL_SECONDS $line" >/dev/null; then echo ok; else echo failed; fi >> "$E2E_ACK_FILE"
done
wait "$driver_pid" || status=$?
exit "$status"
