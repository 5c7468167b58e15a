#!/usr/bin/env bash
# Runs the Windows tests of build-windows/ under Wine, in a prefix of their own inside the
# build directory. Two pseudo-terminals stand in for COM5 (echoes what it gets) and COM6
# (never reads), held by a small host program for the length of the run, and the simulated
# box (zvbox) answers on COM7 for the updater's whole pass. The simulated element source
# (zvsource, http on 127.0.0.1) answers the HTTP client's test, and three more over https
# with certificates made here for localhost: one from a test CA, one from it but expired,
# one self-signed.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=wine-session.sh
. "$top/scripts/wine-session.sh"
build="${ZVU_WINDOWS_BUILD_DIR:-$top/build-windows}"
[ -f "$build/CTestTestfile.cmake" ] || {
    echo "No Windows build in $build: run scripts/build-windows.sh first" >&2
    exit 1
}

mkdir -p "$build/host"

# The host's tools, from a Linux tree of this checkout (ZVU_HOST_BUILD_DIR, by default the
# release tree build/, configured here when missing): the far end of the serial lines, since
# Wine has no pseudo-terminals of its own, and the simulated box.
host_build="${ZVU_HOST_BUILD_DIR:-$top/build}"
if [ ! -f "$host_build/CMakeCache.txt" ]; then
    "$top/scripts/install-deps.sh"
    cmake --preset release -S "$top" -B "$host_build" >/dev/null
fi
cmake --build "$host_build" --target pty_far_end zvbox
helper="$host_build/tools/pty_far_end/pty_far_end"
box="$host_build/tools/zvbox/zvbox"

helper_pid=""
box_pid=""
source_pid=""
tls_pids=()
box_port=7
stop() {
    if [ -n "$1" ]; then
        kill "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
    fi
}
cleanup() {
    stop "$helper_pid"
    stop "$box_pid"
    stop "$source_pid"
    for pid in "${tls_pids[@]}"; do stop "$pid"; done
    [ -z "${WINEPREFIX:-}" ] || rm -f "$WINEPREFIX/dosdevices/com$box_port"
    zvu_wine_stop
}
trap cleanup EXIT

zvu_wine_start "$build/wine"

ready="$build/host/pty_far_end.ready"
rm -f "$ready"
"$helper" "$WINEPREFIX/dosdevices" 5 6 "$ready" &
helper_pid=$!
for _ in $(seq 100); do
    [ -s "$ready" ] && break
    kill -0 "$helper_pid" 2>/dev/null || { echo "pty_far_end failed to start" >&2; exit 1; }
    sleep 0.05
done
[ -s "$ready" ] || { echo "pty_far_end did not get ready" >&2; exit 1; }

# The box answers each CR as a prompt would and stamps what it reads in UTC, the time the
# updater sends. Its link goes into its own directory; the prefix links to the terminal.
box_ready="$build/host/zvbox.ready"
box_transcript="$build/host/zvbox.transcript"
rm -f "$box_ready"
TZ=UTC "$box" --port "$box_port" --config-dir "$build/host/box" --prompt '\r\n>' \
    --transcript "$box_transcript" --ready-file "$box_ready" >/dev/null &
box_pid=$!
for _ in $(seq 100); do
    [ -s "$box_ready" ] && break
    kill -0 "$box_pid" 2>/dev/null || { echo "zvbox failed to start" >&2; exit 1; }
    sleep 0.05
done
[ -s "$box_ready" ] || { echo "zvbox did not get ready" >&2; exit 1; }
ln -sfn "$(head -n 1 "$box_ready")" "$WINEPREFIX/dosdevices/com$box_port"

# The element source lives no longer than this run (nor past an hour if the run hangs).
source_ready="$build/host/zvsource.ready"
rm -f "$source_ready"
python3 "$top/tools/zvsource/zvsource.py" --root "$top/tests/platform/win32/http_source/root" \
    --routes "$top/tests/platform/win32/http_source/routes.json" --ready-file "$source_ready" \
    --log "$build/host/zvsource.log" --parent-pid $$ --max-seconds 3600 &
source_pid=$!
for _ in $(seq 200); do
    [ -s "$source_ready" ] && break
    kill -0 "$source_pid" 2>/dev/null || { echo "zvsource failed to start" >&2; exit 1; }
    sleep 0.05
done
[ -s "$source_ready" ] || { echo "zvsource did not get ready" >&2; exit 1; }
source_url="$(head -n 1 "$source_ready")"

# The https sources. Wine's certificate check matches host names only, so the certificates
# name localhost; the test CA's file goes to the client as its extra authority.
tls="$build/host/tls"
rm -rf "$tls"
mkdir -p "$tls"
(
    cd "$tls"
    # RSA, not ECDSA: Wine's certificate check refuses an ECDSA signature whose r or s
    # has a leading zero byte, which is one signature in 128 or so.
    key='-newkey rsa:2048 -nodes'
    # shellcheck disable=SC2086
    {
        openssl req -x509 $key -keyout ca.key -out ca.pem -days 2 -subj '/CN=zvu test CA' \
            -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign
        printf 'subjectAltName=DNS:localhost\nextendedKeyUsage=serverAuth\n' >server.ext
        for name in server expired; do
            openssl req $key -keyout $name.key -out $name.csr -subj /CN=localhost
        done
        openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
            -extfile server.ext -out server.pem
        openssl x509 -req -in expired.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days -1 \
            -extfile server.ext -out expired.pem
        openssl req -x509 $key -keyout self.key -out self.pem -days 2 -subj /CN=localhost \
            -addext subjectAltName=DNS:localhost
    } >certs.log 2>&1
) || { echo "openssl could not make the test certificates: see $tls/certs.log" >&2; exit 1; }
printf '{"/down": {"status": 302, "redirect": "%s/a.txt"}}\n' "$source_url" >"$tls/routes.json"
declare -A tls_url
for name in server expired self; do
    rm -f "$tls/$name.ready"
    python3 "$top/tools/zvsource/zvsource.py" \
        --root "$top/tests/platform/win32/http_source/root" --routes "$tls/routes.json" \
        --ready-file "$tls/$name.ready" --parent-pid $$ --max-seconds 3600 \
        --tls-cert "$tls/$name.pem" --tls-key "$tls/$name.key" &
    tls_pids+=($!)
    for _ in $(seq 200); do
        [ -s "$tls/$name.ready" ] && break
        kill -0 "${tls_pids[-1]}" 2>/dev/null || { echo "zvsource ($name) failed to start" >&2; exit 1; }
        sleep 0.05
    done
    [ -s "$tls/$name.ready" ] || { echo "zvsource ($name) did not get ready" >&2; exit 1; }
    tls_url[$name]="https://localhost:$(sed 's/.*://' "$tls/$name.ready")"
done

# The sources are on 127.0.0.1: no proxy of the machine may stand between.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY

ZVU_TEST_SOURCE_URL="$source_url" ZVU_TEST_TLS_URL="${tls_url[server]}" \
    ZVU_TEST_TLS_EXPIRED_URL="${tls_url[expired]}" ZVU_TEST_TLS_SELF_SIGNED_URL="${tls_url[self]}" \
    ZVU_TEST_CA_FILE="Z:${tls//\//\\}\\ca.pem" \
    ZVU_TEST_ECHO_PORT=5 ZVU_TEST_DEAF_PORT=6 ZVU_TEST_BOX_PORT="$box_port" \
    ZVU_TEST_BOX_TRANSCRIPT="Z:${box_transcript//\//\\}" \
    ctest --test-dir "$build" --output-on-failure -j 2
