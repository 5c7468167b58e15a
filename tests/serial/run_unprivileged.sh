#!/bin/sh
# Runs a test program as an ordinary account (uid 65534), whom a terminal's exclusive flag
# and file modes stop, unlike root. As root the program is copied to a directory of that
# account first, since the build tree need not be open to it; otherwise it runs as it is.
# A cross-built program comes after --emulator "<the emulator's command words>", which
# starts it (without binfmt_misc the kernel cannot).
set -eu
emulator=""
if [ "$1" = "--emulator" ]; then
    emulator="$2"
    shift 2
fi
program="$1"
shift
if [ "$(id -u)" != 0 ]; then
    # shellcheck disable=SC2086 # the emulator's words
    exec $emulator "$program" "$@"
fi
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cp "$program" "$dir/"
chown -R 65534:65534 "$dir"
status=0
# shellcheck disable=SC2086
HOME="$dir" setpriv --reuid=65534 --regid=65534 --clear-groups \
    $emulator "$dir/$(basename "$program")" "$@" || status=$?
exit "$status"
