#!/bin/sh
# Runs the real-input tests of the e2e driver: every "xdotool ..." line the
# driver prints is performed on the X display, then acknowledged ("ok" or
# "failed") in the file the driver watches. xdotool's --sync waits have no
# bound of their own: one that does not end within XDOTOOL_SECONDS is failed,
# so the test says which input it was instead of hanging.
# Usage: real-input.sh WINE_RUN DRIVER
set -eu
wine_run=$1
driver=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export E2E_ACK_FILE="$work/ack"
: > "$E2E_ACK_FILE"
cr=$(printf '\r')
XDOTOOL_SECONDS=15  # under the driver's 20 s wait for the acknowledgement

{ status=0; "$wine_run" "$driver" --gtest_filter='RealInput.*' || status=$?; echo $status > "$work/status"; } |
while IFS= read -r line; do
    line=${line%"$cr"}  # the driver's text-mode output ends lines with CR LF
    case $line in
        "xdotool "*)
            if eval "timeout $XDOTOOL_SECONDS $line" >/dev/null; then echo ok; else echo failed; fi >> "$E2E_ACK_FILE" ;;
        *) printf '%s\n' "$line" ;;
    esac
done
exit "$(cat "$work/status")"
