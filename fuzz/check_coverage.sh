#!/usr/bin/env bash
# Fails when a fuzzer links code built without coverage: libFuzzer would then run blind on
# it. Every object of every project library in the fuzz build must call the coverage hooks.
#   fuzz/check_coverage.sh <fuzz build dir>
set -euo pipefail
build="${1:?usage: $0 <fuzz build dir>}"
status=0
checked=0
while IFS= read -r -d '' library; do
    # Objects without code (a header-only unit) have nothing to instrument. nm -A names
    # each symbol "library:member:address type name".
    code="$(nm -A --defined-only "$library" 2>/dev/null | awk '$2 ~ /^[Tt]$/' | cut -d: -f2 |
        sort -u)"
    covered="$(nm -A "$library" 2>/dev/null | grep -E '__sanitizer_cov|__sancov' | cut -d: -f2 |
        sort -u)"
    missing="$(comm -23 <(printf '%s\n' "$code") <(printf '%s\n' "$covered") | grep . || true)"
    if [ -n "$missing" ]; then
        echo "check_coverage: $library: built without coverage: $(echo $missing)" >&2
        status=1
    fi
    checked=$((checked + 1))
done < <(find "$build" -name 'libzvu_*.a' -print0)
[ "$checked" -gt 0 ] || { echo "check_coverage: no libraries in $build" >&2; exit 1; }
[ "$status" -eq 0 ] && echo "check_coverage: $checked libraries, every object instrumented"
exit "$status"
