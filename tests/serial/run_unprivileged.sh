#!/bin/sh
# Runs a test program as an ordinary account (uid 65534), whom a terminal's exclusive flag
# and file modes stop, unlike root. As root the program is copied to a directory of that
# account first, since the build tree need not be open to it; otherwise it runs as it is.
set -eu
program="$1"
shift
if [ "$(id -u)" != 0 ]; then
    exec "$program" "$@"
fi
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cp "$program" "$dir/"
chown -R 65534:65534 "$dir"
status=0
HOME="$dir" setpriv --reuid=65534 --regid=65534 --clear-groups \
    "$dir/$(basename "$program")" "$@" || status=$?
exit "$status"
