#!/bin/sh
# The installer packages, end to end. Builds a release signed from a key
# made on a throwaway SoftHSM2 token, with timestamps from an authority of its
# own on 127.0.0.1, and an unsigned one of a higher version, checks the
# packages' tables (msiinfo), every signature and timestamp (osslsigncode) and
# each bill of materials (CycloneDX's validator, and its hashes against the
# files packed), signs copies the other ways the docs show (scripts/sign.sh),
# builds the release of two clones of the tested tree and compares them byte
# for byte, checks a signed release against a rebuild with
# scripts/verify-release.sh as docs/building.md shows it, then lets
# Wine's own msiexec install the x64 package, runs what it installed,
# upgrades it, refuses the older package over the newer one and removes it,
# and installs and removes the x86 package. The driver's keys (the demo
# registry) come through every step byte for byte, and each removal leaves
# the prefix's files and registry as they were before the first install.
# Runs in the caller's Wine session (scripts/test.sh), or in one of its own.
set -eu
cd "$(dirname "$0")/../.."

product="Vantrel IP Configuration Utility"
# Its own release folder: build/release may hold a real, signed release.
release=build/package-test
e2e_driver=build/win64/tests/e2e/vtnetcfg_e2e.exe
services='HKLM\SYSTEM\CurrentControlSet\Services'
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
uninstall_x64='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
uninstall_x86='HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall'
event_source_key="SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\$product"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
expect() {  # WHAT ACTUAL EXPECTED
    [ "$2" = "$3" ] || fail "$1:
--- got
$2
--- expected
$3"
}

work=$(mktemp -d /tmp/vtnetcfg-package.XXXXXX)
own_session=0
tsa_pid=
finish() {
    if [ -n "$tsa_pid" ]; then kill "$tsa_pid" 2>/dev/null || true; fi
    rm -rf "$work"
    if [ "$own_session" = 1 ]; then wine_session_end; fi
}
trap finish EXIT

./scripts/install-deps.sh
# How the bills find the third-party components, on small builds of their own.
python3 tests/package/third_party_test.py 2>"$work/third-party.log" ||
    { cat "$work/third-party.log" >&2; fail "finding the third-party components"; }
for preset in win64 win32; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target resource_tests vtnetcfg_e2e -j "$(nproc)" >/dev/null
done
version=$(sed -n 's/^#define VTNETCFG_VERSION_TEXT "\(.*\)"$/\1/p' build/win64/generated/version.h)
higher=$(echo "$version" | awk -F. '{ print $1 "." $2 "." $3 + 1 }')

[ "${WINEPREFIX:-}" != "$HOME/.wine" ] || fail "WINEPREFIX must name a throwaway test prefix"
if [ -z "${WINEPREFIX:-}" ]; then
    . ./scripts/wine-session.sh
    own_session=1
    wine_session_start
fi
# Wine would also copy the shortcut into the desktop's menus under $HOME.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"

# ---------------------------------------------------------------------------
# The packages as files.

msi_rows() {  # MSI TABLE COLUMNS: those columns of every row, sorted
    msiinfo export "$1" "$2" | tr -d '\r' | tail -n +4 | cut -f "$3" | sort
}
msi_property() {  # MSI NAME
    msi_rows "$1" Property 1,2 | sed -n "s/^$2	//p"
}
rows() {  # A B -- C D: the rows "A<tab>B" and "C<tab>D", one a line
    row=""
    for field in "$@"; do
        if [ "$field" = -- ]; then
            printf '%s\n' "${row#?}"
            row=""
        else
            row="$row	$field"
        fi
    done
    [ -z "$row" ] || printf '%s\n' "${row#?}"
}
packed() {  # MSI: the folder its files are extracted to
    echo "$work/packed-$(basename "$1" .msi)"
}
packed_exe() {  # MSI NAME: that exe as extracted from the package
    find "$(packed "$1")" -type f -name "$2"
}

check_package() {  # MSI ARCH VERSION
    msi=$1 arch=$2 package_version=$3
    # msiextract names ProgramFilesFolder, but not its 64-bit twin.
    case $arch in
        x64) template='x64;1033' program_files=ProgramFiles64Folder component_bits=256
             packed_folder="Vantrel/IP Configuration" ;;
        x86) template='Intel;1033' program_files=ProgramFilesFolder component_bits=0
             packed_folder="Program Files/Vantrel/IP Configuration" ;;
    esac
    tables=$(msiinfo tables "$msi")
    for table in Property Directory Component Feature FeatureComponents File Media Shortcut \
        Environment Upgrade LaunchCondition InstallExecuteSequence Registry; do
        echo "$tables" | grep -qx "$table" || fail "$msi has no $table table"
    done
    summary=$(msiinfo suminfo "$msi")
    echo "$summary" | grep -qxF "Template: $template" || fail "$msi is not for $arch"
    # msiinfo calls the word count "Source": 2 is compressed and per machine
    # (a per-user package has 8 more).
    echo "$summary" | grep -qxF "Source: 2 (2)" || fail "$msi is not a per-machine package"
    expect "$msi properties" "$(for name in ProductName Manufacturer ProductVersion ALLUSERS; do
        echo "$name=$(msi_property "$msi" "$name")"; done)" "ProductName=$product
