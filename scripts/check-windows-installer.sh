#!/usr/bin/env bash
# Builds the Windows installer and checks it under Wine, in a throw-away prefix, the way a
# user meets it. First what needs no Wine: the names in the version resources of the programs
# and the installer. For all users (what an administrator gets, as Wine's user is one): the
# silent install (/S), the program files (the user guide and the licence as Windows text), the
# console launchers typed in cmd, the Start menu entries and the entry in Apps & features; one daily run of the installed
# zvu-daily.cmd, a fetch that fails followed by a pass against the simulated box on COM2; the
# silent uninstall that entry names, after which no file or entry of the installer may be
# left and the settings, the log, the element files and the daily log must be as the run left
# them. Then the same install and uninstall for the current user alone (/CurrentUser),
# without the run. Last, an install through its pages, each answered as a person would
# (tests/install/installer_pages.cpp; Wine's null driver makes the windows, nobody sees
# them): welcome, licence, for whom, folder, progress, and the finish page, whose ticked
# "Run Zenivox Updater Configuration" starts zvuconf.exe; then the silent uninstall.
# The simulated box comes from the host tree ZVU_HOST_BUILD_DIR (default build/, as the
# demo's). Exits non-zero on any failure.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=wine-session.sh
. "$top/scripts/wine-session.sh"
pass_bound=240 # seconds; a pass with the sample files takes about 45

# shellcheck source=lib.sh
. "$top/scripts/lib.sh"

zvu_checks_begin check-windows-installer
work="$(mktemp -d "${TMPDIR:-/tmp}/zvu-check-setup-XXXXXX")"
box_pid=""
zvu_tidy() {
    if [ -n "$box_pid" ]; then
        kill "$box_pid" 2>/dev/null
        wait "$box_pid" 2>/dev/null
    fi
    zvu_wine_stop
}

# --- The installer and the box ---------------------------------------------------------------
# The build goes on showing; its last line is the installer's path.
"$top/scripts/package-windows.sh" | tee "$work/package-windows.out"
setup="$(tail -n 1 "$work/package-windows.out")"
[ -f "$setup" ] || { echo "check-windows-installer: package-windows.sh gave no installer" >&2; exit 1; }
version="$(basename "$setup")"
version="${version#zvu-}"
version="${version%-setup.exe}"
echo "check-windows-installer: checking $setup"
windows_build="${ZVU_WINDOWS_BUILD_DIR:-$top/build-windows}"

# The element fetcher is in the installer when the tree builds it.
programs=(zvupdate zvuconf)
[ -f "$top/fetch/CMakeLists.txt" ] && programs+=(zvufetch)

# --- Names and pages ---------------------------------------------------------------------------
# One string of a version resource: the strings there are UTF-16, each key followed by its
# value.
version_string() {
    strings -el -n 1 "$1" | grep -A 1 -x -F "$2" | sed -n 2p
}
copyright="$(sed -n 's/^Copyright: /Copyright (C) /p' "$top/data/copyright" | head -n 1)"
check_names() {
    local exe="$1" key wanted got bad=0
    for key in "CompanyName=The zvu developers" "ProductName=Zenivox Updater" \
        "LegalCopyright=$copyright"; do
        wanted="${key#*=}"
        got="$(version_string "$exe" "${key%%=*}")"
        if [ "$got" != "$wanted" ]; then
            fail "$(basename "$exe"): ${key%%=*} is '$got', wanted '$wanted'"
            bad=1
        fi
    done
    [ $bad -eq 0 ] && pass "$(basename "$exe") names \"$(version_string "$exe" CompanyName)\"," \
        "\"$(version_string "$exe" ProductName)\", \"$(version_string "$exe" LegalCopyright)\"" \
        "as \"$(version_string "$exe" FileDescription)\""
}
check_names "$setup"
for program in "${programs[@]}"; do
    check_names "$windows_build/bin/$program.exe"
done
# The console launchers beside the windowed programs.
launchers=(zvupdate.com zvuconf.com)
check_names "$windows_build/bin/zvupdate.com"

# The installer as a person meets it: a small Windows program walks its pages (below).
pages_helper="$work/installer_pages.exe"
x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -Wall -Wextra -Wpedantic -Werror -static \
    -o "$pages_helper" "$top/tests/install/installer_pages.cpp"

