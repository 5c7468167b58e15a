#!/usr/bin/env bash
# Runs the Windows tests of build-windows/ under Wine, in a prefix of their own inside the
# build directory. Two pseudo-terminals stand in for COM5 (echoes what it gets) and COM6
# (never reads), held by a small host program for the length of the run, and the simulated
# box (zvbox) answers on COM7 for the updater's whole pass. The simulated element source
# (zvsource, http on 127.0.0.1) answers the HTTP client's test.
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
# The source is on 127.0.0.1: no proxy of the machine may stand between.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY

ZVU_TEST_SOURCE_URL="$(head -n 1 "$source_ready")" \
    ZVU_TEST_ECHO_PORT=5 ZVU_TEST_DEAF_PORT=6 ZVU_TEST_BOX_PORT="$box_port" \
    ZVU_TEST_BOX_TRANSCRIPT="Z:${box_transcript//\//\\}" \
    ctest --test-dir "$build" --output-on-failure -j 2
