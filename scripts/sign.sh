#!/bin/sh
# Signs exes and installer packages in place: Authenticode with SHA-256,
# described by the product's name, from one of two kinds of key:
# - a PKCS#12 file holding the key and its certificate (--cert FILE.p12,
#   its password in --password-file);
# - a key that stays on its token or HSM (--key pkcs11:URI), used through the
#   token's PKCS#11 module (--pkcs11-module, reached by OpenSSL's pkcs11
#   engine), with its certificate on the token too (--cert pkcs11:URI) or in
#   a file (--cert FILE, PEM or DER); the token's PIN in --password-file.
# With --timestamp, each signature carries an RFC 3161 timestamp from that
# authority, and so keeps verifying after the certificate has expired;
# without one, it signs and warns that the signatures will not.
# Usage: scripts/sign.sh --name PRODUCT_NAME KEY [--password-file FILE]
#        [--timestamp URL] FILE...
#   KEY: --cert FILE.p12
#     or --pkcs11-module MODULE.so --key pkcs11:URI --cert FILE|pkcs11:URI
set -eu
usage() {
    echo "usage: $0 --name PRODUCT_NAME KEY [--password-file FILE] [--timestamp URL] FILE..." >&2
    echo "  KEY: --cert FILE.p12" >&2
    echo "    or --pkcs11-module MODULE.so --key pkcs11:URI --cert FILE|pkcs11:URI" >&2
    exit 2
}
fail() {
    echo "$0: $*" >&2
    exit 1
}
name= cert= password_file= timestamp= module= key=
while [ $# -gt 0 ]; do
    case $1 in
        --name | --cert | --password-file | --timestamp | --pkcs11-module | --key)
            [ $# -ge 2 ] || usage ;;
    esac
    case $1 in
        --name) name=$2; shift 2 ;;
        --cert) cert=$2; shift 2 ;;
        --password-file) password_file=$2; shift 2 ;;
        --timestamp) timestamp=$2; shift 2 ;;
        --pkcs11-module) module=$2; shift 2 ;;
        --key) key=$2; shift 2 ;;
        -*) usage ;;
        *) break ;;
    esac
done
[ -n "$name" ] && [ -n "$cert" ] && [ $# -gt 0 ] || usage
# A token's key comes with its module, and only then.
case ${key:+key}${module:+module} in
    "" | keymodule) ;;
    *) usage ;;
esac
if [ -n "$key" ]; then
    case $key in
        pkcs11:*) ;;
        *) fail "the key must be a PKCS#11 URI (pkcs11:...), not $key" ;;
    esac
    [ -r "$module" ] || fail "cannot read the PKCS#11 module $module"
fi
case $cert in
    pkcs11:*) [ -n "$key" ] || fail "a certificate on a token ($cert) needs its key there (--key)" ;;
    *) [ -r "$cert" ] || fail "cannot read the certificate $cert" ;;
esac

# osslsigncode sign with the key and the certificate given, then ARG...
sign_with_key() {  # ARG...
    if [ -z "$key" ]; then
        osslsigncode sign -pkcs12 "$cert" "$@"
    elif [ "${cert#pkcs11:}" != "$cert" ]; then
        osslsigncode sign -pkcs11module "$module" -key "$key" -pkcs11cert "$cert" "$@"
    else
        osslsigncode sign -pkcs11module "$module" -key "$key" -certs "$cert" "$@"
    fi
}

for file in "$@"; do
    rm -f "$file.signed"
    sign_with_key ${password_file:+-readpass "$password_file"} -h sha256 \
        ${timestamp:+-ts "$timestamp"} -n "$name" -in "$file" -out "$file.signed" >/dev/null
    mv "$file.signed" "$file"
    echo "signed $file"
done
if [ -z "$timestamp" ]; then
    echo "WARNING: no timestamp authority given (--timestamp URL): the signatures of $*" \
        "stop verifying when the certificate expires" >&2
fi
