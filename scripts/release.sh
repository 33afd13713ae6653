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
# Two releases of one commit are the same bytes, wherever and whenever they
# are built: every time in them is SOURCE_DATE_EPOCH where it is set, the
# commit's time otherwise, and each build starts from an empty folder.
# Beside the packages, vtnetcfg-<version>-source.txt names what they were
# built from, for scripts/verify-release.sh: the commit, that time, the
# version and the Debian packages of the tools that made them.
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

# The release's one time, in seconds since 1970: never 0, which antivirus
# heuristics take for a packer's, and within the PE time stamp's 32 bits.
release_time() {
    epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || true)}
    case $epoch in
        '' | 0* | *[!0-9]*) false ;;
        *) [ "$epoch" -le 4294967295 ] ;;
    esac || {
        echo "$0: no time for the release: set SOURCE_DATE_EPOCH to a time after 1970," \
            "in seconds, or build in a clone of the repository" >&2
        exit 1
    }
    echo "$epoch"
}

# The tools whose versions decide the bytes of the exes and the packages.
toolchain_packages="gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix gcc-mingw-w64-i686-posix
g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 mingw-w64-x86-64-dev
mingw-w64-i686-dev rapidjson-dev cmake wixl msitools libmsi0 libgcab-1.0-0"

# The commit built, taken before the build adds files of its own: a tree
# with changes never committed cannot be rebuilt from its commit.
source_commit() {
    commit=$(git rev-parse HEAD 2>/dev/null || echo none)
    [ -z "$(git status --porcelain 2>/dev/null)" ] || commit="$commit modified"
    echo "$commit"
}

write_source_record() {  # FILE VERSION
    {
        echo "commit $commit"
        echo "source-date-epoch $SOURCE_DATE_EPOCH"
        echo "version $2"
        for package in $toolchain_packages; do
            echo "package $package $(dpkg-query -W -f='${Version}' "$package")"
        done
    } >"$1"
}

./scripts/install-deps.sh
SOURCE_DATE_EPOCH=$(release_time)
export SOURCE_DATE_EPOCH
commit=$(source_commit)
work=$out/work${version_override:+-$version_override}
packages=""
for preset in win64 win32; do
    case $preset in
        win64) arch=x64 ;;
        win32) arch=x86 ;;
    esac
    build=$work/$preset
    rm -rf "$build"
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
write_source_record "$out/vtnetcfg-$version-source.txt" "$version"

for package in $packages; do
    echo "made $package and ${package%.msi}.cdx.json"
done
echo "made $out/vtnetcfg-$version-source.txt"
if [ $# = 0 ]; then
    echo "UNSIGNED: no key given (--cert FILE.p12, or a token's --key pkcs11:URI):" \
        "neither the packages nor the exes in them are signed" >&2
fi
