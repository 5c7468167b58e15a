#!/usr/bin/env bash
# Builds the Debian package zvu_<version>_<arch>.deb in the top directory from a release tree
# of its own (build-deb/), compiled with Debian's hardening flags, and prints its path.
# Install it with `sudo apt install ./zvu_<version>_<arch>.deb`.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZVU_DEB_BUILD_DIR:-$top/build-deb}"

"$top/scripts/install-deps.sh"

# The staged tree takes its directory modes from the umask (CPack's setting for them does not
# reach the install), and a package's directories are 0755 whoever builds it.
umask 022

# The flags a Debian package is built with, hardening included (bindnow: full RELRO), given
# on every run so that a tree configured before takes them too. Their file-prefix map
# names the top directory when run from there.
cd "$top"
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

cmake --preset release -S "$top" -B "$build" \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DCMAKE_INSTALL_PREFIX=/usr -DZVU_DEBIAN_PACKAGE=ON >/dev/null
cmake --build "$build"
# A package left from an earlier run must not be taken for this one.
rm -f "$build"/zvu_*.deb
(cd "$build" && cpack -G DEB)

debs=("$build"/zvu_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "cpack made no single zvu_*.deb" >&2; exit 1; }
deb="$top/$(basename "${debs[0]}")"
mv "${debs[0]}" "$deb"
echo "$deb"
