#!/usr/bin/env bash
# Builds the Debian package and checks it the way Debian and a user do: lintian (an error
# fails, warnings are shown), the AppStream metadata, no RUNPATH in the programs, the units
# of the daily run as systemd reads them; then, as root only, dpkg -i, the installed
# commands, manual pages and units, and dpkg -r, after which no file of the package may be
# left. Exits non-zero on any failure.
#
#   bash scripts/check-deb.sh [arm64|armhf]
#
# A package for another architecture (cross-built) is checked the same way: it installs
# into this computer's root beside the host's packages, its dependencies met by the
# target's libraries that multiarch installed there, and its commands run under qemu-user.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
host_arch="$(dpkg --print-architecture)"
arch="${1:-$host_arch}"
# How readelf names each architecture's machine, and what starts its programs here.
emulator=()
case "$arch" in
amd64) machine="Advanced Micro Devices X86-64" ;;
arm64) machine="AArch64" ;;
armhf) machine="ARM" ;;
*) machine="" ;;
esac
if [ "$arch" != "$host_arch" ]; then
    case "$arch" in
    arm64) emulator=(qemu-aarch64-static -L /) ;;
    armhf) emulator=(qemu-arm-static -L /) ;;
    esac
fi

# shellcheck source=lib.sh
. "$top/scripts/lib.sh"

zvu_checks_begin check-deb
work="$(mktemp -d "${TMPDIR:-/tmp}/zvu-check-deb-XXXXXX")"
chmod 755 "$work" # the unprivileged runs below read the package and write their home here
installed_here=""
zvu_tidy() {
    if [ -n "$installed_here" ]; then
        dpkg_locked -r "zvu:$arch" >/dev/null
    fi
}

# dpkg waits for no one: when another installation holds its lock, try again for a while.
dpkg_locked() {
    local tries=0 output
    while true; do
        if output="$(dpkg "$@" 2>&1)"; then
            printf '%s\n' "$output"
            return 0
        fi
        if ! grep -q "lock" <<<"$output" || [ $tries -ge 60 ]; then
            printf '%s\n' "$output" >&2
            return 1
        fi
        tries=$((tries + 1))
        sleep 2
    done
}

# --- The package file --------------------------------------------------------------------
# The build goes on showing; its last line is the package's path.
"$top/scripts/package-deb.sh" "$arch" | tee "$work/package-deb.out"
deb="$(tail -n 1 "$work/package-deb.out")"
[ -f "$deb" ] || { echo "check-deb: package-deb.sh gave no package" >&2; exit 1; }
echo "check-deb: checking $deb"

if [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] && [[ "$deb" == *"_$arch.deb" ]]; then
    pass "Architecture: $arch"
else
    fail "the package is for '$(dpkg-deb -f "$deb" Architecture)', wanted $arch"
fi
# dpkg-shlibdeps read them off the target's libraries: without it, or with the wrong
# architecture's, the package would install where it cannot run.
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libc6 libstdc++6 libqt6core6 libqt6widgets6 libcurl4; do
    [[ ", $depends," == *", $library "* ]] || fail "Depends names no $library: $depends"
done

lintian_status=0
lintian --fail-on error --display-level ">=warning" "$deb" >"$work/lintian" 2>&1 \
    || lintian_status=$?
# As root lintian only warns that it would rather not be; what it finds is the same.
grep -v "running with root privileges" "$work/lintian" || true
if [ $lintian_status -eq 0 ]; then
    pass "lintian reports no error"
else
    fail "lintian reports errors (above)"
fi

tree="$work/tree"
dpkg-deb -x "$deb" "$tree"
if appstreamcli validate-tree --no-net "$tree"; then
    pass "appstreamcli validate-tree: the metainfo and the desktop entries it names"
else
    fail "appstreamcli validate-tree"
fi
for metainfo in "$tree"/usr/share/metainfo/*.metainfo.xml; do
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"
    id="$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")"
    [ -f "$tree/usr/share/applications/$id.desktop" ] \
        || fail "$(basename "$metainfo"): no desktop entry $id.desktop for its id"
done

# The element fetcher is in the package when the tree builds it.
commands=(zvupdate zvuconf)
[ -f "$top/fetch/CMakeLists.txt" ] && commands+=(zvufetch)
for program in "${commands[@]}"; do
    binary="$tree/usr/bin/$program"
    [ -x "$binary" ] || { fail "no /usr/bin/$program"; continue; }
    found="$(readelf -h "$binary" | sed -n 's/^ *Machine: *//p')"
    [ -z "$machine" ] || [ "$found" = "$machine" ] \
        || fail "/usr/bin/$program is built for '$found', wanted $machine"
    if readelf -d "$binary" | grep -qE "\((RPATH|RUNPATH)\)"; then
        fail "/usr/bin/$program carries a RUNPATH: $(readelf -d "$binary" | grep PATH)"
    fi
    file -b "$binary" | grep -q ", stripped" || fail "/usr/bin/$program is not stripped"