host_build="${ZVU_HOST_BUILD_DIR:-$top/build}"
if [ ! -f "$host_build/CMakeCache.txt" ]; then
    "$top/scripts/install-deps.sh"
    cmake --preset release -S "$top" -B "$host_build" >/dev/null
fi
cmake --build "$host_build" --target zvbox
zvbox="$host_build/tools/zvbox/zvbox"

# --- Wine --------------------------------------------------------------------------------------
zvu_wine_start "$work/wine"
echo "check-windows-installer: Wine prefix $WINEPREFIX ready"

# The folders as Windows names them and where they are on this side.
windows_variable() { wine cmd /c echo "%$1%" </dev/null 2>/dev/null | tr -d '\r'; }
# Drive C: is the prefix's drive_c; Wine made its folders with the case their names have.
unix_path() {
    local path="${1#[Cc]:\\}"
    echo "$WINEPREFIX/drive_c/${path//\\//}"
}
# A path on drive C: as snapshot() lists it.
listed_path() { echo ".${1#"$WINEPREFIX/drive_c"}"; }
appdata="$(windows_variable APPDATA)"
local_appdata="$(windows_variable LOCALAPPDATA)"
program_data="$(windows_variable ProgramData)"
program_files="$(windows_variable ProgramFiles)"
temp="$(windows_variable TEMP)"
for folder in "$appdata" "$local_appdata" "$program_data" "$program_files" "$temp"; do
    [[ "$folder" == C:\\* ]] || { echo "check-windows-installer: odd folder '$folder'" >&2; exit 1; }
done
temp_listed="$(listed_path "$(unix_path "$temp")")"

uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\zvu'
# Prints the values of the entry in Apps & features under root $1 as "name<TAB>data" lines;
# fails when there is no entry.
registry_entry() {
    local output
    output="$(wine reg query "$1\\$uninstall_key" </dev/null 2>/dev/null | tr -d '\r')" || return 1
    sed -n 's/^    \([^ ]*\)    REG_[A-Z_]*    \(.*\)$/\1\t\2/p' <<<"$output"
}
registry_value() { awk -F '\t' -v name="$2" '$1 == name { print $2 }' "$1"; }

