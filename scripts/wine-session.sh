# shellcheck shell=bash
# Sourced by the scripts that run Windows programs under Wine (test-windows.sh,
# check-windows-installer.sh): a quiet Wine in a prefix of the caller's.
#
#   zvu_wine_start <prefix>   makes or takes up the prefix and starts its server and services
#   zvu_wine_stop             ends that server and every Windows process in the prefix, if
#                             zvu_wine_start ran (so a trap may call it at any time)

zvu_wine_prefix=""

zvu_wine_start() {
    zvu_wine_prefix="$1"
    export WINEPREFIX="$1"
    export WINEARCH=win64
    export WINEDEBUG=-all
    # No .NET or HTML engine: nothing here needs them, and a fresh prefix would offer to
    # fetch them.
    export WINEDLLOVERRIDES="mscoree=;mshtml="
    mkdir -p "$WINEPREFIX"

    # Windows need a graphics driver: without a display Wine's null driver, which creates
    # them and lets tests drive them by messages; with one (Xvfb, say) the X11 driver, so
    # they can be seen. The prefix's services read it when they start, so the server that
    # made the prefix and started them is ended once the choice is written.
    local drivers='HKCU\Software\Wine\Drivers'
    if [ -z "${DISPLAY:-}" ]; then
        wine reg add "$drivers" /v Graphics /d null /f </dev/null >/dev/null 2>&1
    else
        wine reg delete "$drivers" /v Graphics /f </dev/null >/dev/null 2>&1 || true
    fi
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true

    # A server that outlives each program, and the prefix's services started before any
    # program is: they would otherwise inherit the caller's pipes and make it wait for them.
    wineserver -p >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1
}

zvu_wine_stop() {
    [ -n "$zvu_wine_prefix" ] || return 0
    WINEPREFIX="$zvu_wine_prefix" wineserver -k >/dev/null 2>&1 || true
}
