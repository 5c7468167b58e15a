#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test. Exits non-zero on any failure.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZVU_TEST_BUILD_DIR:-$top/build-test}"

# stage <name> <seconds> <command...>: runs one stage with a bound. A stage that runs over is
# stopped with its whole process group (timeout's own) and fails the script by name, so a
# hung helper can never hold the run until CI's limit. Ctrl-C or a stop of the script stops
# the running stage the same way.
stage_pid=""
stage() {
    local name="$1" limit="$2" status=0
    shift 2
    timeout -k 30 "$limit" "$@" &
    stage_pid=$!
    wait "$stage_pid" || status=$?
    stage_pid=""
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        echo "test.sh: stage '$name' still ran after ${limit} s and was stopped" >&2
    fi
    [ "$status" -eq 0 ] || exit "$status"
}
stop_stage() {
    [ -z "$stage_pid" ] || kill -TERM "$stage_pid" 2>/dev/null || true
    [ -z "$stage_pid" ] || wait "$stage_pid" 2>/dev/null || true
    exit "$1"
}
trap 'stop_stage 130' INT
trap 'stop_stage 143' TERM

stage install-deps 1800 "$top/scripts/install-deps.sh"

# Every C++ file as .clang-format lays it out, before anything is built.
if ! (cd "$top" && find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run -Werror); then
    echo "test.sh: run clang-format -i on the files above" >&2
    exit 1
fi

stage configure 300 cmake --preset test -S "$top" -B "$build"
stage build 2400 cmake --build "$build"

# Fuzzing: a clang build of its own, each target run for a short fixed time from the
# committed seeds (new inputs go to a scratch directory, crashes under build-fuzz/crashes).
# A crash, a sanitizer report or a leak fails the script. fuzz/README.md has the longer run.
fuzz_build="${ZVU_FUZZ_BUILD_DIR:-$top/build-fuzz}"
fuzz_seconds="${ZVU_FUZZ_SECONDS:-15}"
stage fuzz-configure 300 cmake --preset fuzz -S "$top" -B "$fuzz_build"
stage fuzz-build 1800 cmake --build "$fuzz_build" --target zvu_fuzzers
# A fuzzer that links code built without coverage runs blind on it.
stage fuzz-coverage 120 "$top/fuzz/check_coverage.sh" "$fuzz_build"
mkdir -p "$fuzz_build/crashes"
for target in profile_file_fuzz integer_text_fuzz settings_flag_fuzz text_line_fuzz \
    element_sets_fuzz omm_readers_fuzz source_cache_fuzz next_hop_fuzz; do
    scratch="$(mktemp -d)"
    echo "Fuzzing $target for ${fuzz_seconds}s"
    ASAN_OPTIONS=detect_leaks=1 timeout -k 10 $((fuzz_seconds + 120)) "$fuzz_build/fuzz/$target" -max_total_time="$fuzz_seconds" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$fuzz_build/crashes/$target-" "$scratch" "$top/fuzz/corpus/$target" \
        || { rm -rf "$scratch"; echo "$target failed" >&2; exit 1; }
    rm -rf "$scratch"
done

stage check-deb 1200 "$top/scripts/check-deb.sh" # the Debian package: lintian, AppStream, dpkg -i and -r

# The Windows side: cross-built with mingw-w64, its tests run under Wine.
# The host's tools for it (the simulated box, the far end of the serial lines) from the test
# tree.
stage windows 2400 env ZVU_HOST_BUILD_DIR="$build" "$top/scripts/build-windows.sh" --test
# The Windows installer of that tree: installed, run once against the simulated box (this
# tree's) and removed under Wine.
stage windows-installer 1200 env ZVU_HOST_BUILD_DIR="$build" \
    "$top/scripts/check-windows-installer.sh"

# --- The Raspberry Pi's architectures: cross-built, run under qemu-user --------------------
# arm64: the test tree (with the sanitizers) and every suite under qemu-aarch64, then its
# package, checked and installed as the amd64 one is, its commands run under qemu. armhf:
# its package the same way, and from its test tree (32-bit: time_t, off_t and long) every
# suite under qemu-arm, one whole updater pass against the simulated box and the fetches
# from the simulated source among them.
stage arm-install-deps 1800 "$top/scripts/install-deps.sh" --arm
arm_ctest=(ctest --output-on-failure -j "$(nproc)" --timeout 1500)
arm_environment=(env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
for arch in arm64 armhf; do
    arch_build="$top/build-$arch-test"
    stage "$arch-configure" 300 cmake --preset "$arch-test" -S "$top" -B "$arch_build"
    stage "$arch-build" 2400 cmake --build "$arch_build"
    stage "$arch-ctest" 2400 "${arm_environment[@]}" "${arm_ctest[@]}" --test-dir "$arch_build"
    stage "$arch-check-deb" 1200 "$top/scripts/check-deb.sh" "$arch"
done

# The suite last, so its summary closes the output.
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
stage ctest 1800 ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 900
