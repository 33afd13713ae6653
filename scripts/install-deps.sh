#!/bin/sh
# Installs the Debian packages the build, the tests and the benchmarks need
# (gnuplot draws their chart; ansible-core runs docs/desired-state.md's Ansible example;
# libengine-pkcs11-openssl lets osslsigncode and openssl use a key on a token, and softhsm2
# and opensc's pkcs11-tool hold and make the package test's), only those missing.
set -eu
cd "$(dirname "$0")/.."

PACKAGES="cmake g++ make googletest binutils
g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
wine wine64 wine32:i386 fonts-wine xvfb xdotool x11-utils imagemagick python3
clang-14 libclang-rt-14-dev valgrind gnuplot-nox
msitools wixl gcab gir1.2-libmsi-1.0 python3-gi osslsigncode openssl softhsm2 opensc libengine-pkcs11-openssl
rapidjson-dev nodejs ansible-core"

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
# The DSC tests' JSON Schema validator and the package test's CycloneDX
# library, from the npm registry as their package-locks pin them; test
# dependencies only.
install_test_modules() {
    [ -d tests/dsc/node_modules/ajv ] || npm ci --prefix tests/dsc --no-audit --no-fund >/dev/null
    [ -d tests/package/node_modules/@cyclonedx/cyclonedx-library ] ||
        npm ci --prefix tests/package --no-audit --no-fund >/dev/null
}
[ -z "$missing" ] && { install_test_modules; exit 0; }

if [ "$(id -u)" != 0 ]; then
    echo "missing packages:$missing (run as root to install them)" >&2
    exit 1
fi
case " $(dpkg --print-foreign-architectures | tr '\n' ' ') " in
    *" i386 "*) ;;
    *) dpkg --add-architecture i386 ;;
esac
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends $missing
install_test_modules