Manufacturer=Vantrel
ProductVersion=$package_version
ALLUSERS=1"
    expect "$msi directories" "$(msi_rows "$msi" Directory 1-3)" "$(rows \
        INSTALLDIR VantrelFolder "IP Configuration" -- \
        ProgramMenuFolder TARGETDIR . -- \
        "$program_files" TARGETDIR . -- \
        TARGETDIR "" SourceDir -- \
        VantrelFolder "$program_files" Vantrel | sort)"
    expect "$msi components" "$(msi_rows "$msi" Component 1,3,4,6)" "$(rows \
        Console INSTALLDIR "$component_bits" vtnetctl.exe -- \
        Dialog INSTALLDIR "$component_bits" vtnetcfg.exe)"
    expect "$msi files" "$(msi_rows "$msi" File 1-3)" "$(rows \
        vtnetcfg.exe Dialog vtnetcfg.exe -- vtnetctl.exe Console vtnetctl.exe -- \
        THIRD_PARTY_NOTICES.txt Dialog THIRD-PARTY-NOTICES.txt -- \
        vtnetctl.dsc.resource.json Console vtnetctl.dsc.resource.json -- \
        vtnetctl.adapter_list.dsc.resource.json Console vtnetctl.adapter-list.dsc.resource.json -- \
        vtnetctl.desired_state.schema.json Console vtnetctl.desired-state.schema.json | sort)"
    expect "$msi shortcut" "$(msi_rows "$msi" Shortcut 2-5,12)" "$(rows \
        ProgramMenuFolder "$product" Dialog "[#vtnetcfg.exe]" INSTALLDIR)"
    expect "$msi environment" "$(msi_rows "$msi" Environment 2-4)" "$(rows \
        "=-*PATH" "[~];[INSTALLDIR]" Console)"
    expect "$msi environment actions" \
        "$(msi_rows "$msi" InstallExecuteSequence 1 | grep EnvironmentStrings)" \
        "$(rows RemoveEnvironmentStrings -- WriteEnvironmentStrings)"
    # The package writes no registry value but its event source's, the
    # driver's least of all: the message file a REG_EXPAND_SZ (#%), the key
    # removed whole (-).
    expect "$msi registry rows" "$(msi_rows "$msi" Registry 1-6)" "$(rows \
        EventMessageFile 2 "$event_source_key" EventMessageFile "#%[#vtnetctl.exe]" Console -- \
        EventSource 2 "$event_source_key" - "" Console -- \
        TypesSupported 2 "$event_source_key" TypesSupported "#7" Console)"
    expect "$msi registry actions" \
        "$(msi_rows "$msi" InstallExecuteSequence 1 | grep RegistryValues)" \
        "$(rows RemoveRegistryValues -- WriteRegistryValues)"
    upgrade_code=$(msi_property "$msi" UpgradeCode)
    expect "$msi upgrade rows" "$(msi_rows "$msi" Upgrade 1-3,5,7)" "$(rows \
        "$upgrade_code" "" "$package_version" 1 WIX_UPGRADE_DETECTED -- \
        "$upgrade_code" "$package_version" "" 2 WIX_DOWNGRADE_DETECTED)"
    msiextract -C "$(packed "$msi")" "$msi" >/dev/null
    expect "$msi packed files" "$(find "$(packed "$msi")" -type f -printf '%P\n' | sort)" \
        "$(rows "$packed_folder/THIRD-PARTY-NOTICES.txt" -- "$packed_folder/vtnetcfg.exe" -- \
            "$packed_folder/vtnetctl.adapter-list.dsc.resource.json" -- \
            "$packed_folder/vtnetctl.desired-state.schema.json" -- \
            "$packed_folder/vtnetctl.dsc.resource.json" -- "$packed_folder/vtnetctl.exe")"
    # The bill beside the package names these files, their bytes as packed.
    tests/package/check_bill.py "${msi%.msi}.cdx.json" "$(packed "$msi")/$packed_folder" ||
        fail "the bill of materials of $msi"
}

