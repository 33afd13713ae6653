#!/bin/sh
# Fails when an .exe under the build directory imports a DLL that Windows
# itself does not ship, such as the mingw-w64 runtime DLLs.
set -eu
objdump=$1
build_dir=$2
system_dlls="kernel32.dll user32.dll gdi32.dll advapi32.dll msvcrt.dll ws2_32.dll ntdll.dll"

exes=$(find "$build_dir" -name '*.exe' -not -path '*/CMakeFiles/*')
[ -n "$exes" ] || { echo "no .exe under $build_dir" >&2; exit 1; }
status=0
for exe in $exes; do
    for dll in $("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: *//p' | tr 'A-Z' 'a-z'); do
        case " $system_dlls " in
            *" $dll "*) ;;
            *) echo "$exe imports $dll" >&2; status=1 ;;
        esac
    done
    echo "checked $(basename "$exe")"
done
exit $status