# Prints "target=<path>" and "folder=<working folder>" of a shortcut (.lnk): the target as
# the local path of its link information, the folder from its string data.
shortcut_fields() {
    local bytes
    bytes="$(od -An -tx1 -v "$1" | tr -d ' \n')"
    byte() { echo $((16#${bytes:$((2 * $1)):2})); }
    u16() { echo $(($(byte "$1") | $(byte $(($1 + 1))) << 8)); }
    u32() { echo $(($(u16 "$1") | $(u16 $(($1 + 2))) << 16)); }
    local flags at=76 info base text="" count i char
    flags="$(u32 20)"
    ((flags & 0x01)) && at=$((at + 2 + $(u16 $at)))  # the target's item list
    if ((flags & 0x02)); then                          # the link information
        info=$at
        base=$((info + $(u32 $((info + 16)))))
        while (($(byte $base) != 0)); do
            text+="$(printf '%b' "\\x${bytes:$((2 * base)):2}")"
            base=$((base + 1))
        done
        echo "target=$text"
        at=$((info + $(u32 $info)))
    fi
    ((flags & 0x80)) || return 1                       # string data in UTF-16 (ASCII read here)
    for bit in 0x04 0x08 0x10; do                      # name, relative path, working folder
        ((flags & bit)) || continue
        count=$(u16 $at)
        text=""
        for ((i = 0; i < count; i++)); do
            char=$(u16 $((at + 2 + 2 * i)))
            # Wine counts and writes a closing NUL.
            ((char == 0)) && break
            text+="$(printf '%b' "\\x$(printf %02x "$char")")"
        done
        [ "$bit" = 0x10 ] && echo "folder=$text"
        at=$((at + 2 + 2 * count))
    done
}

# Every path on drive C: but the temporary folders, where the uninstaller runs from a copy.
snapshot() {
    (cd "$WINEPREFIX/drive_c" && find . \( -path "$temp_listed" -o -ipath './windows/temp' \) \
        -prune -o -print | sort)
}

# The user's files: the settings, the element directory with its log, and the daily log and
# the fetcher's cache.
settings_dir="$(unix_path "$appdata\\zvu")"
keps_windows='C:\keps'
keps="$(unix_path "$keps_windows")"
local_dir="$(unix_path "$local_appdata\\zvu")"
daily_log="$local_dir/zvu-daily.log"
users_files() {
    find "$settings_dir" "$keps" "$local_dir" -type f -exec sha256sum {} + 2>/dev/null | sort
}

# --- Install -----------------------------------------------------------------------------------
# check_install <mode> <setup flags...>: installs silently and checks what the mode puts where.
# Sets instdir (Windows path), menu (Unix path) and root for the uninstall.
check_install() {
    local mode="$1"
    shift
    case "$mode" in
    all)
        instdir="$program_files\\zvu"
        menu="$(unix_path "$program_data\\Microsoft\\Windows\\Start Menu\\Programs")"
        root=HKLM other_root=HKCU switch=/AllUsers
        ;;
    current)
        instdir="$local_appdata\\Programs\\zvu"
        menu="$(unix_path "$appdata\\Microsoft\\Windows\\Start Menu\\Programs")"
        root=HKCU other_root=HKLM switch=/CurrentUser
        ;;
    esac
    local dir
    dir="$(unix_path "$instdir")"

    local code=0
    wine "$setup" /S "$@" </dev/null >"$work/setup.out" 2>&1 || code=$?
    if [ $code -ne 0 ]; then
        fail "[$mode] $(basename "$setup") /S${*:+ $*} exited with $code: $(cat "$work/setup.out")"
        return 1
    fi
    pass "[$mode] $(basename "$setup") /S${*:+ $*} installed into $instdir"

    local listed wanted
    listed="$(cd "$dir" 2>/dev/null && find . -mindepth 1 | sed 's:^\./::' | sort)"
    wanted="$(printf '%s\n' Uninstall.exe guide.txt license.txt zvu-daily.cmd \
        "${programs[@]/%/.exe}" "${launchers[@]}" | sort)"
    if [ "$listed" = "$wanted" ]; then
        pass "[$mode] the program folder holds $(tr '\n' ' ' <<<"$listed")"
    else
        fail "[$mode] the program folder holds '$(tr '\n' ' ' <<<"$listed")'," \
             "wanted '$(tr '\n' ' ' <<<"$wanted")'"
    fi
    for program in zvupdate zvuconf; do
        file -b "$dir/$program.exe" 2>/dev/null | grep -q "^PE32+ executable (GUI) x86-64" \
            || fail "[$mode] $program.exe is no 64-bit Windows GUI program: $(file -b "$dir/$program.exe")"
    done
    for launcher in "${launchers[@]}"; do
        file -b "$dir/$launcher" 2>/dev/null | grep -q "^PE32+ executable (console) x86-64" \
            || fail "[$mode] $launcher is no 64-bit Windows console program: $(file -b "$dir/$launcher")"
    done
    # Typed in a console, the name finds the launcher (PATHEXT has .COM before .EXE), which
    # waits for the program, relays what it prints and ends with its exit code.
    local said code
    for launcher in "${launchers[@]}"; do
        local name="${launcher%.com}"
        # Wine starts cmd in the folder it is started in.
        said="$(cd "$dir" && wine cmd /c "$name" --version </dev/null 2>&1 | tr -d '\r')"
        code=0
        (cd "$dir" && wine cmd /c "$name" --bogus </dev/null >/dev/null 2>&1) || code=$?
        if [ "$said" = "$name (zvu) $version" ] && [ $code -eq 64 ]; then
            pass "[$mode] '$name --version' in cmd prints \"$said\"; '$name --bogus' ends with 64"
        else
            fail "[$mode] '$name --version' in cmd printed '$said'; '$name --bogus' ended with $code"
        fi
    done
    if [[ " ${programs[*]} " == *" zvufetch "* ]]; then
        file -b "$dir/zvufetch.exe" 2>/dev/null | grep -q "^PE32+ executable (console) x86-64" \
            || fail "[$mode] zvufetch.exe is no 64-bit Windows console program: $(file -b "$dir/zvufetch.exe")"
    fi
    # Text for Notepad and cmd: CR LF, and what a Windows user looks for.
    local text
    for text in guide.txt license.txt zvu-daily.cmd; do
        if [ ! -s "$dir/$text" ] || grep -qv $'\r$' "$dir/$text"; then
            fail "[$mode] $text is missing or has lines that do not end with CR LF"
        fi
    done
    local missing=""
    for phrase in '%APPDATA%\zvu\ZVU.INI' 'Ports (COM & LPT)' 'schtasks /Create' 'zvupdate.com' \
        'zvufetch' 'zvu-daily.cmd' 'Exit codes'; do
        grep -qF "$phrase" "$dir/guide.txt" 2>/dev/null || missing+=" '$phrase'"
    done
    [ -z "$missing" ] || fail "[$mode] guide.txt does not say$missing"
    if grep -qx $'MIT License\r' "$dir/license.txt" && grep -qx "$copyright"$'\r' "$dir/license.txt" \
        && ! grep -q '^Format:\|^Files:\|^ \.' "$dir/license.txt"; then
        pass "[$mode] guide.txt, license.txt (MIT, $copyright) and zvu-daily.cmd are Windows text"
    else
        fail "[$mode] license.txt is no plain licence with '$copyright'"
    fi

    local name target link fields
    for name in "Zenivox Updater Configuration:zvuconf.exe" "Zenivox Updater:zvupdate.exe" \
        "Zenivox Updater Guide:guide.txt"; do
        target="$instdir\\${name#*:}"
        link="$menu/${name%%:*}.lnk"
        if [ ! -f "$link" ]; then
            fail "[$mode] no Start menu entry \"${name%%:*}\" ($link)"
        elif fields="$(shortcut_fields "$link")" \
            && [ "$fields" = "$(printf 'target=%s\nfolder=%s' "$target" "$instdir")" ]; then
            pass "[$mode] Start menu entry \"${name%%:*}\" starts $target in its folder"
        else
            fail "[$mode] \"${name%%:*}\" does not start $target in $instdir:" \
                 "$(tr '\n' ' ' <<<"$fields")"
        fi
    done

    if ! registry_entry "$root" >"$work/entry"; then
        fail "[$mode] no entry $root\\$uninstall_key"
        return 1
    fi
    local field expected got bad=0
    for field in "DisplayName=Zenivox Updater" "DisplayVersion=$version" \
        "Publisher=The zvu developers" "DisplayIcon=$instdir\\zvuconf.exe" \
        "InstallLocation=$instdir" "UninstallString=\"$instdir\\Uninstall.exe\" $switch" \
        "QuietUninstallString=\"$instdir\\Uninstall.exe\" $switch /S"; do
        expected="${field#*=}"
        got="$(registry_value "$work/entry" "${field%%=*}")"
        if [ "$got" != "$expected" ]; then
            fail "[$mode] $root\\...\\zvu ${field%%=*} is '$got', wanted '$expected'"
            bad=1
        fi
    done
    [ $bad -eq 0 ] && pass "[$mode] Apps & features: $(registry_value "$work/entry" DisplayName)" \
        "$(registry_value "$work/entry" DisplayVersion) by $(registry_value "$work/entry" Publisher)" \
        "under $root, with its icon and a silent uninstall"
    if registry_entry "$other_root" >/dev/null; then
        fail "[$mode] an entry under $other_root too"
    fi
    return 0
}

# check_uninstall <mode>: runs the silent uninstall of the entry and checks that nothing the
# installer made is left: drive C: as before the install (but for the user's files, which the
# pass made), and no entry.
check_uninstall() {
    local mode="$1" quiet exe arguments
    quiet="$(registry_value "$work/entry" QuietUninstallString)"
    exe="${quiet#\"}"
    exe="${exe%%\"*}"
    arguments="${quiet#"\"$exe\""}"
    # shellcheck disable=SC2086 # the arguments are words
    if ! wine "$exe" $arguments </dev/null >"$work/uninstall.out" 2>&1; then
        fail "[$mode] $quiet failed: $(cat "$work/uninstall.out")"
        return 0
    fi
    # The uninstaller goes on from a copy of itself in the temporary folder and returns at
    # once; removing the entry is its last step.
    local deadline=$((SECONDS + 60))
    while registry_entry "$root" >/dev/null && [ $SECONDS -lt $deadline ]; do
        sleep 0.5
    done
    if registry_entry "$root" >/dev/null; then
        fail "[$mode] the entry in Apps & features is still there 60 s after $quiet"
    else
        pass "[$mode] $quiet removed the entry in Apps & features"
    fi

    local settings_listed keps_listed local_listed
    settings_listed="$(listed_path "$settings_dir")"
    keps_listed="$(listed_path "$keps")"
    local_listed="$(listed_path "$local_dir")"
    snapshot | grep -vxF -e "$settings_listed" -e "$keps_listed" -e "$local_listed" \
        | grep -vF -e "$settings_listed/" -e "$keps_listed/" -e "$local_listed/" \
            >"$work/after" || true
    if diff "$work/before" "$work/after" >"$work/left"; then
        pass "[$mode] no file or folder of the installation is left on drive C:"
    else
        fail "[$mode] the uninstall left or made: $(grep '^[<>]' "$work/left" | tr '\n' ' ')"
    fi
}

