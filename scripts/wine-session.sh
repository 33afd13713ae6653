# Sourced by the scripts that run Windows code: a throwaway Wine prefix, made
# ready before anything runs in it, a persistent wineserver so each start is
# fast, and an X display (Xvfb when there is none). `wine_session_end` undoes
# it all; callers set it as their exit trap.
#
# WINE_SESSION_PREFIX names the prefix directory; without it a new temporary
# one is made and removed at the end.

wine_session_start() {
    # sh runs the exit trap on exit only: make a signal end the script too.
    trap 'exit 130' INT TERM HUP
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml="
    if [ -n "${WINE_SESSION_PREFIX:-}" ]; then
        export WINEPREFIX="$WINE_SESSION_PREFIX"
        wine_session_owns_prefix=0
    else
        WINEPREFIX=$(mktemp -d /tmp/vtnetcfg-wine.XXXXXX)
        export WINEPREFIX
        wine_session_owns_prefix=1
    fi

    if [ -z "${DISPLAY:-}" ]; then
        for n in $(seq 90 140); do
            [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
            Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
            wine_session_xvfb=$!
            export DISPLAY=":$n"
            break
        done
        for _ in $(seq 50); do
            [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break
            sleep 0.1
        done
    fi

    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        wineboot -i >/dev/null 2>&1
        wineserver -w
        wine_session_configure
    fi
    wineserver -p
    # The first program started brings up Wine's services, which would hold
    # on to that program's output pipes; start them here, on /dev/null.
    wine cmd /c exit </dev/null >/dev/null 2>&1
}

wine_session_configure() {
    # No crash dialog: a crashing test must fail, not wait for a click.
    # Managed=N: without a window manager Wine otherwise waits on every hide.
    cat > "$WINEPREFIX/vtnetcfg-setup.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
REG
    wine regedit /S "$WINEPREFIX/vtnetcfg-setup.reg" >/dev/null 2>&1
    wineserver -w
    # Debian's Wine does not find the fonts of fonts-wine by itself.
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
}

wine_session_end() {
    [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
    [ -n "${wine_session_xvfb:-}" ] && kill "$wine_session_xvfb" 2>/dev/null || true
    if [ "${wine_session_owns_prefix:-0}" = 1 ]; then
        rm -rf "$WINEPREFIX"
    fi
}
