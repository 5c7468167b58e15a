#!/usr/bin/env bash
# Cross-builds the Windows side with mingw-w64 into build-windows/ (static executables that
# need only the system's DLLs). With --test it then runs the Windows tests under Wine
# (scripts/test-windows.sh).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZVU_WINDOWS_BUILD_DIR:-$top/build-windows}"

run_tests=0
for arg in "$@"; do
    case "$arg" in
    --test) run_tests=1 ;;
    -h | --help)
        echo "usage: $0 [--test]"
        exit 0
        ;;
    *)
        echo "$0: unknown argument: $arg" >&2
        exit 64
        ;;
    esac
done

"$top/scripts/install-deps.sh" --windows
cmake --preset windows -S "$top" -B "$build"
cmake --build "$build"

if [ "$run_tests" -eq 1 ]; then
    ZVU_WINDOWS_BUILD_DIR="$build" exec "$top/scripts/test-windows.sh"
fi
