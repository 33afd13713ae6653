#!/bin/sh
# Runs a Windows program under Wine in the test prefix; refuses the user's own.
set -eu
if [ -z "${WINEPREFIX:-}" ] || [ "$WINEPREFIX" = "$HOME/.wine" ]; then
    echo "wine-run.sh: WINEPREFIX must name a throwaway test prefix" >&2
    exit 2
fi
exec wine "$@"
