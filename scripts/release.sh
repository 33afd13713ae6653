#!/bin/sh
# Builds a release under build/release/: both architectures, and for each its
# installer package vtnetcfg-<version>-x64.msi or -x86.msi. Given a
# certificate, it signs the exes before they are packed and then the
# packages; without one it says so, and everything stays unsigned.
# Usage: scripts/release.sh [--version X.Y.Z] [--cert FILE.p12 [--password-file FILE] [--timestamp URL]]
# --version builds another version than the project's, into a build of its
# own (the packages' upgrade test); everything after it goes to scripts/sign.sh.
set -eu
cd "$(dirname "$0")/.."

version_override=
if [ "${1:-}" = --version ]; then
    [ $# -ge 2 ] || { echo "usage: $0 [--version X.Y.Z] [SIGNING OPTIONS]" >&2; exit 2; }
    version_override=$2
    shift 2
fi

./scripts/install-deps.sh
out=build/release
work=$out/work${version_override:+-$version_override}
packages=""
for preset in win64 win32; do
    case $preset in
        win64) arch=x64 ;;
        win32) arch=x86 ;;
    esac
    build=$work/$preset
    cmake --preset "$preset" -B "$build" ${version_override:+-DVTNETCFG_VERSION=$version_override} >/dev/null
    cmake --build "$build" --target vtnetcfg vtnetctl -j "$(nproc)" >/dev/null
    # The version the exes were built with, from the header their resources include.
    version=$(sed -n 's/^#define VTNETCFG_VERSION_TEXT "\(.*\)"$/\1/p' "$build/generated/version.h")

    stage=$work/$arch
    rm -rf "$stage"
    mkdir -p "$stage"
    cp "$build/ui/vtnetcfg.exe" "$build/console/vtnetctl.exe" "$stage/"
    [ $# = 0 ] || ./scripts/sign.sh "$@" "$stage/vtnetcfg.exe" "$stage/vtnetctl.exe"

    package=$out/vtnetcfg-$version-$arch.msi
    ./package/build-msi.sh "$arch" "$version" "$stage" "$package"
    [ $# = 0 ] || ./scripts/sign.sh "$@" "$package"
    packages="$packages $package"
done

for package in $packages; do
    echo "made $package"
done
if [ $# = 0 ]; then
    echo "UNSIGNED: no certificate given (--cert FILE.p12); neither the packages nor the exes in them are signed" >&2
fi
