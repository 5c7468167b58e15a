#!/usr/bin/env bash
# Builds the Debian package zvu_<version>_<arch>.deb in the top directory from a release tree
# of its own, compiled with Debian's hardening flags, and prints its path.
# Install it with `sudo apt install ./zvu_<version>_<arch>.deb`.
#
#   bash scripts/package-deb.sh          this computer's architecture (build-deb/)
#   bash scripts/package-deb.sh arm64    cross-built for 64-bit ARM (build-deb-arm64/)
#   bash scripts/package-deb.sh armhf    cross-built for 32-bit ARM (build-deb-armhf/)
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
host_arch="$(dpkg --print-architecture)"
arch="${1:-$host_arch}"

# The release preset and cross compiler of each architecture the project builds for.
case "$arch" in
"$host_arch")
    preset=release build="${ZVU_DEB_BUILD_DIR:-$top/build-deb}" triplet="" deps=()
    ;;
arm64)
    preset=arm64-release build="${ZVU_DEB_BUILD_DIR:-$top/build-deb-arm64}"
    triplet=aarch64-linux-gnu deps=(--arm)
    ;;
armhf)
    preset=armhf-release build="${ZVU_DEB_BUILD_DIR:-$top/build-deb-armhf}"
    triplet=arm-linux-gnueabihf deps=(--arm)
    ;;
*)
    echo "package-deb.sh: no build for architecture '$arch' (arm64, armhf or $host_arch)" >&2
    exit 64
    ;;
esac

"$top/scripts/install-deps.sh" "${deps[@]}"

# The staged tree takes its directory modes from the umask (CPack's setting for them does not
# reach the install), and a package's directories are 0755 whoever builds it.
umask 022

# The flags a Debian package is built with for that architecture, hardening included
# (bindnow: full RELRO), given on every run so that a tree configured before takes them too.
# Their file-prefix map names the top directory when run from there.
cd "$top"
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
buildflags=(dpkg-buildflags)
if [ -n "$triplet" ]; then
    # CC names the cross compiler, so dpkg-architecture takes it for the target's.
    buildflags=(env CC="$triplet-gcc" dpkg-architecture -a "$arch" -c dpkg-buildflags)
fi
cxxflags="$("${buildflags[@]}" --get CPPFLAGS) $("${buildflags[@]}" --get CXXFLAGS)"
ldflags="$("${buildflags[@]}" --get LDFLAGS)"

cmake --preset "$preset" -S "$top" -B "$build" \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
    -DCMAKE_INSTALL_PREFIX=/usr -DZVU_DEBIAN_PACKAGE=ON >/dev/null
cmake --build "$build"
# A package left from an earlier run must not be taken for this one.
rm -f "$build"/zvu_*.deb
(cd "$build" && cpack -G DEB)

debs=("$build"/zvu_*_"$arch".deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] \
    || { echo "cpack made no single zvu_*_$arch.deb: $(ls "$build"/*.deb 2>/dev/null)" >&2; exit 1; }
deb="$top/$(basename "${debs[0]}")"
mv "${debs[0]}" "$deb"
echo "$deb"
