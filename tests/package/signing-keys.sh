# The package test's signing keys and timestamp authority, all throwaway and
# in its work folder: sourced by tests/package/package-test.sh, which gives
# $work and fail, and ends the authority ($tsa_pid) when it ends.
#
# signing_token LABEL ID: a SoftHSM2 token of that label whose key, object
# ID, is made on the token and cannot leave it; its certificate, valid for a
# day, is made with that key through OpenSSL's pkcs11 engine and stored on
# the token beside it, and added to $work/roots.pem. The PIN is in $work/pin.
# signing_file: $work/cert.p12, a key and its certificate (a day) in a PKCS#12
# file, its password in $work/password, the certificate added to roots.pem.
# timestamp_authority: an RFC 3161 authority on 127.0.0.1 at $tsa_url, its
# certificate for time-stamping only, issued by $work/tsa-root.pem (30 days).

softhsm_module=/usr/lib/softhsm/libsofthsm2.so
export SOFTHSM2_CONF="$work/softhsm2.conf"
mkdir "$work/tokens"
printf 'directories.tokendir = %s\nobjectstore.backend = file\n' "$work/tokens" >"$SOFTHSM2_CONF"
token_pin=123456
printf '%s\n' "$token_pin" >"$work/pin"
: >"$work/roots.pem"

uri_escaped() {  # TEXT: every byte as %XX, as a PKCS#11 URI may give it
    printf '%s' "$1" | od -An -tx1 | tr -d ' \n' | sed 's/../%&/g'
}
on_token() {  # LABEL ARG...: pkcs11-tool on that token, logged in
    label=$1
    shift
    pkcs11-tool --module "$softhsm_module" --token-label "$label" --login --pin "$token_pin" "$@" \
        >/dev/null
}

signing_token() {  # LABEL ID
    softhsm2-util --init-token --free --label "$1" --so-pin 87654321 --pin "$token_pin" >/dev/null
    on_token "$1" --keypairgen --key-type rsa:2048 --id "$2" --label signing
    openssl req -engine pkcs11 -keyform engine -new -x509 -days 1 -subj "/CN=$1" \
        -key "pkcs11:token=$(uri_escaped "$1");id=%$2;type=private;pin-value=$token_pin" \
        -addext extendedKeyUsage=codeSigning -out "$work/token.pem" 2>/dev/null ||
        fail "no certificate from the key on the token $1"
    openssl x509 -in "$work/token.pem" -outform der -out "$work/token.der"
    on_token "$1" --write-object "$work/token.der" --type cert --id "$2" --label signing
    cat "$work/token.pem" >>"$work/roots.pem"
}

signing_file() {
    openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=vtnetcfg package test" \
        -addext extendedKeyUsage=codeSigning -keyout "$work/key.pem" -out "$work/file.pem" 2>/dev/null
    printf 'throwaway\n' >"$work/password"
    openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/file.pem" -passout "file:$work/password" \
        -out "$work/cert.p12"
    cat "$work/file.pem" >>"$work/roots.pem"
}

timestamp_authority() {
    openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=vtnetcfg test timestamp root" \
        -addext basicConstraints=critical,CA:true -addext keyUsage=critical,keyCertSign \
        -keyout "$work/tsa-root.key" -out "$work/tsa-root.pem" 2>/dev/null
    openssl req -new -newkey rsa:2048 -nodes -subj "/CN=vtnetcfg test timestamp authority" \
        -keyout "$work/tsa.key" -out "$work/tsa.csr" 2>/dev/null
    printf 'extendedKeyUsage = critical,timeStamping\n' >"$work/tsa.ext"
    openssl x509 -req -in "$work/tsa.csr" -CA "$work/tsa-root.pem" -CAkey "$work/tsa-root.key" \
        -days 30 -extfile "$work/tsa.ext" -out "$work/tsa.pem" 2>/dev/null
    echo 01 >"$work/tsa.serial"
    printf '%s\n' "[ tsa ]" "default_tsa = test_tsa" "[ test_tsa ]" "serial = $work/tsa.serial" \
        "default_policy = 1.3.6.1.4.1.32473.1" "digests = sha256" "signer_digest = sha256" \
        "ess_cert_id_alg = sha256" >"$work/tsa.cnf"
    # It ends by itself after an hour, should this test be killed.
    python3 tests/package/timestamp_authority.py "$work/tsa.cnf" "$work/tsa.pem" "$work/tsa.key" \
        "$work/tsa-root.pem" "$work/tsa.port" 3600 &
    tsa_pid=$!
    for _ in $(seq 100); do
        [ -e "$work/tsa.port" ] || sleep 0.1
    done
    [ -e "$work/tsa.port" ] || fail "the timestamp authority did not start"
    tsa_url=http://127.0.0.1:$(cat "$work/tsa.port")/
}
