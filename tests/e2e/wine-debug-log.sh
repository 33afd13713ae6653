#!/bin/sh
# Runs a test program under Wine with its Unix standard error in the file
# VTNETCFG_WINE_LOG names. Wine writes its debug channels there, for the
# program and for every process the program starts, since a child process
# inherits that stream whatever its Windows standard error is; the program
# reads the file to see what the channels it turns on show. The file is
# shown afterwards when the program fails. Without VTNETCFG_WINE_LOG (the
# listing of its tests) the stream is let go.
set -eu
log=${VTNETCFG_WINE_LOG:-/dev/null}
if [ -z "${WINEPREFIX:-}" ] || [ "$WINEPREFIX" = "$HOME/.wine" ]; then
    echo "wine-debug-log.sh: WINEPREFIX must name a throwaway test prefix" >&2
    exit 2
fi
: >"$log"
status=0
wine "$@" 2>>"$log" || status=$?
[ "$status" -eq 0 ] || grep -v ':eventlog:\|:advapi:' "$log" >&2 || true
exit "$status"
