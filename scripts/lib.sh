# shellcheck shell=bash
# Sourced by the scripts that check a package the way a user meets it (check-deb.sh,
# check-windows-installer.sh): one line per check, the count of failures, and the tidying
# up at any exit, Ctrl-C and a stop included.
#
#   zvu_checks_begin <name>   names the script in its lines; from now on an exit runs cleanup
#   pass <what>, fail <what>  one line each ("<name>: ok: ...", "<name>: FAIL: ..." on stderr);
#                             a failure is counted and the checks go on
#   zvu_checks_end <summary>  exits 1 when a check failed, else prints the summary
#   cleanup                   the script's own zvu_tidy (if it defines one), then removes
#                             $work (if set); it runs with errors ignored, at most once

zvu_checks_name=""
failures=0
work=""

zvu_checks_begin() {
    zvu_checks_name="$1"
    trap cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

fail() {
    echo "$zvu_checks_name: FAIL: $*" >&2
    failures=$((failures + 1))
}

pass() { echo "$zvu_checks_name: ok: $*"; }

cleanup() {
    set +e
    trap - EXIT
    if declare -F zvu_tidy >/dev/null; then
        zvu_tidy
    fi
    if [ -n "$work" ]; then
        rm -rf "$work"
    fi
}

zvu_checks_end() {
    if [ "$failures" -ne 0 ]; then
        echo "$zvu_checks_name: $failures check(s) failed" >&2
        exit 1
    fi
    echo "$zvu_checks_name: $*"
}
