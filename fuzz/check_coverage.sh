#!/usr/bin/env bash
# Fails when a fuzzer links code built without coverage: libFuzzer would then run blind on
# it. Every object of every project library this fuzz build made must call the coverage
# hooks (libraries the build system no longer names, left from an older tree, are skipped).
#   fuzz/check_coverage.sh <fuzz build dir>
set -euo pipefail
build="${1:?usage: $0 <fuzz build dir>}"
status=0
checked=0
while IFS= read -r -d '' library; do
    # Objects without code (a header-only unit, a file of compile-time checks) have nothing
    # to instrument; the constructor a sanitizer adds to every object is none of its code.
    # nm -A names each symbol "library:member:address type name".
    code="$(nm -A --defined-only "$library" 2>/dev/null |
        awk '$2 ~ /^[Tt]$/ && $3 !~ /\.module_[cd]tor$/' | cut -d: -f2 | sort -u)"
    covered="$({ nm -A "$library" 2>/dev/null || true; } |
        { grep -E '__sanitizer_cov|__sancov' || true; } | cut -d: -f2 | sort -u)"
    missing="$(comm -23 <(printf '%s\n' "$code") <(printf '%s\n' "$covered") | grep . || true)"
    if [ -n "$missing" ]; then
        echo "check_coverage: $library: built without coverage: $(echo $missing)" >&2
        status=1
    fi
    checked=$((checked + 1))
done < <(ninja -C "$build" -t targets all | grep -o '^[^:]*/libzvu_[a-z_]*\.a' | sort -u |
    while IFS= read -r output; do
        [ -f "$build/$output" ] && printf '%s\0' "$build/$output"
    done)
[ "$checked" -gt 0 ] || { echo "check_coverage: no libraries in $build" >&2; exit 1; }
[ "$status" -eq 0 ] && echo "check_coverage: $checked libraries, every object instrumented"
exit "$status"