verifies() {  # FILE [-time T]: whether its signature holds, the test certificates as the roots
    signed_file=$1
    shift
    osslsigncode verify -CAfile "$work/roots.pem" -TSA-CAfile "$work/tsa-root.pem" "$@" \
        -in "$signed_file" >"$work/verify.log" 2>&1
}
# A day and a half after signing, the signing certificates (one day) have
# expired, the timestamp authority's (30 days) has not.
after_expiry=$(( $(date +%s) + 36 * 3600 ))
# A timestamped signature holds, its timestamp verified from the authority's
# root, and still holds once the certificate has expired; one without a
# timestamp holds only until then.
check_signature() {  # FILE timestamped|untimestamped
    verifies "$1" || { cat "$work/verify.log" >&2; fail "$1: signature not accepted"; }
    grep -qx 'Signature verification: ok' "$work/verify.log" || fail "$1: no verified signature"
    if [ "$2" = timestamped ]; then
        grep -qx 'Timestamp Server Signature verification: ok' "$work/verify.log" ||
            { cat "$work/verify.log" >&2; fail "$1: no verified timestamp"; }
        verifies "$1" -time "$after_expiry" ||
            { cat "$work/verify.log" >&2; fail "$1: its signature ends with the certificate"; }
    else
        grep -qx 'Timestamp is not available' "$work/verify.log" || fail "$1: a timestamp after all"
        ! verifies "$1" -time "$after_expiry" || fail "$1: verifies after the certificate expired"
    fi
}
check_signatures() {  # MSI signed|unsigned: the package and the exes packed in it
    for file in "$1" "$(packed_exe "$1" vtnetcfg.exe)" "$(packed_exe "$1" vtnetctl.exe)"; do
        if [ "$2" = signed ]; then
            check_signature "$file" timestamped
        elif verifies "$file"; then
            fail "$file: unsigned, yet its signature verifies"
        fi
    done
}

# The signed vtnetcfg.exe still is the exe that the checks of the build
# accept: the signature is all that signing added, the exe without it keeps
# to the size limit, and its resources read back as the build's do.
check_signed_exe() {  # MSI PRESET
    exe=$(packed_exe "$1" vtnetcfg.exe)
    rm -f "$work/unsigned.exe"
    osslsigncode remove-signature -in "$exe" -out "$work/unsigned.exe" >/dev/null
    cmp "$work/unsigned.exe" "$release/work/$2/ui/vtnetcfg.exe" ||
        fail "signing changed $exe beyond its signature"
    ctest --test-dir "$release/work/$2" -R '^vtnetcfg_at_most_64_kib$' --no-tests=error \
        --output-on-failure >"$work/size.log" || { cat "$work/size.log" >&2; fail "size of $exe"; }
    VTNETCFG_EXE_UNDER_TEST="$exe" ./scripts/wine-run.sh "build/$2/tests/win32/resource_tests.exe" \
        --gtest_brief=1 || fail "resources of the signed $exe"
}

. tests/package/signing-keys.sh
signing_token "vtnetcfg test" 01
token="pkcs11:token=vtnetcfg%20test;id=%01"
cp "$work/token.pem" "$work/token-cert.pem"
signing_file
timestamp_authority