done
# Owned by root, directories and programs 0755, other files 0644, whoever built it.
odd="$(dpkg-deb -c "$deb" | awk '$2 != "root/root" ||
    ($1 !~ /^(drwxr-xr-x|-rwxr-xr-x|-rw-r--r--)$/) { print $1, $2, $NF }')"
[ -z "$odd" ] || fail "entries with odd owners or modes: $odd"
[ -e "$tree/usr/bin/zvbox" ] && fail "zvbox is in the package"
for program in "${commands[@]}"; do
    [ -f "$tree/usr/share/man/man1/$program.1.gz" ] || fail "no gzipped manual page $program.1.gz"
done
pages="$(cd "$tree/usr/share/man/man1" && echo *)"
[ "$pages" = "$(printf '%s.1.gz\n' "${commands[@]}" | sort | tr '\n' ' ' | sed 's/ $//')" ] \
    || fail "the manual pages are '$pages', wanted one for each of ${commands[*]}"
recommends="$(dpkg-deb -f "$deb" Recommends)"
if [[ ", $recommends," == *", fonts-liberation2,"* ]]; then
    pass "Recommends: $recommends (the forms' captions are laid out for Arial's metrics)"
else
    fail "Recommends is '$recommends', wanted fonts-liberation2"
fi

# The daily run as systemd reads the packaged units (what `systemctl --user cat` shows, here
# without a user manager): the fetch first, its failure ignored ("-"), then the updater
# unattended, both at the paths the package installs.
if command -v systemd-analyze >/dev/null; then
    if systemd-analyze --root="$tree" cat-config systemd/user/zvupdate.service \
        >"$work/service" 2>&1 \
        && systemd-analyze --root="$tree" cat-config systemd/user/zvupdate.timer \
            >"$work/timer" 2>&1; then
        exec_lines="$(grep -E '^Exec' "$work/service" | tr '\n' '|')"
        if [ "$exec_lines" = "ExecStartPre=-/usr/bin/zvufetch|ExecStart=/usr/bin/zvupdate --unattended|" ] \
            && grep -qx "# $tree/usr/lib/systemd/user/zvupdate.service" "$work/service" \
            && grep -qx "OnCalendar=.*" "$work/timer" \
            && grep -qx "WantedBy=timers.target" "$work/timer"; then
            pass "zvupdate.service runs /usr/bin/zvufetch (a failure ignored), then" \
                 "/usr/bin/zvupdate --unattended; zvupdate.timer: $(grep -x 'OnCalendar=.*' "$work/timer")"
        else
            fail "the units as systemd reads them:"
            cat "$work/service" "$work/timer" >&2
        fi
    else
        fail "systemd-analyze cat-config of the packaged units: $(cat "$work/service" "$work/timer")"
    fi
else
    echo "check-deb: SKIPPED the units as systemd reads them: no systemd-analyze here"
fi

# systemd finds the timer by its name alone, without a copy in the user's configuration.
if command -v systemctl >/dev/null; then
    if systemctl --root="$tree" --global enable zvupdate.timer >/dev/null 2>&1 \
        && [ -L "$tree/etc/systemd/user/timers.target.wants/zvupdate.timer" ]; then
        pass "systemctl --global enable zvupdate.timer finds the packaged unit"
    else
        fail "systemctl cannot enable zvupdate.timer from the package"
    fi
else
    echo "check-deb: SKIPPED the timer check: no systemctl here"
fi