# --- For all users, with a daily run ---------------------------------------------------------------
snapshot >"$work/before"
if check_install all; then
    # The settings: the box on COM2 at 9600 baud, both updates on, and a last uploaded file
    # that is not in the directory, so the newest one goes out. The fetcher's one source is a
    # port of this computer that nothing listens on: its fetch fails at once, as without a
    # network, and reaches no other address.
    mkdir -p "$settings_dir"
    printf '%s\r\n' "[Settings]" "Commport=2" "Baudrate=9600" "Rom=0" \
        "[Options]" "Kepler=1" "Time=1" \
        "[File]" "LastFile=orbs000n.ele" "PathKepler=$keps_windows\\" \
        "[Fetch]" "Source1=http://127.0.0.1:9/amateur.txt" >"$settings_dir/ZVU.INI"
    cp -r "$top/examples/keps" "$keps"
    touch -d '2 days ago' "$keps/Freq.dat" "$keps/orbs354n.ele"
    touch -d '1 day ago' "$keps/orbs355n.ele"

    "$zvbox" --port 2 --config-dir "$work/box" --prompt '\r\n>' \
        --transcript "$work/box-transcript.txt" --ready-file "$work/box.ready" >/dev/null &
    box_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/box.ready" ] && break
        kill -0 "$box_pid" 2>/dev/null || { echo "zvbox ended before it was ready" >&2; exit 1; }
        sleep 0.1
    done
    [ -s "$work/box.ready" ] || { echo "zvbox was not ready within 10 s" >&2; exit 1; }
    ln -sfn "$(head -n 1 "$work/box.ready")" "$WINEPREFIX/dosdevices/com2"

    # What the Task Scheduler starts: zvu-daily.cmd, by cmd as the task does. Its exit code
    # is the updater's, and its log has both programs' exit codes.
    daily="$instdir\\zvu-daily.cmd"
    daily_codes() { tr -d '\r' <"$daily_log" 2>/dev/null | grep -E '^zv[a-z]+: exit code ' | tr '\n' ' '; }
    fetch_code=""
    [[ " ${programs[*]} " == *" zvufetch "* ]] && fetch_code="zvufetch: exit code 3 "
    run=(wine cmd /c "$daily")
    what="the daily run $daily (the fetch fails, then a pass against the box on COM2)"
    echo "check-windows-installer: $what (about 45 s) ..."
    started=$SECONDS
    code=0
    timeout "$pass_bound" "${run[@]}" </dev/null >"$work/zvupdate.out" 2>&1 || code=$?
    sleep 0.5 # the box takes the last bytes
    kill "$box_pid" 2>/dev/null || true
    wait "$box_pid" 2>/dev/null || true
    box_pid=""
    log="$(tr -d '\r' <"$keps/ZVU.LOG" 2>/dev/null || true)"
    last_file="$(grep -i '^LastFile=' "$settings_dir/ZVU.INI" | tr -d '\r')"
    if [ $code -eq 0 ] && grep -qxF "Uploaded new kepler file" <<<"$log" \
        && grep -qxF "Updating clock Zenivox" <<<"$log" \
        && [ "$(tail -n 1 <<<"$log")" = "============================================" ] \
        && [ "$last_file" = "LastFile=orbs355n.ele" ] \
        && [ "$(grep -o '<1A>' "$work/box-transcript.txt" | wc -l)" -eq 2 ]; then
        pass "$what: a whole pass in $((SECONDS - started)) s:" \
             "ZVU.LOG written, $last_file, $(grep -c '  rx  ' "$work/box-transcript.txt") lines" \
             "received by the box"
    else
        fail "$what (exit code $code, $((SECONDS - started)) s, $last_file)"
        echo "=== the daily log ===" >&2
        cat "$daily_log" >&2 2>/dev/null
        echo "=== zvupdate's output ===" >&2
        cat "$work/zvupdate.out" >&2
        echo "=== ZVU.LOG ===" >&2
        printf '%s\n' "$log" >&2
        echo "=== the box's transcript ===" >&2
        cat "$work/box-transcript.txt" >&2
    fi
    # Under Wine the updater's redirected lines can reach its file after cmd has its exit
    # code (and so miss the log): the script's own lines are what is checked. Its scratch
    # file goes once Wine has closed the updater's handle.
    for _ in $(seq 60); do
        [ -e "$local_dir/zvu-daily.out" ] || break
        sleep 0.5
    done
    if [ "$(daily_codes)" = "${fetch_code}zvupdate: exit code 0 " ] \
        && [ ! -e "$local_dir/zvu-daily.out" ]; then
        pass "the daily log has both exit codes: $(daily_codes)"
    else
        fail "the daily log $daily_log: $(daily_codes)"
        tr -d '\r' <"$daily_log" >&2
    fi
    users_files >"$work/users-files"
    check_uninstall all
    if users_files | diff "$work/users-files" - >/dev/null; then
        pass "[all] ZVU.INI, ZVU.LOG, the element files and the daily log are as the run left them"
    else
        fail "[all] the uninstall changed the user's files: $(users_files | diff "$work/users-files" - | tr '\n' ' ')"
    fi