echo "== packages: version $version signed from a token and timestamped, version $higher unsigned"
rm -f "$release"/*.msi "$release"/*.cdx.json
./scripts/release.sh --out "$release" --pkcs11-module "$softhsm_module" --key "$token;type=private" \
    --cert "$token;type=cert" --password-file "$work/pin" --timestamp "$tsa_url" \
    >"$work/signed.log" 2>&1 || { cat "$work/signed.log" >&2; fail "the signed release"; }
! grep -q UNSIGNED "$work/signed.log" || fail "the signed release says it is unsigned"
! grep -q WARNING "$work/signed.log" || { cat "$work/signed.log" >&2; fail "the signed release warns"; }
./scripts/release.sh --out "$release" --version "$higher" \
    >"$work/unsigned.log" 2>&1 || { cat "$work/unsigned.log" >&2; fail "the unsigned release"; }
grep -q '^UNSIGNED: ' "$work/unsigned.log" || fail "the unsigned release does not say so"

for arch in x64 x86; do
    for package_version in "$version" "$higher"; do
        check_package "$release/vtnetcfg-$package_version-$arch.msi" "$arch" "$package_version"
    done
done
msi_x64=$release/vtnetcfg-$version-x64.msi
msi_x86=$release/vtnetcfg-$version-x86.msi
higher_x64=$release/vtnetcfg-$higher-x64.msi
all_packages="$msi_x64 $msi_x86 $higher_x64 $release/vtnetcfg-$higher-x86.msi"
# One UpgradeCode for every package; a ProductCode of its own for each.
distinct() {  # PROPERTY: how many values it has across the packages
    for msi in $all_packages; do msi_property "$msi" "$1"; done | sort -u | wc -l
}
echo "== bills of materials: CycloneDX's own validator"
for msi in $all_packages; do echo "${msi%.msi}.cdx.json"; done | xargs node tests/package/validate-bill.mjs ||
    fail "a bill of materials that CycloneDX rejects"
expect "UpgradeCodes" "$(distinct UpgradeCode)" 1
expect "ProductCodes" "$(distinct ProductCode)" 4
# And a package code of its own for each version and architecture.
package_code() {  # MSI: its summary information's revision number
    msiinfo suminfo "$1" | sed -n 's/^Revision number (UUID): //p'
}
expect "package codes" "$(for msi in $all_packages; do package_code "$msi"; done | sort -u | wc -l)" 4

echo "== signatures"
check_signatures "$msi_x64" signed
check_signatures "$msi_x86" signed
check_signatures "$higher_x64" unsigned
check_signed_exe "$msi_x64" win64
check_signed_exe "$msi_x86" win32

# Signs copies of the unsigned exe and package with scripts/sign.sh, run in a
# folder of its own that holds the files the docs' examples name, and checks
# their signatures; a signing without a timestamp warns that it will not
# outlast the certificate.
sign_copies() {  # NAME timestamped|untimestamped OPTION...
    folder=$work/$1 expected=$2 msi_name=$(basename "$higher_x64")
    shift 2
    mkdir "$folder"
    cp "$higher_x64" "$(packed_exe "$higher_x64" vtnetctl.exe)" "$folder/"
    cp "$work/cert.p12" "$folder/signing.p12"
    cp "$work/password" "$folder/signing.pass"
    cp "$work/pin" "$folder/token.pin"
    (cd "$folder" && "$OLDPWD/scripts/sign.sh" --name "$product" "$@" "$msi_name" vtnetctl.exe) \
        >"$work/sign.log" 2>&1 || { cat "$work/sign.log" >&2; fail "$folder: sign.sh"; }
    if [ "$expected" = timestamped ]; then
        ! grep -q WARNING "$work/sign.log" || fail "$folder: warns though timestamped"
    else
        grep -q '^WARNING: .*stop verifying when the certificate expires' "$work/sign.log" ||
            fail "$folder: no warning that the signatures end with the certificate"
    fi
    for signed in "$folder/$msi_name" "$folder/vtnetctl.exe"; do
        check_signature "$signed" "$expected"
    done
}
# The signing options of docs/building.md's release line after <!-- MARKER -->,
# as written but for the timestamp authority's address and the module, this
# machine's: for the YubiKey, SoftHSM2's in place of Yubico's, with a token of
# the YubiKey's name, its key and certificate where slot 9c's are.
sign_as_documented() {  # NAME MARKER
    copies=$1
    awk -v marker="<!-- $2 -->" '$0 == marker { found = 1; next }
        found && /^\.\/scripts\/release\.sh / { line = 1 }
        line { text = text " " $0; if (!/\\$/) exit } END { print text }' docs/building.md |
        sed 's/\\//g; s/^ *\.\/scripts\/release\.sh//' >"$work/options"
    [ -n "$(tr -d ' ' <"$work/options")" ] ||
        fail "docs/building.md has no release line after <!-- $2 -->"
    eval "set -- $(cat "$work/options")"
    previous=
    for option do
        shift
        case $previous in
            --timestamp) set -- "$@" "$tsa_url" ;;
            --pkcs11-module) set -- "$@" "$softhsm_module" ;;
            *) set -- "$@" "$option" ;;
        esac
        previous=$option
    done
    sign_copies "$copies" timestamped "$@"
}

echo "== the other signing routes"
signing_token "YubiKey PIV #12345678" 02
sign_as_documented docs-pkcs12 "signing with a PKCS#12 file"
sign_as_documented docs-token "signing with a token"
sign_copies token-key-certificate-file untimestamped --pkcs11-module "$softhsm_module" \
    --key "$token;type=private" --cert "$work/token-cert.pem" --password-file "$work/pin"
# A timestamp authority that does not answer (nothing listens on port 1)
# fails the signing and leaves the file as it was: never signed without.
cp "$higher_x64" "$work/untimestamped.msi"
! ./scripts/sign.sh --name "$product" --cert "$work/cert.p12" --password-file "$work/password" \
    --timestamp http://127.0.0.1:1/ "$work/untimestamped.msi" >"$work/sign.log" 2>&1 ||
    fail "signed though the timestamp authority did not answer"
cmp -s "$higher_x64" "$work/untimestamped.msi" || fail "a failed timestamp changed the package"

# ---------------------------------------------------------------------------
# The same commit, the same bytes: two clones of what is tested, in folders
# of different names and depths, released one after the other in different
# time zones; then a signed release checked against a rebuild, as
# docs/building.md shows it.

fresh_clone() {  # DIR: a clone of HEAD, with the working tree's changes committed on top
    git clone -q --no-hardlinks "$PWD" "$1"
    [ -n "$(git status --porcelain)" ] || return 0
    git diff --binary HEAD | git -C "$1" apply --index
    git ls-files -z -o --exclude-standard | xargs -0 -r cp --parents -t "$1"
    git -C "$1" add -A
    git -C "$1" -c user.name="package test" -c user.email=package-test@localhost commit -q -m "the tested tree"
}
release_files() {  # RELEASE_DIR: the packages, the source record and the exes, manifests and schema packed
    (cd "$1" && find . -maxdepth 1 -type f && find work/x64 work/x86 -type f) | sort
}
pe_time() {  # EXE: its COFF header's TimeDateStamp
    header=$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')
    od -An -tu4 -j $((header + 8)) -N 4 "$1" | tr -d ' '
}
# The times of a release: the exes', the packages' summary information's and
# their cabinets' files', which keep even seconds only (DOS time).
expect_release_time() {  # RELEASE_DIR EPOCH
    for exe in "$1"/work/x64/*.exe "$1"/work/x86/*.exe; do
        expect "$exe's time stamp" "$(pe_time "$exe")" "$2"
    done
    summary_time=$(TZ=UTC date -d "@$2" '+%a %b %e %H:%M:%S %Y')
    cabinet_time=$(TZ=UTC date -d "@$(($2 - $2 % 2))" '+%F %T')
    for msi in "$1"/*.msi; do
        expect "$msi's times" "$(TZ=UTC msiinfo suminfo "$msi" | sed -n 's/^\(Created\|Last saved\): //p')" \
            "$summary_time
$summary_time"
        msiinfo extract "$msi" vtnetcfg.cab >"$work/release.cab"
        expect "the times in $msi's cabinet" "$(TZ=UTC gcab -lv "$work/release.cab" | cut -d' ' -f3,4 | sort -u)" \
            "$cabinet_time"
    done
}
expect_no_build_path() {  # RELEASE_DIR PATH...: none of those paths in any shipped file
    dir=$1
    shift
    release_files "$dir" | while read -r file; do
        for path in "$@"; do
            ! { strings -a "$dir/$file"; strings -a -el "$dir/$file"; } | grep -qF "$path" ||
                fail "$dir/$file holds the build machine's path $path"
        done
    done
}

echo "== the same commit in two clones: the same bytes"
clone_a=$work/release-machine/checkout
clone_b=$work/security-team/review/vtnetcfg
fresh_clone "$clone_a"
git clone -q "$clone_a" "$clone_b"
commit_time=$(git -C "$clone_a" log -1 --format=%ct)
(cd "$clone_a" && TZ=UTC ./scripts/release.sh) >"$work/clone-a.log" 2>&1 ||
    { cat "$work/clone-a.log" >&2; fail "the release in $clone_a"; }
(cd "$clone_b" && TZ=Pacific/Kiritimati ./scripts/release.sh) >"$work/clone-b.log" 2>&1 ||
    { cat "$work/clone-b.log" >&2; fail "the release in $clone_b"; }
release_a=$clone_a/build/release release_b=$clone_b/build/release
expect "the files of the two releases" "$(release_files "$release_a")" "$(release_files "$release_b")"
release_files "$release_a" | while read -r file; do
    cmp "$release_a/$file" "$release_b/$file" || fail "the two clones' $file differ"
done
expect_release_time "$release_a" "$commit_time"
expect_no_build_path "$release_a" "$work" "$PWD"
expect_no_build_path "$release_b" "$work" "$PWD"
zero_log=$( (cd "$clone_a" && SOURCE_DATE_EPOCH=0 ./scripts/release.sh --out "$work/zero") 2>&1) &&
    fail "a release at time 0 was made"
echo "$zero_log" | grep -q 'no time for the release' || fail "the release at time 0 says: $zero_log"

echo "== a signed release verified against a rebuild"
# Signed as the release above, from the token and timestamped; released a day
# after its commit, SOURCE_DATE_EPOCH says so, and the source record carries
# that time to the rebuild.
release_time=$((commit_time + 86400))
(cd "$clone_a" && SOURCE_DATE_EPOCH=$release_time ./scripts/release.sh --out "$work/signed-release" \
    --pkcs11-module "$softhsm_module" --key "$token;type=private" --cert "$token;type=cert" \
    --password-file "$work/pin" --timestamp "$tsa_url") >"$work/signed-release.log" 2>&1 ||
    { cat "$work/signed-release.log" >&2; fail "the signed release in $clone_a"; }
expect_release_time "$work/signed-release" "$release_time"
publish() {  # RELEASE_DIR FOLDER: the release's files as published, without its work folders
    mkdir -p "$2"
    find "$1" -maxdepth 1 -type f -exec cp {} "$2/" \;
}
review=$(dirname "$clone_b")
publish "$work/signed-release" "$review/release"
verify_block=$(sed -n '/^<!-- verify-release -->$/,/^```$/p' docs/building.md | sed '1,2d;$d')
[ -n "$verify_block" ] || fail "docs/building.md shows no verify-release block"
verify() {  # LOG: runs the docs' commands in the review folder
    (cd "$review" && sh -eu -c "$verify_block") >"$1" 2>&1
}
verify "$work/verify.log" || { cat "$work/verify.log" >&2; fail "the signed release does not verify"; }
expect "verify-release's lines but those of files as rebuilt" \
    "$(grep -v -e '^rebuilding commit ' -e ': as rebuilt, ' -e '^the release is what commit ' "$work/verify.log")" ""
for arch in x64 x86; do
    for line in "vtnetcfg-$version-$arch.msi: as rebuilt, signed" \
        "vtnetcfg-$version-$arch.msi: .*/vtnetcfg.exe: as rebuilt, signed" \
        "vtnetcfg-$version-$arch.msi: .*/vtnetctl.exe: as rebuilt, signed" \
        "vtnetcfg-$version-$arch.msi: .*/vtnetctl.dsc.resource.json: as rebuilt, byte for byte"; do
        grep -qx "$line" "$work/verify.log" || { cat "$work/verify.log" >&2; fail "no line $line"; }
    done
