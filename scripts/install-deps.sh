#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent: does nothing when all
# are present. Needs root (or sudo) only when something is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source juce-tools
    libflac-dev libvorbis-dev libogg-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth clang libclang-rt-14-dev
    liblilv-dev lv2-dev dpkg-dev
    # tests/state/make_damaged_states.py, which writes the damaged-state corpus.
    python3
    # The Windows build: MinGW-w64 (posix threads), its zlib, wine to run the Windows tests and
    # GoogleTest's sources (the Windows test program compiles them), NSIS for the installer.
    gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    libz-mingw-w64-dev wine64 googletest nsis
    # The maths check builds the same program for ARM64 and runs it under user-mode emulation.
    g++-aarch64-linux-gnu qemu-user
)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
