#!/bin/sh
# Runs a Windows program under Wine in the test prefix; refuses the user's own.
# Under load Wine now and then fails to start a program at all (its start
# reports "ShellExecuteEx failed"), or its own process dies of SIGSEGV (exit
# status 139) once the program is done; a fault of the Windows program itself
# never looks like that, as Wine reports it as the program's exit code (5 for
# an access violation). Once in a long while, under load, a run ends with a
# failure status and no output at all; vtnetctl says on standard error why it
# failed, every time, so for vtnetctl that is Wine's failure too. Those cases
# alone are tried again, twice at most; the program's own failures are never
# retried, and one that is always silent still fails on the third try.
#
# A retry never changes what the reader sees: both output streams of each
# attempt are kept back and only the last attempt's reach the reader, once
# it has ended, and the notice of each retry goes to the log that
# VTNETCFG_WINE_RETRY_LOG names (build/wine-retries.log without it), which
# the test command sums up at its end. A device as standard output (a
# terminal, /dev/full) is the program's own to see and write to.
set -eu
if [ -z "${WINEPREFIX:-}" ] || [ "$WINEPREFIX" = "$HOME/.wine" ]; then
    echo "wine-run.sh: WINEPREFIX must name a throwaway test prefix" >&2
    exit 2
fi
retry_log=${VTNETCFG_WINE_RETRY_LOG:-$(dirname "$0")/../build/wine-retries.log}
silent_vtnetctl_failure() {
    case $1 in
        *vtnetctl.exe) [ ! -s "$out" ] && [ ! -s "$err" ] ;;
        *) false ;;
    esac
}
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
# A pipe, a file or a socket (as Node.js gives its children) is kept.
kept_out=true
[ ! -c /dev/stdout ] || kept_out=false
for attempt in 1 2 3; do
    : >"$out"
    status=0
    if $kept_out; then
        wine "$@" >"$out" 2>"$err" || status=$?
    else
        wine "$@" 2>"$err" || status=$?
    fi
    if [ "$status" -eq 0 ] || [ "$attempt" -eq 3 ] ||
        { [ "$status" -ne 139 ] && ! grep -q '^ShellExecuteEx failed' "$out" "$err" &&
          ! silent_vtnetctl_failure "$1"; }; then
        cat "$out"
        cat "$err" >&2
        exit "$status"
    fi
    mkdir -p "$(dirname "$retry_log")"
    echo "$(date -u +%FT%TZ) wine-run.sh: Wine could not start or end the program (status $status); trying again: $*" \
        >>"$retry_log"
done