done
tail -n 1 "$work/verify.log" | grep -qx "the release is what commit $(git -C "$clone_a" rev-parse HEAD) builds" ||
    fail "verify-release's verdict: $(tail -n 1 "$work/verify.log")"

# One byte changed in the x64 vtnetctl.exe, packed and signed again as the
# release script does it: that exe is named, and the bill that does not
# hash it, and nothing else. The x86
# package left out and a file of the publisher's own added are named as not
# checked.
mv "$review/release" "$review/signed"
publish "$work/signed-release" "$review/release"
rm "$review/release/vtnetcfg-$version-x86.msi"
echo "Read me first." >"$review/release/README.txt"
tampered=$work/tampered
cp -r "$work/signed-release/work/x64" "$tampered"
printf '\314' | dd of="$tampered/vtnetctl.exe" bs=1 seek=1024 conv=notrunc 2>/dev/null
SOURCE_DATE_EPOCH=$release_time ./package/build-msi.sh x64 "$version" "$product" Vantrel "$tampered" \
    "$review/release/vtnetcfg-$version-x64.msi"
./scripts/sign.sh --name "$product" --cert "$work/cert.p12" --password-file "$work/password" \
    --timestamp "$tsa_url" "$review/release/vtnetcfg-$version-x64.msi" >/dev/null
