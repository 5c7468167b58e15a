#!/usr/bin/env bash
# Builds the Windows installer zvu-<version>-setup.exe in the top directory with CPack's NSIS
# generator (Debian's makensis), from the static executables of the Windows cross-build
# (scripts/build-windows.sh, in build-windows/), and prints its path.
# On Windows run it, or `zvu-<version>-setup.exe /S` for a silent install.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZVU_WINDOWS_BUILD_DIR:-$top/build-windows}"

# Installs what the cross-build and makensis need, configures and builds.
ZVU_WINDOWS_BUILD_DIR="$build" "$top/scripts/build-windows.sh"

# An installer left from an earlier run must not be taken for this one.
rm -f "$build"/zvu-*-setup.exe
(cd "$build" && cpack -G NSIS)

setups=("$build"/zvu-*-setup.exe)
if [ ${#setups[@]} -ne 1 ] || [ ! -f "${setups[0]}" ]; then
    echo "cpack made no single zvu-*-setup.exe" >&2
    exit 1
fi
setup="$top/$(basename "${setups[0]}")"
mv "${setups[0]}" "$setup"
echo "$setup"