fi

# --- For the current user alone ------------------------------------------------------------------
[ -f "$work/users-files" ] || users_files >"$work/users-files"
if check_install current /CurrentUser; then
    check_uninstall current
    if users_files | diff "$work/users-files" - >/dev/null; then
        pass "[current] ZVU.INI, ZVU.LOG and the element files are untouched"
    else
        fail "[current] the user's files changed: $(users_files | diff "$work/users-files" - | tr '\n' ' ')"
    fi
fi

# --- Through its pages --------------------------------------------------------------------------
temp_unix="$(unix_path "$temp")"
cp "$pages_helper" "$setup" "$temp_unix/"
code=0
timeout 300 wine "$temp\\installer_pages.exe" "$temp\\$(basename "$setup")" </dev/null 2>/dev/null \
    | tr -d '\r' >"$work/pages.out" || code=$?
rm -f "$temp_unix/installer_pages.exe" "$temp_unix/$(basename "$setup")"
headings="$(grep -oxE '  Static: (Welcome to .*|License Agreement|Choose Users|Choose Install Location|Installing|Completing .*)' \
    "$work/pages.out" | sed 's/^  Static: //' | uniq | tr '\n' '|')"
wanted_headings="Welcome to Zenivox Updater Setup|License Agreement|Choose Users|Choose Install Location|Installing|Completing Zenivox Updater Setup|"
if [ $code -eq 0 ] && [ "$headings" = "$wanted_headings" ] \
    && grep -q "^  RichEdit20W: Zenivox Updater (zvu) *$copyright *MIT License *Permission is hereby granted" "$work/pages.out" \
    && grep -qx "check box: Run Zenivox Updater Configuration: ticked" "$work/pages.out" \
    && grep -qx "check box: Show the user guide: not ticked" "$work/pages.out" \
    && grep -qx "started: zvuconf.exe" "$work/pages.out"; then
    pass "[pages] ${headings//|/, }; the licence page shows license.txt; the finish page's" \
         "ticked \"Run Zenivox Updater Configuration\" started zvuconf.exe"
else
    fail "[pages] the installer's pages (exit code $code): ${headings//|/, }"
    cat "$work/pages.out" >&2
fi
if registry_entry HKLM >"$work/entry"; then
    root=HKLM
    check_uninstall pages
    if users_files | diff "$work/users-files" - >/dev/null; then
        pass "[pages] ZVU.INI, ZVU.LOG and the element files are untouched"
    else
        fail "[pages] the user's files changed: $(users_files | diff "$work/users-files" - | tr '\n' ' ')"
    fi
else
    fail "[pages] no entry in Apps & features after the install through the pages"
fi

zvu_checks_end "the installer passed every check"