! verify "$work/tampered.log" || { cat "$work/tampered.log" >&2; fail "a changed exe verifies"; }
expect "what verify-release finds changed" "$(grep -v -e ': as rebuilt, ' -e '^rebuilding ' "$work/tampered.log")" \
    "README.txt: not made by the build, not checked
vtnetcfg-$version-x64.msi: Vantrel/IP Configuration/vtnetctl.exe: DIFFERS from the rebuild
vtnetcfg-$version-x64.cdx.json: DIFFERS from the rebuild
vtnetcfg-$version-x86.cdx.json: its package is not in $review/release, not checked
vtnetcfg-$version-x86.msi: made by the build, not in $review/release
the release is NOT what commit $(git -C "$clone_a" rev-parse HEAD) builds: 2 difference(s)"

# A release of a tree with changes never committed cannot be rebuilt.
rm -r "$review/release"
mv "$review/signed" "$review/release"
sed -i 's/^commit .*/& modified/' "$review/release/vtnetcfg-$version-source.txt"
! verify "$work/modified.log" || fail "a release of changes never committed verifies"
grep -q 'changes never committed' "$work/modified.log" || { cat "$work/modified.log" >&2; fail "modified release"; }

# ---------------------------------------------------------------------------
# Under Wine: install, upgrade, refuse, remove.

drive_c=$WINEPREFIX/drive_c
work_w=$(winepath -w "$work")

