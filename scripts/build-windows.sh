#!/usr/bin/env bash
# Cross-builds the Windows x64 VST3 of Keelstone, and the program that tests it under wine, with
# Debian's MinGW-w64 into $BUILD_DIR/windows (BUILD_DIR defaults to ./build). Prints where the
# bundle is. Exits 3, building nothing, when the MinGW-w64 toolchain is not installed
# (scripts/install-deps.sh installs it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/ccache-env.sh"
BUILD_DIR="${BUILD_DIR:-$root/build}"
windows="$BUILD_DIR/windows"
jobs="${KYV_JOBS:-$(nproc)}"

for tool in x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres; do
    if ! command -v "$tool" >/dev/null; then
        echo "build-windows: $tool not found; the Windows build needs Debian's MinGW-w64 (scripts/install-deps.sh)" >&2
        exit 3
    fi
done

KYV_JOBS="$jobs" "$root/scripts/build-windows-deps.sh" "$windows/deps"

# The project's build files put ccache in front of the cross compilers as of the native ones.
if [ ! -f "$windows/build.ninja" ]; then
    cmake -S "$root" -B "$windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
        -DKYV_WINDOWS_DEPS_PREFIX="$windows/deps/prefix" >/dev/null
fi
cmake --build "$windows" --target KyvKeelstone_VST3 kyv_windows_host -j"$jobs"

echo "Windows VST3:   $windows/KyvKeelstone_artefacts/Release/VST3/Kyv Keelstone.vst3"
