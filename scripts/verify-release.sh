#!/bin/sh
# Checks a release against a rebuild of the commit that it names. DIR holds
# the released files as published: vtnetcfg-<version>-source.txt, which
# scripts/release.sh writes beside the packages, and the packages. The commit
# is checked out from this clone's objects and built by its own
# scripts/release.sh at the release's time; then each released file, and
# each file packed in a package, is compared with the rebuild's, without its
# signature: osslsigncode extract-data gives an exe's or a package's
# Authenticode digest, which covers everything but the signature. A package
# is compared with what the commit's packer makes of the files in it, once
# those are shown to be the rebuild's, for the released exes are signed
# before they are packed and the rebuild's are not; its bill of materials,
# which hashes the files as packed, with the commit's bill of those files.
# Prints one line a file and exits 1 when any file differs; a released file
# that the build does not make, and one that it makes but DIR lacks, are
# named as not checked.
# Usage: scripts/verify-release.sh DIR
set -eu
[ $# = 1 ] && [ -d "$1" ] || { echo "usage: $0 DIR" >&2; exit 2; }
release=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."

fail() {
    echo "$0: $*" >&2
    exit 1
}
set -- "$release"/vtnetcfg-*-source.txt
[ $# = 1 ] && [ -f "$1" ] || fail "$release holds no single vtnetcfg-<version>-source.txt"
source_record=$1
field() {  # NAME: its value in the source record
    sed -n "s/^$1 //p" "$source_record"
}
commit=$(field commit) epoch=$(field source-date-epoch) version=$(field version)
case $commit in
    *" modified") fail "the release was built from changes never committed ($commit): no rebuild can match it" ;;
esac
git cat-file -e "$commit^{commit}" 2>/dev/null ||
    fail "commit $commit is not in this clone: fetch it (git fetch origin) and try again"

work=$(mktemp -d /tmp/vtnetcfg-verify.XXXXXX)
trap 'rm -rf "$work"' EXIT
echo "rebuilding commit $commit (version $version)"
git clone -q --shared --no-checkout . "$work/source"
git -C "$work/source" checkout -q --detach "$commit"
SOURCE_DATE_EPOCH=$epoch "$work/source/scripts/release.sh" --out "$work/rebuild" --version "$version" \
    >"$work/rebuild.log" 2>&1 || { cat "$work/rebuild.log" >&2; fail "the rebuild failed"; }

# The tools decide the bytes too: name those that differ from the release's.
grep '^package ' "$source_record" | sort >"$work/tools.release"
grep '^package ' "$work/rebuild/vtnetcfg-$version-source.txt" | sort >"$work/tools.rebuild"
diff "$work/tools.release" "$work/tools.rebuild" |
    sed -n 's/^< package /note: the release was built with /p; s/^> package /note: this rebuild used /p'

differences=0
digest() {  # FILE OUT: what the comparison covers
    rm -f "$2"
    case $1 in
        *.exe | *.msi) osslsigncode extract-data -h sha256 -in "$1" -out "$2" >/dev/null 2>&1 ;;
        *) cp "$1" "$2" ;;
    esac
}
compare() {  # LABEL RELEASED REBUILT
    rm -f "$work/signature"
    case $2 in
        *.exe | *.msi)
            signed=unsigned
            osslsigncode extract-signature -in "$2" -out "$work/signature" >/dev/null 2>&1 && signed=signed ;;
        *) signed="byte for byte" ;;
    esac
    if digest "$2" "$work/released.data" && digest "$3" "$work/rebuilt.data" &&
        cmp -s "$work/released.data" "$work/rebuilt.data"; then
        echo "$1: as rebuilt, $signed"
    else
        echo "$1: DIFFERS from the rebuild"
        differences=$((differences + 1))
    fi
}
msi_property() {  # MSI NAME
    msiinfo export "$1" Property | tr -d '\r' | sed -n "s/^$2	//p"
}
files_of() {  # FOLDER: its files' paths, sorted
    (cd "$1" && find . -type f | sed 's|^\./||' | sort)
}

compare_package() {  # NAME RELEASED REBUILT
    released_files=$work/released-$1 rebuilt_files=$work/rebuilt-$1
    msiextract -C "$released_files" "$2" >/dev/null && msiextract -C "$rebuilt_files" "$3" >/dev/null ||
        { echo "$1: DIFFERS from the rebuild (its files cannot be extracted)"; differences=$((differences + 1)); return; }
    files_of "$released_files" >"$work/released.list"
    files_of "$rebuilt_files" >"$work/rebuilt.list"
    comm -13 "$work/released.list" "$work/rebuilt.list" | sed "s|^|$1: |; s|\$|: missing from the release|"
    comm -23 "$work/released.list" "$work/rebuilt.list" | sed "s|^|$1: |; s|\$|: not made by the rebuild|"
    cmp -s "$work/released.list" "$work/rebuilt.list" || differences=$((differences + 1))
    while read -r path; do
        [ -n "$path" ] || continue
        compare "$1: $path" "$released_files/$path" "$rebuilt_files/$path"
    done <<EOF
$(comm -12 "$work/released.list" "$work/rebuilt.list")
EOF
    stage=$work/stage-$1
    mkdir "$stage"
    find "$released_files" -type f -exec cp {} "$stage/" \;
    arch=${1%.msi}
    SOURCE_DATE_EPOCH=$epoch "$work/source/package/build-msi.sh" "${arch##*-}" "$version" \
        "$(msi_property "$3" ProductName)" "$(msi_property "$3" Manufacturer)" "$stage" \
        "$work/repacked.msi" >/dev/null
    compare "$1" "$2" "$work/repacked.msi"
    # Its bill of materials hashes the files as packed, the exes signed when
    # the release is: it is compared with the commit's bill of those files.
    bill=${1%.msi}.cdx.json
    [ -f "$release/$bill" ] || return 0
    case ${arch##*-} in
        x64) preset=win64 ;;
        x86) preset=win32 ;;
    esac
    "$work/source/package/bill_of_materials.py" "${arch##*-}" "$version" "$(msi_property "$3" ProductName)" \
        "$(msi_property "$3" Manufacturer)" vtnetcfg "$stage" "$work/rebuild/work-$version/$preset" \
        "$work/rebill.cdx.json"
    compare "$bill" "$release/$bill" "$work/rebill.cdx.json"
}

# What was released is checked; what the rebuild makes beyond it is named.
checked=0
for released in "$release"/*; do
    name=${released##*/}
    rebuilt=$work/rebuild/$name
    case $name in
        *-source.txt) continue ;;
        *.cdx.json)
            [ -f "$release/${name%.cdx.json}.msi" ] || echo "$name: its package is not in $release, not checked"
            continue ;;
    esac
    [ -f "$released" ] || continue
    if [ ! -f "$rebuilt" ]; then
        echo "$name: not made by the build, not checked"
        continue
    fi
    checked=$((checked + 1))
    if [ "${name%.msi}" != "$name" ]; then
        compare_package "$name" "$released" "$rebuilt"
    else
        compare "$name" "$released" "$rebuilt"
    fi
done
for rebuilt in "$work/rebuild"/*; do
    name=${rebuilt##*/}
    [ ! -f "$rebuilt" ] || [ -e "$release/$name" ] || echo "$name: made by the build, not in $release"
done
[ "$checked" -gt 0 ] || fail "$release holds no file that the build makes"
if [ "$differences" = 0 ]; then
    echo "the release is what commit $commit builds"
else
    echo "the release is NOT what commit $commit builds: $differences difference(s)"
    exit 1
fi
