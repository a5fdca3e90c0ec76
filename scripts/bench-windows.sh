#!/usr/bin/env bash
# The all-models benchmark of the Linux build and of the Windows build (under wine) one after the
# other on this machine, and their tables side by side: nanoseconds per stereo frame on each and
# the Windows figure as a share of the Linux one. Extra arguments go to both runs
# (e.g. --benchmark_filter=model/14_). Needs both builds (scripts/build.sh, scripts/build-windows.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$root/build}"
linux="$BUILD_DIR/bench/kyv_bench_all_models"
windows="$BUILD_DIR/windows/kyv_bench_all_models.exe"
wine=/usr/lib/wine/wine64
for f in "$linux" "$windows" "$wine"; do
    [ -x "$f" ] || [ -f "$f" ] || { echo "bench-windows: $f is missing" >&2; exit 1; }
done
prefix="${WINEPREFIX:-$BUILD_DIR/wine-prefix}"
[ -f "$prefix/system.reg" ] || WINEPREFIX="$prefix" "$root/tests/host/windows/wine-prefix.sh" "$wine"

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$linux" "$@" > "$out/linux.txt" 2> "$out/linux.err"
WINEPREFIX="$prefix" WINEDEBUG=-all "$wine" "$windows" "$@" 2> "$out/windows.err" | tr -d "\r" > "$out/windows.txt"

# The summary tables' rows: id, model (with "(busy)"), notes in the first 34 columns, then
# ns/frame and the real-time factor.
rows () { sed -n '/^Models with a working engine/,$p' "$1" | grep -E '^ *[0-9]+  '; }
printf '%-34s %14s %14s %9s\n' "  id  model                  notes" "Linux ns/fr" "Windows ns/fr" "Win/Linux"
awk 'NR == FNR { key = substr ($0, 1, 34); split (substr ($0, 35), f, " "); linux[key] = f[1]; next }
     { key = substr ($0, 1, 34); split (substr ($0, 35), f, " ");
       if (key in linux && linux[key] > 0)
           printf "%-34s %14.1f %14.1f %8.2fx\n", key, linux[key], f[1], f[1] / linux[key] }' \
    <(rows "$out/linux.txt") <(rows "$out/windows.txt")