wine_text() {  # PROGRAM ARG...: its output, lines without CR
    wine "$@" 2>/dev/null | tr -d '\r'
}
reg_value() {  # KEY NAME: the value's data as reg query shows it
    wine_text reg query "$1" /v "$2" /reg:64 | sed -n "s/^    $2    REG_[A-Z_]*    //p"
}
path_entries() {  # the system PATH, one entry a line; Wine's removal leaves empty ones
    reg_value "$environment" PATH | tr ';' '\n' | sed '/^$/d'
}
installed_files() {
    find "$drive_c/Program Files/Vantrel" "$drive_c/Program Files (x86)/Vantrel" -type f \
        2>/dev/null | sort || true
}
shortcuts() {  # Wine's installer puts them in the user's Start menu even for a machine
    find "$drive_c/users" "$drive_c/ProgramData" -path "*/Start Menu/Programs/$product.lnk" | sort
}
product_entries() {  # how many entries of the installed-programs list, in both views, are ours
    for key in "$uninstall_x64" "$uninstall_x86"; do
        wine_text reg query "$key" /s /reg:64
    done | grep -c "^    DisplayName    REG_SZ    $product\$" || true
}
driver_keys() {  # VTR41NET and every VTR41NETn, as reg export writes them
    wine_text reg query "$services" /reg:64 | sed -n 's/^.*\\\(VTR41NET[^\\]*\)$/\1/p' |
        while read -r key; do
            wine reg export "$services\\$key" "$work_w\\key.reg" /y /reg:64 >/dev/null 2>&1
            cat "$work/key.reg"
        done
}
expect_driver_keys_untouched() {  # STEP
    driver_keys >"$work/driver-keys.now"
    cmp -s "$work/driver-keys" "$work/driver-keys.now" || fail "$1 changed the driver's keys"
}

# What an installer may leave in the prefix: the registry's software keys
# (Software\Wine aside, where Wine keeps its settings and its run-time state;
# the PATH and the driver's keys are compared on their own), and the files
# and folders.
save_prefix_state() {  # NAME
    for key in 'HKLM\Software' 'HKCU\Software'; do
        wine reg export "$key" "$work_w\\export.reg" /y /reg:64 >/dev/null 2>&1
        iconv -f UTF-16 -t UTF-8 "$work/export.reg" | tr -d '\r' |
            awk '/^\[/ { skipping = ($0 ~ /^\[HKEY_[A-Z_]+\\Software\\Wine(\\|\])/) } !skipping'
    done >"$work/$1.registry"
    (cd "$drive_c" && find . | sort) >"$work/$1.files"
}
# Once it has run, Windows Installer keeps its own registration keys (empty)
# and its cache folder, as on every Windows; Wine's removal also leaves the
# emptied Vantrel folder. Nothing else may differ.
expect_prefix_as_before() {  # STEP
    save_prefix_state after
    diff "$work/before.registry" "$work/after.registry" | grep '^[<>]' |
        grep -v -e '^> \[HKEY_LOCAL_MACHINE\\Software\\Classes\\Installer[]\\]' \
            -e '^> \[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Installer[]\\]' \
            -e '^> *$' >"$work/registry.diff" || true
    expect "registry after $1" "$(cat "$work/registry.diff")" ""
    expect "files removed by $1" "$(comm -23 "$work/before.files" "$work/after.files")" ""
    comm -13 "$work/before.files" "$work/after.files" | while read -r left; do
        case $left in
            "./Program Files/Vantrel" | "./Program Files (x86)/Vantrel" | ./windows/Installer)
                [ -z "$(ls -A "$drive_c/$left")" ] || fail "$1 left $left with files in it" ;;
            *) fail "$1 left $left behind" ;;
        esac
    done
    expect "PATH after $1" "$(path_entries)" "$(cat "$work/path")"
}

msiexec_qn() {  # /i|/x MSI
    wine msiexec "$1" "$(winepath -w "$2")" /qn || fail "msiexec $1 $2 /qn ended with $?"
}
run_installed_package_test() {  # NAME VARIABLE=VALUE: one test of the e2e driver's
    env "$2" ./scripts/wine-run.sh "$e2e_driver" --gtest_filter="InstalledPackage.$1" \
        >"$work/e2e.log" 2>&1 || true
    grep -q 'PASSED  \] 1 test' "$work/e2e.log" ||
        { cat "$work/e2e.log" >&2; fail "InstalledPackage.$1"; }
}

