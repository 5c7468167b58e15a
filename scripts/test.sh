#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test. Exits non-zero on any failure.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZVU_TEST_BUILD_DIR:-$top/build-test}"

"$top/scripts/install-deps.sh"

# Every C++ file as .clang-format lays it out, before anything is built.
if ! (cd "$top" && find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run -Werror); then
    echo "test.sh: run clang-format -i on the files above" >&2
    exit 1
fi

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZVU_SANITIZE=ON -DZVU_BUILD_TESTS=ON
cmake --build "$build"

# Fuzzing: a clang build of its own, each target run for a short fixed time from the
# committed seeds (new inputs go to a scratch directory, crashes under build-fuzz/crashes).
# A crash, a sanitizer report or a leak fails the script. fuzz/README.md has the longer run.
fuzz_build="${ZVU_FUZZ_BUILD_DIR:-$top/build-fuzz}"
fuzz_seconds="${ZVU_FUZZ_SECONDS:-15}"
CC=clang CXX=clang++ cmake -S "$top" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZVU_FUZZ=ON -DZVU_BUILD_TESTS=OFF
cmake --build "$fuzz_build" --target zvu_fuzzers
mkdir -p "$fuzz_build/crashes"
for target in profile_file_fuzz integer_text_fuzz settings_flag_fuzz text_line_fuzz \
    element_sets_fuzz; do
    scratch="$(mktemp -d)"
    echo "Fuzzing $target for ${fuzz_seconds}s"
    ASAN_OPTIONS=detect_leaks=1 "$fuzz_build/fuzz/$target" -max_total_time="$fuzz_seconds" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$fuzz_build/crashes/$target-" "$scratch" "$top/fuzz/corpus/$target" \
        || { rm -rf "$scratch"; echo "$target failed" >&2; exit 1; }
    rm -rf "$scratch"
done

"$top/scripts/check-deb.sh" # the Debian package: lintian, AppStream, dpkg -i and -r

# The Windows side: cross-built with mingw-w64, its tests run under Wine.
"$top/scripts/build-windows.sh" --test
# The Windows installer of that tree: installed, run once against the simulated box (this
# tree's) and removed under Wine.
ZVU_HOST_BUILD_DIR="$build" "$top/scripts/check-windows-installer.sh"

# The suite last, so its summary closes the output.
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
