#!/bin/sh
# Signs exes and installer packages in place: Authenticode with SHA-256, by
# the PKCS#12 certificate given, described by the product's name, and
# timestamped only when a timestamp server (RFC 3161) is named.
# Usage: scripts/sign.sh --name PRODUCT_NAME --cert FILE.p12 [--password-file FILE]
#        [--timestamp URL] FILE...
set -eu
usage() {
    echo "usage: $0 --name PRODUCT_NAME --cert FILE.p12 [--password-file FILE]" \
        "[--timestamp URL] FILE..." >&2
    exit 2
}
name= cert= password_file= timestamp=
while [ $# -gt 0 ]; do
    case $1 in
        --name | --cert | --password-file | --timestamp) [ $# -ge 2 ] || usage ;;
    esac
    case $1 in
        --name) name=$2; shift 2 ;;
        --cert) cert=$2; shift 2 ;;
        --password-file) password_file=$2; shift 2 ;;
        --timestamp) timestamp=$2; shift 2 ;;
        -*) usage ;;
        *) break ;;
    esac
done
[ -n "$name" ] && [ -n "$cert" ] && [ $# -gt 0 ] || usage
[ -r "$cert" ] || { echo "$0: cannot read the certificate $cert" >&2; exit 1; }

for file in "$@"; do
    rm -f "$file.signed"
    osslsigncode sign -pkcs12 "$cert" ${password_file:+-readpass "$password_file"} -h sha256 \
        ${timestamp:+-ts "$timestamp"} -n "$name" \
        -in "$file" -out "$file.signed" >/dev/null
    mv "$file.signed" "$file"
    echo "signed $file"
done
