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
set -eu
if [ -z "${WINEPREFIX:-}" ] || [ "$WINEPREFIX" = "$HOME/.wine" ]; then
    echo "wine-run.sh: WINEPREFIX must name a throwaway test prefix" >&2
    exit 2
fi
silent_vtnetctl_failure() {
    case $1 in
        *vtnetctl.exe) [ ! -s "$out" ] && [ ! -s "$err" ] ;;
        *) false ;;
    esac
}
# Wine reports a start that failed on standard output, so a copy of that is
# kept when it is a pipe or a file; it still reaches its reader as it comes,
# as a reader may answer it line by line. A device (a terminal, /dev/full)
# is the program's own to see.
out=$(mktemp)
err=$(mktemp)
code=$(mktemp)
trap 'rm -f "$out" "$err" "$code"' EXIT
for attempt in 1 2 3; do
    : >"$out"
    if [ -p /dev/stdout ] || [ -f /dev/stdout ]; then
        { status=0; wine "$@" 2>"$err" || status=$?; echo "$status" >"$code"; } | tee "$out"
        status=$(cat "$code")
    else
        status=0
        wine "$@" 2>"$err" || status=$?
    fi
    if [ "$status" -eq 0 ] || [ "$attempt" -eq 3 ] ||
        { [ "$status" -ne 139 ] && ! grep -q '^ShellExecuteEx failed' "$out" "$err" &&
          ! silent_vtnetctl_failure "$1"; }; then
        cat "$err" >&2
        exit "$status"
    fi
    echo "wine-run.sh: Wine could not start or end the program (status $status); trying again" >&2
done
