#!/bin/sh
# scripts/wine-run.sh against a stand-in for wine that fails as Wine does
# under load, then runs the program: whatever the retries, the reader sees
# the last attempt's output and exit status alone, and each retry's notice
# goes to the retry log. A failure of the program's own is never retried.
# Usage: wine_run_test.sh WINE_RUN
set -eu
wine_run=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# The stand-in: attempt N does what the Nth word of $WINE_ATTEMPTS says.
#   start: Wine's failed start (its message on stdout, status 1)
#   crash: the program's output, then Wine's own SIGSEGV (139)
#   silent: a status of 1 and no output at all
#   own: the program's own failure: a message on stderr, status 3
#   ok: the program's output, status 0
cat >"$work/bin/wine" <<'WINE'
#!/bin/sh
n=$(( $(cat "$WINE_COUNT") + 1 ))
echo "$n" >"$WINE_COUNT"
set -- $WINE_ATTEMPTS
shift $(( n - 1 ))
case $1 in
    start) echo "ShellExecuteEx failed: File not found."; exit 1 ;;
    crash) echo "output of attempt $n"; exit 139 ;;
    silent) exit 1 ;;
    own) echo "output of attempt $n"; echo "error of attempt $n" >&2; exit 3 ;;
    ok) echo "output of attempt $n"; echo "line two"; exit 0 ;;
esac
WINE
chmod +x "$work/bin/wine"
export PATH="$work/bin:$PATH" WINEPREFIX="$work/prefix" WINE_COUNT="$work/count"
export VTNETCFG_WINE_RETRY_LOG="$work/retries.log"

failures=0
# program | attempts | how stdout is taken | expected stdout | stderr | status | notices
check() {
    echo 0 >"$WINE_COUNT"
    : >"$VTNETCFG_WINE_RETRY_LOG"
    export WINE_ATTEMPTS="$2"
    status=0
    case $3 in
        file) "$wine_run" "$1" >"$work/out" 2>"$work/err" || status=$? ;;
        pipe) { "$wine_run" "$1" 2>"$work/err" || echo $? >"$work/status"; } | cat >"$work/out"
              [ ! -f "$work/status" ] || { status=$(cat "$work/status"); rm "$work/status"; } ;;
        socket) status=$(python3 -c 'import socket, subprocess, sys
ours, theirs = socket.socketpair()
with open(sys.argv[2], "wb") as err:
    child = subprocess.Popen([sys.argv[1], sys.argv[3]], stdout=theirs, stderr=err)
theirs.close()
with open(sys.argv[4], "wb") as out:
    while chunk := ours.recv(4096):
        out.write(chunk)
print(child.wait())' "$wine_run" "$work/err" "$1" "$work/out") ;;
    esac
    printf "$4" >"$work/want-out"
    printf "$5" >"$work/want-err"
    notices=$(grep -c "Wine could not start or end the program" "$VTNETCFG_WINE_RETRY_LOG" || true)
    if ! cmp -s "$work/out" "$work/want-out" || ! cmp -s "$work/err" "$work/want-err" ||
        [ "$status" -ne "$6" ] || [ "$notices" -ne "$7" ]; then
        echo "FAIL: $1, attempts '$2', stdout a $3: status $status (want $6), $notices notices (want $7)"
        echo "  stdout:"; sed 's/^/    /' "$work/out"
        echo "  stderr:"; sed 's/^/    /' "$work/err"
        failures=$((failures + 1))
    fi
}
for how in file pipe socket; do
    check prog.exe "ok" $how 'output of attempt 1\nline two\n' '' 0 0
    check prog.exe "start ok" $how 'output of attempt 2\nline two\n' '' 0 1
    check prog.exe "crash ok" $how 'output of attempt 2\nline two\n' '' 0 1
    check prog.exe "crash start ok" $how 'output of attempt 3\nline two\n' '' 0 2
    check prog.exe "crash crash crash" $how 'output of attempt 3\n' '' 139 2
    check prog.exe "own ok" $how 'output of attempt 1\n' 'error of attempt 1\n' 3 0
    check prog.exe "silent ok" $how '' '' 1 0
    check vtnetctl.exe "silent ok" $how 'output of attempt 2\nline two\n' '' 0 1
    check vtnetctl.exe "crash own" $how 'output of attempt 2\n' 'error of attempt 2\n' 3 1
done
[ "$failures" -eq 0 ] && echo "wine-run.sh: every case as expected"
exit "$failures"
