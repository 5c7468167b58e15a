#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs, only those that are missing.
# With --windows also what the Windows cross-build and its tests under Wine need; with --arm
# what the arm64 and armhf cross-builds need (their architectures added to dpkg, the cross
# compilers, the target's libraries through multiarch) and qemu-user to run them.
set -euo pipefail

windows="" arm=""
for option in "$@"; do
    case "$option" in
    --windows) windows=yes ;;
    --arm) arm=yes ;;
    *)
        echo "install-deps.sh: unknown option $option (--windows, --arm)" >&2
        exit 64
        ;;
    esac
done

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-qpa-plugins libgl-dev
    libgtest-dev libgmock-dev
    clang libclang-rt-14-dev clang-format
    minicom desktop-file-utils librsvg2-bin util-linux procps
    dpkg-dev file lintian appstream man-db
    libcurl4-openssl-dev libssl-dev nettle-dev python3 openssl
    curl time
    nlohmann-json3-dev
)
if [ -n "$windows" ]; then
    packages+=(
        g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev googletest
        wine wine64 nsis xvfb
    )
fi
arm_architectures=(arm64 armhf)
if [ -n "$arm" ]; then
    packages+=(crossbuild-essential-arm64 crossbuild-essential-armhf qemu-user-static)
    # Qt's host tools (moc, rcc, uic) come from the host's qt6-base-dev above. pkgconf:<arch>
    # is the target's pkg-config (<triplet>-pkg-config); the sanitizer runtimes let the
    # arm64 test tree run with AddressSanitizer and UndefinedBehaviorSanitizer.
    for target in "${arm_architectures[@]}"; do
        packages+=(
            "qt6-base-dev:$target" "qt6-qpa-plugins:$target" "libgl-dev:$target"
            "libcurl4-openssl-dev:$target" "libssl-dev:$target" "nettle-dev:$target"
            "libgtest-dev:$target" "libgmock-dev:$target"
            "pkgconf:$target"
        )
    done
    packages+=(libasan8:arm64 libubsan1:arm64)
fi

missing=()
for pkg in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Run as root or install sudo: ${missing[*]}" >&2; exit 1; }
    sudo_cmd=(sudo)
fi
# The foreign architectures before the update that lists their packages.
if [ -n "$arm" ]; then
    for target in "${arm_architectures[@]}"; do
        if ! dpkg --print-foreign-architectures | grep -qx "$target"; then
            "${sudo_cmd[@]}" dpkg --add-architecture "$target"
        fi
    done
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