expect_installed() {  # MSI VERSION PROGRAM_FILES UNINSTALL_KEY
    dir_w="C:\\$3\\Vantrel\\IP Configuration"
    dir="$drive_c/$3/Vantrel/IP Configuration"
    expect "installed files" "$(installed_files)" "$dir/THIRD-PARTY-NOTICES.txt
$dir/vtnetcfg.exe
$dir/vtnetctl.adapter-list.dsc.resource.json
$dir/vtnetctl.desired-state.schema.json
$dir/vtnetctl.dsc.resource.json
$dir/vtnetctl.exe"
    # Both DSC resources' manifests, with the version installed, next to the exe.
    for manifest in vtnetctl.dsc.resource.json vtnetctl.adapter-list.dsc.resource.json; do
        grep -q "\"version\": \"$2\"" "$dir/$manifest" ||
            fail "the installed $manifest does not carry version $2"
    done
    # The desired-state file's schema and the notices lie beside the exe too, as packed.
    for file in vtnetcfg.exe vtnetctl.exe vtnetctl.desired-state.schema.json THIRD-PARTY-NOTICES.txt; do
        cmp "$dir/$file" "$(packed_exe "$1" "$file")" ||
            fail "the installed $file is not the packed one"
    done
    expect "the installed vtnetctl --version" "$(wine_text "$dir_w\\vtnetctl.exe" --version)" \
        "vtnetctl $2"
    # By its bare name, found through the PATH as CreateProcess finds it. (Wine's
    # cmd gives up at an empty PATH entry, and Wine's removal leaves one.)
    expect "vtnetctl --version from the PATH" "$(wine_text vtnetctl --version)" "vtnetctl $2"
    expect "PATH" "$(path_entries)" "$(cat "$work/path"; echo "$dir_w\\")"
    code=$(msi_property "$1" ProductCode)
    expect "installed-programs entry" "$(for name in DisplayName Publisher DisplayVersion; do
        echo "$name=$(reg_value "$4\\$code" "$name")"; done)" "DisplayName=$product
Publisher=Vantrel
DisplayVersion=$2"
    expect "entries in the installed-programs list" "$(product_entries)" 1
    # The event log's source, its messages in the installed vtnetctl.exe.
    expect "event source" "$(wine_text reg query "HKLM\\$event_source_key" /reg:64 | grep '^    ' | sort)" \
        "    EventMessageFile    REG_EXPAND_SZ    $dir_w\\vtnetctl.exe
    TypesSupported    REG_DWORD    0x7"
    shortcut=$(shortcuts)
    [ -n "$shortcut" ] && [ "$(echo "$shortcut" | wc -l)" = 1 ] || fail "shortcuts: [$shortcut]"
    strings -a "$shortcut" | grep -qxF "$dir_w\\vtnetcfg.exe" ||
        fail "the shortcut does not lead to $dir_w\\vtnetcfg.exe"
    run_installed_package_test DialogShowsTheDemoRegistrysFirstAdapter \
        "VTNETCFG_INSTALLED_EXE=$dir_w\\vtnetcfg.exe"
}
expect_removed() {  # MSI UNINSTALL_KEY
    expect "files after removal" "$(installed_files)" ""
    ! wine reg query "$2\\$(msi_property "$1" ProductCode)" /reg:64 >/dev/null 2>&1 ||
        fail "the installed-programs entry of $1 is still there"
    expect "entries in the installed-programs list" "$(product_entries)" 0
    ! wine reg query "HKLM\\$event_source_key" /reg:64 >/dev/null 2>&1 ||
        fail "the event source's key is still there after removing $1"
    expect "shortcuts after removal" "$(shortcuts)" ""
}

wine regedit /S "$(pwd)/demo/demo-registry.reg"
driver_keys >"$work/driver-keys"
iconv -f UTF-16 -t UTF-8 "$work/driver-keys" | grep -q 'VTR41NET1\\Parameters\]' ||
    fail "no demo registry to compare"
path_entries >"$work/path"
save_prefix_state before

echo "== x64 package under Wine: install $version"
msiexec_qn /i "$msi_x64"
expect_installed "$msi_x64" "$version" "Program Files" "$uninstall_x64"
expect_driver_keys_untouched "the install"

echo "== upgrade to $higher"
msiexec_qn /i "$higher_x64"
expect_installed "$higher_x64" "$higher" "Program Files" "$uninstall_x64"
! wine reg query "$uninstall_x64\\$(msi_property "$msi_x64" ProductCode)" /reg:64 >/dev/null 2>&1 ||
    fail "the upgrade left the older entry"
expect_driver_keys_untouched "the upgrade"

echo "== $version over $higher: refused"
run_installed_package_test OlderPackageIsRefusedWithItsMessage "VTNETCFG_OLDER_PACKAGE=$msi_x64"
expect_installed "$higher_x64" "$higher" "Program Files" "$uninstall_x64"
expect_driver_keys_untouched "the refused package"

echo "== removal"
msiexec_qn /x "$higher_x64"
expect_removed "$higher_x64" "$uninstall_x64"
expect_driver_keys_untouched "the removal"
expect_prefix_as_before "the removal of the x64 package"

echo "== x86 package under Wine: install $version, remove"
msiexec_qn /i "$msi_x86"
expect_installed "$msi_x86" "$version" "Program Files (x86)" "$uninstall_x86"
msiexec_qn /x "$msi_x86"
expect_removed "$msi_x86" "$uninstall_x86"
expect_driver_keys_untouched "the x86 package"
expect_prefix_as_before "the removal of the x86 package"
echo "packages: all checks passed"
