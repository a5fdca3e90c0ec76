#!/usr/bin/env bash
# Cross-builds for Windows x64 with Debian's MinGW-w64 into $BUILD_DIR/windows (BUILD_DIR defaults
# to ./build): the VST3 bundles of the members KYV_MODELS names (ids, or "all"; as on Linux,
# Keelstone when unset), the members the tests host, the installer of the chosen members
# (kyv-suite-<version>-win64-setup.exe), kyv-render.exe, kyv_bench_all_models.exe and the program
# that tests the members under wine. Exits 3, building nothing, when the MinGW-w64 toolchain is
# not installed (scripts/install-deps.sh installs it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/ccache-env.sh"
BUILD_DIR="${BUILD_DIR:-$root/build}"
windows="$(mkdir -p "$BUILD_DIR/windows" && cd "$BUILD_DIR/windows" && pwd)"
jobs="${KYV_JOBS:-$(nproc)}"

for tool in x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres; do
    if ! command -v "$tool" >/dev/null; then
        echo "build-windows: $tool not found; the Windows build needs Debian's MinGW-w64 (scripts/install-deps.sh)" >&2
        exit 3
    fi
done

KYV_JOBS="$jobs" "$root/scripts/build-windows-deps.sh" "$windows/deps"

# The project's build files put ccache in front of the cross compilers as of the native ones.
# A KYV_MODELS given here is kept in the build's cache, as a Linux build keeps it.
models=()
[ -n "${KYV_MODELS:-}" ] && models=("-DKYV_MODELS=${KYV_MODELS// /;}")
if [ ! -f "$windows/build.ninja" ] || [ ${#models[@]} -gt 0 ]; then
    cmake -S "$root" -B "$windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
        -DKYV_WINDOWS_DEPS_PREFIX="$windows/deps/prefix" "${models[@]}" >/dev/null
fi
targets=(all)
command -v makensis >/dev/null && targets+=(kyv_installer)
cmake --build "$windows" --target "${targets[@]}" -j"$jobs"

echo "Windows VST3 bundles: $windows/Kyv*_artefacts/Release/VST3"
ls "$windows"/kyv-suite-*-win64-setup.exe 2>/dev/null | sed 's/^/Windows installer:    /' || true