# --- Installed -----------------------------------------------------------------------------
install_check() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "check-deb: SKIPPED the install check: dpkg -i needs root (CI runs it as root)"
        return 0
    fi
    local status
    status="$(dpkg-query -W -f='${Status} ${Version}' zvu 2>/dev/null | head -n 1 || true)"
    if [[ "$status" == *" installed "* ]]; then
        echo "check-deb: SKIPPED the install check: zvu ${status##* } is installed here and" \
             "would be replaced and removed; run it again after 'sudo apt remove zvu'"
        return 0
    fi

    # Every path of the package, and which of them (shared directories) exist beforehand.
    dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's:^\./:/:; s:/$::' | grep -v '^/\?$' \
        | sort >"$work/paths"
    while read -r path; do
        if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi
    done <"$work/paths" >"$work/before"

    installed_here=yes
    if ! dpkg_locked -i "$deb"; then
        fail "dpkg -i"
        return 0
    fi
    pass "dpkg -i"

    # A user runs the commands: as nobody, with a home of its own and no display.
    local home="$work/home"
    mkdir -m 777 "$home"
    as_user() {
        env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 \
            setpriv --reuid=65534 --regid=65534 --clear-groups \
            timeout 20 "$@"
    }
    # An installed program of the package, under the emulator when it is for another
    # architecture.
    as_user_run() {
        local program="$1"
        shift
        [[ "$program" == /* ]] || program="/usr/bin/$program"
        as_user "${emulator[@]}" "$program" "$@"
    }
    local output code version
    version="$(dpkg-deb -f "$deb" Version)"
    code=0
    output="$(as_user_run zvuconf --version 2>&1)" || code=$?
    if [ $code -eq 0 ] && grep -qF "${version%-*}" <<<"$output"; then
        pass "zvuconf --version: $output"
    else
        fail "zvuconf --version (exit $code, wanted 0 and ${version%-*}): $output"
    fi
    code=0
    output="$(as_user_run zvupdate --help 2>&1)" || code=$?
    if [ $code -eq 0 ] && grep -q "zvupdate" <<<"$output"; then
        pass "zvupdate --help"
    else
        fail "zvupdate --help (exit $code, wanted 0 and a usage): $output"
    fi
    if [ -n "$(find "$home" -mindepth 1 -print -quit)" ]; then
        fail "--version or --help wrote into the home directory: $(find "$home" -mindepth 1)"
    fi

    # The installed service's commands as its user runs them, in its order: a fetch that
    # fails (its one source a port of this computer that nothing listens on), then the pass,
    # which ends at once without Freq.dat. Both must take the arguments the unit gives them.
    mkdir -p "$home/.config/zvu" "$home/keps"
    printf '%s\r\n' "[File]" "PathKepler=$home/keps/" "[Fetch]" \
        "Source1=http://127.0.0.1:9/amateur.txt" >"$home/.config/zvu/ZVU.INI"
    chmod -R a+rwX "$home"
    local line wanted_codes="" codes=""
    if [[ " ${commands[*]} " == *" zvufetch "* ]]; then
        wanted_codes="zvufetch=3 "
    fi
    wanted_codes+="zvupdate=2 "
    while read -r line; do
        local command="${line#*=}"
        command="${command#-}"
        # shellcheck disable=SC2086 # the unit's words
        [[ " ${commands[*]} " == *" $(basename "${command%% *}") "* ]] || continue
        code=0
        as_user_run $command >"$work/unit-run.out" 2>&1 || code=$?
        codes+="$(basename "${command%% *}")=$code "
        cat "$work/unit-run.out" >>"$work/unit-runs.out"
    done < <(grep -E '^ExecStart(Pre)?=' /usr/lib/systemd/user/zvupdate.service)
    if [ "$codes" = "$wanted_codes" ] && grep -q "Freq.dat" "$work/unit-runs.out"; then
        pass "zvupdate.service's commands run as its user: exit codes $codes(no source, no Freq.dat)"
    else
        fail "zvupdate.service's commands gave '$codes', wanted '$wanted_codes':" \
             "$(cat "$work/unit-runs.out" 2>/dev/null)"
    fi

    if [[ " ${commands[*]} " == *" zvufetch "* ]]; then
        code=0
        output="$(as_user_run zvufetch --version 2>&1)" || code=$?
        if [ $code -eq 0 ] && grep -qF "${version%-*}" <<<"$output"; then
            pass "zvufetch --version: $output"
        else
            fail "zvufetch --version (exit $code, wanted 0 and ${version%-*}): $output"
        fi
    fi

    local page title
    for page in "${commands[@]}"; do
        title="$(tr '[:lower:]' '[:upper:]' <<<"$page")(1)"
        if [ ! -e "/usr/share/man/man1/$page.1.gz" ] \
            && grep -qs "path-exclude=/usr/share/man" /etc/dpkg/dpkg.cfg.d/*; then
            echo "check-deb: SKIPPED man $page: dpkg here leaves out manual pages" \
                 "(path-exclude in /etc/dpkg/dpkg.cfg.d)"
        elif output="$(as_user env MANPAGER=cat MANWIDTH=80 man "$page" 2>&1)" \
            && [[ "$output" == "$title"* ]]; then
            pass "man $page"
        else
            fail "man $page: $(head -n 3 <<<"$output")"
        fi
    done

    # Every program the installed units name exists (the fetcher's "-" would hide its absence).
    if command -v systemd-analyze >/dev/null; then
        if output="$(systemd-analyze verify --man=no /usr/lib/systemd/user/zvupdate.service \
            /usr/lib/systemd/user/zvupdate.timer 2>&1)" && [ -z "$output" ]; then
            pass "systemd-analyze verify of the installed units"
        else
            fail "systemd-analyze verify of the installed units: $output"
        fi
        if [[ " ${commands[*]} " == *" zvufetch "* ]] && [ ! -x /usr/bin/zvufetch ]; then
            fail "zvupdate.service runs /usr/bin/zvufetch, which the package did not install"
        fi
    fi

    if dpkg_locked -r "zvu:$arch" >/dev/null; then
        installed_here=""
        pass "dpkg -r"
    else
        fail "dpkg -r"
        return 0
    fi
    while read -r path; do
        if [ -e "$path" ] || [ -L "$path" ]; then echo "$path"; fi
    done <"$work/paths" >"$work/after"
    if diff "$work/before" "$work/after" >"$work/left"; then
        pass "dpkg -r left no file of the package"
    else
        fail "dpkg -r left files of the package: $(grep '^>' "$work/left" | tr '\n' ' ')"
    fi
}
install_check

zvu_checks_end "the package passed every check"
