#!/usr/bin/env bash
# The whole test suite: installs what it needs, builds everything and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
# The Windows build first: the Linux build's configure registers its tests when it exists. It
# builds a representative set of members (one per engine and kind, the cabinet, the two that
# report a latency), not the whole suite: KYV_WINDOWS_MODELS=all builds that.
BUILD_DIR="${BUILD_DIR:-$root/build}" KYV_MODELS="${KYV_WINDOWS_MODELS:-14 21 31 42 53 55 60}" \
    "$root/scripts/build-windows.sh" || [ $? -eq 3 ]
source "$root/scripts/configure.sh"
if [ "$BUILD_DIR/windows/WindowsArtefacts.cmake" -nt "$BUILD_DIR/build.ninja" ]; then
    cmake "$BUILD_DIR" >/dev/null   # configured before the Windows build existed
fi
cmake --build "$BUILD_DIR" -j"$(nproc)"
cd "$BUILD_DIR"
# Editor tests need an X server; run the suite under a virtual one.
xvfb-run -a -s "-screen 0 1920x1200x24" ctest --output-on-failure -j"$(nproc)"
