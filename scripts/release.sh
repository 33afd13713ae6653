#!/bin/sh
# Builds a release: both architectures, and for each its installer package,
# vtnetcfg-<version>-x64.msi or -x86.msi under build/release/, with its bill
# of materials beside it (vtnetcfg-<version>-x64.cdx.json, CycloneDX) and
# the third-party notices packed beside the exes. Given a key, it signs the
# exes before they are packed and then the packages; without one it says so,
# and everything stays unsigned.
# Usage: scripts/release.sh [--out DIR] [--version X.Y.Z] [SIGNING OPTIONS]
#   SIGNING OPTIONS: --cert FILE.p12 [--password-file FILE] [--timestamp URL]
#     or --pkcs11-module MODULE.so --key pkcs11:URI --cert FILE|pkcs11:URI
#        [--password-file PIN_FILE] [--timestamp URL]
# The signing options go to scripts/sign.sh, and with them the product's name
# from the build; it warns when no timestamp authority is named.
# --out puts the packages and their builds (DIR/work/<preset>,
# the exes packed in DIR/work/<arch>) elsewhere than build/release; --version
# builds another version than the project's, into a work folder of its own.
# The package test uses both.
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

# The version and the names that a build's exes were built with, from the
# header their resources include.
header_text() {  # BUILD MACRO: the macro's string
    sed -n "s/^#define $2 \"\(.*\)\"\$/\1/p" "$1/generated/version.h"
}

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
    version=$(header_text "$build" VTNETCFG_VERSION_TEXT)
    product_name=$(header_text "$build" VTNETCFG_PRODUCT_NAME_TEXT)
    manufacturer=$(header_text "$build" VTNETCFG_MANUFACTURER_TEXT)

    stage=$work/$arch
    rm -rf "$stage"
    mkdir -p "$stage"
    cp "$build/ui/vtnetcfg.exe" "$build/console/vtnetctl.exe" "$build/console/vtnetctl.dsc.resource.json" \
        "$build/console/vtnetctl.adapter-list.dsc.resource.json" \
        "$build/console/vtnetctl.desired-state.schema.json" "$stage/"
    ./package/third_party_notices.py "$product_name" "$version" "$stage" "$build" "$stage/THIRD-PARTY-NOTICES.txt"
    [ $# = 0 ] ||
        ./scripts/sign.sh "$@" --name "$product_name" "$stage/vtnetcfg.exe" "$stage/vtnetctl.exe"

    package=$out/vtnetcfg-$version-$arch.msi
    ./package/build-msi.sh "$arch" "$version" "$product_name" "$manufacturer" "$stage" "$package"
    [ $# = 0 ] || ./scripts/sign.sh "$@" --name "$product_name" "$package"
    # Of the files as packed, the exes signed.
    ./package/bill_of_materials.py "$arch" "$version" "$product_name" "$manufacturer" vtnetcfg \
        "$stage" "$build" "${package%.msi}.cdx.json"
    packages="$packages $package"
done

for package in $packages; do
    echo "made $package and ${package%.msi}.cdx.json"
done
if [ $# = 0 ]; then
    echo "UNSIGNED: no key given (--cert FILE.p12, or a token's --key pkcs11:URI):" \
        "neither the packages nor the exes in them are signed" >&2
fi
