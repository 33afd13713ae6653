#!/bin/sh
# Builds a release: both architectures, and for each its installer package,
# vtnetcfg-<version>-x64.msi or -x86.msi under build/release/. Given a
# certificate, it signs the exes before they are packed and then the
# packages; without one it says so, and everything stays unsigned.
# Usage: scripts/release.sh [--out DIR] [--version X.Y.Z] [--cert FILE.p12
#        [--password-file FILE] [--timestamp URL]]
# The signing options go to scripts/sign.sh. --out puts the packages and
# their builds (DIR/work/<preset>, the exes packed in DIR/work/<arch>)
# elsewhere than build/release; --version builds another version than the
# project's, into a work folder of its own. The package test uses both.
set -eu
cd "$(dirname "$0")/.."

usage() {
    echo "usage: $0 [--out DIR] [--version X.Y.Z] [SIGNING OPTIONS OF scripts/sign.sh]" >&2
    exit 2
}
out=build/release
version_override=
while [ $# -gt 0 ]; do
    case $1 in
        --out | --version) [ $# -ge 2 ] || usage ;;
    esac
    case $1 in
        --out) out=$2; shift 2 ;;
        --version) version_override=$2; shift 2 ;;
        *) break ;;
    esac
done

./scripts/install-deps.sh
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
    cp "$build/ui/vtnetcfg.exe" "$build/console/vtnetctl.exe" "$build/console/vtnetctl.dsc.resource.json" "$stage/"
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
    echo "UNSIGNED: no certificate given (--cert FILE.p12):" \
        "neither the packages nor the exes in them are signed" >&2
fi
