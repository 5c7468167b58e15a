#!/usr/bin/env bash
# Runs the Windows tests of build-windows/ under Wine, in a prefix of their own inside the
# build directory. Two pseudo-terminals stand in for COM5 (echoes what it gets) and COM6
# (never reads), held by a small host program for the length of the run.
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

# The far end runs on the host: Wine has no pseudo-terminals of its own.
helper="$build/host/pty_far_end"
helper_sources=("$top/tests/windows/pty_far_end.cpp" "$top/platform/pseudo_terminal.cpp"
    "$top/platform/descriptor_posix.cpp")
if [ ! -x "$helper" ] || [ -n "$(find "${helper_sources[@]}" -newer "$helper")" ]; then
    g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -I"$top/platform" "${helper_sources[@]}" \
        -lutil -o "$helper"
fi

helper_pid=""
cleanup() {
    if [ -n "$helper_pid" ]; then
        kill "$helper_pid" 2>/dev/null || true
        wait "$helper_pid" 2>/dev/null || true
    fi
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

ZVU_TEST_ECHO_PORT=5 ZVU_TEST_DEAF_PORT=6 \
    ctest --test-dir "$build" --output-on-failure -j 2
