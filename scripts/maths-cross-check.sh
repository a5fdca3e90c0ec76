#!/usr/bin/env bash
# The maths give the same bits on Linux x64, Windows x64 and Linux ARM64: builds the hash program
# with each toolchain, runs it (Windows under wine, ARM64 under qemu-user; each forces every
# backend its processor has, and they must agree), and compares the platforms' hashes.
#   scripts/maths-cross-check.sh [native hash program]
# Exits 77 (skipped) when the cross tools are missing: see scripts/install-deps.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
wine=/usr/lib/wine/wine64
for tool in x86_64-w64-mingw32-g++-posix aarch64-linux-gnu-g++ qemu-aarch64 cmake ninja; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -x "$wine" ] || { echo "skipped: $wine is not installed"; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
build () { # name, extra cmake arguments...
    local name="$1"; shift
    cmake -S "$root/tools/maths/crosscheck" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >"$work/$name.log" 2>&1 &&
        cmake --build "$work/$name" >>"$work/$name.log" 2>&1 || { cat "$work/$name.log"; exit 1; }
}

native="${1:-}"
if [ -z "$native" ]; then
    build native
    native="$work/native/kyv_maths_hash"
fi
build windows -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" &
build arm64 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/aarch64-linux-gnu.cmake" &
wait %1 && wait %2

run () { # label, command...
    local label="$1"; shift
    "$@" >"$work/$label.out" 2>"$work/$label.err" || { echo "$label failed:"; cat "$work/$label.out" "$work/$label.err"; exit 1; }
    tr -d "\r" <"$work/$label.out" | sed "s/^/$label: /"
}
run linux-x64 "$native"
run windows-x64 env WINEPREFIX="$work/wineprefix" WINEDEBUG=-all "$wine" "$work/windows/kyv_maths_hash.exe"
run linux-arm64 qemu-aarch64 -L /usr/aarch64-linux-gnu "$work/arm64/kyv_maths_hash"

hashes="$(grep -h '^maths hash' "$work"/*.out | tr -d '\r' | sort -u)" # wine's output ends lines with CR LF
if [ "$(printf '%s\n' "$hashes" | wc -l)" -ne 1 ]; then
    echo "platforms disagree:"
    printf '%s\n' "$hashes"
    exit 1
fi
echo "same bits on every platform: $hashes"
