#!/usr/bin/env bash
# Cross-builds, as static Windows libraries, what Debian's framework package expects from the
# system but Debian ships no MinGW build of: ogg, vorbis, FLAC, libpng and libjpeg-turbo, from
# Debian's own source packages (apt-get source), and Google Benchmark for the Windows benchmark.
# zlib is Debian's libz-mingw-w64-dev.
# Usage: build-windows-deps.sh DEPS_DIR   (sources in DEPS_DIR/src, the result in DEPS_DIR/prefix)
# Each library is built once; delete DEPS_DIR/prefix/.built-NAME to build it again.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# Absolute: the libraries' build files record it.
mkdir -p "$1"
deps="$(cd "$1" && pwd)"
prefix="$deps/prefix"
jobs="${KYV_JOBS:-$(nproc)}"
toolchain="$root/cmake/toolchains/mingw-w64-x86_64.cmake"
mkdir -p "$deps/src" "$deps/build" "$prefix"

# apt-get source needs source-package entries. Where the machine has none for a suite, they are
# derived from its own package entries (same mirror, suites, components and keyring) and added
# once, only when a source package is actually missing here. KYV_NO_APT_SOURCES=1 never touches
# apt's configuration: the Windows build is then skipped (exit 3) when it lacks a source package.
added_sources=/etc/apt/sources.list.d/kyv-source-packages.sources
fetch_source () # package
{
    (cd "$deps/src" && timeout 600 apt-get source -qq "$1" >/dev/null 2>&1) && return 0
    if [ "${KYV_NO_APT_SOURCES:-0}" = 1 ]; then
        echo "build-windows: the source package $1 is needed and KYV_NO_APT_SOURCES=1 leaves apt's entries alone;" \
             "add a deb-src entry for your Debian suite (or unset it) to build for Windows" >&2
        exit 3
    fi
    [ -f "$added_sources" ] && return 1
    local entries
    entries="$("$root/scripts/apt-source-entries.sh")"
    [ -n "$entries" ] || return 1
    local sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    echo "build-windows: adding source-package entries, derived from this machine's package entries, to $added_sources:"
    echo "$entries" | sed 's/^/    /'
    { echo "# Added by the Kyv build for apt-get source (scripts/apt-source-entries.sh); safe to remove."; echo "$entries"; } \
        | "${sudo_cmd[@]}" tee "$added_sources" >/dev/null
    "${sudo_cmd[@]}" apt-get update -qq
    (cd "$deps/src" && timeout 600 apt-get source -qq "$1" >/dev/null 2>&1)
}

# Source package, then the CMake options of its static, library-only build.
libraries=(
    "libogg -DINSTALL_DOCS=OFF"
    "libvorbis"
    "flac -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF
          -DWITH_OGG=OFF -DWITH_FORTIFY_SOURCE=OFF -DWITH_STACK_PROTECTOR=OFF"
    "libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF"
    # No SIMD: its assembler is not needed, and the framework decodes few JPEGs.
    "libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF"
    # Debian's packaging names its version (its sources have no git tags): 0.0.0 takes the project's.
    "benchmark -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF
               -DBENCHMARK_INSTALL_DOCS=OFF -DGIT_VERSION=0.0.0"
)

for entry in "${libraries[@]}"; do
    read -r -d '' -a words <<< "$entry" || true
    name="${words[0]}"
    options=("${words[@]:1}")
    [ -f "$prefix/.built-$name" ] && continue

    source_dir="$(find "$deps/src" -mindepth 1 -maxdepth 1 -type d -name "$name-*" | head -n 1)"
    if [ -z "$source_dir" ]; then
        fetch_source "$name" || {
            echo "apt-get source $name failed: no source-package entry serves it (see scripts/apt-source-entries.sh)" >&2
            exit 1
        }
        source_dir="$(find "$deps/src" -mindepth 1 -maxdepth 1 -type d -name "$name-*" | head -n 1)"
    fi

    echo "Cross-building $name ($(basename "$source_dir"))"
    build="$deps/build/$name"
    rm -rf "$build"
    cmake -S "$source_dir" -B "$build" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKYV_WINDOWS_DEPS_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "${options[@]}" >"$build.log" 2>&1 \
        || { tail -n 40 "$build.log" >&2; exit 1; }
    cmake --build "$build" -j"$jobs" >>"$build.log" 2>&1 && cmake --install "$build" >>"$build.log" 2>&1 \
        || { tail -n 40 "$build.log" >&2; exit 1; }

    if [ "$name" = libjpeg-turbo ]; then
        # The framework's JPEG reader wants the library's internal header as well.
        cp "$source_dir/jpegint.h" "$prefix/include/"
        # The framework reads jpeglib.h inside its own namespace after <windows.h>, and then names
        # that namespace's "boolean"; the Windows jconfig.h leaves the typedef out once the RPC
        # headers have defined their own. Both are unsigned char, so declaring it always changes
        # nothing in the library's interface.
        sed -i -e '/^#ifndef __RPCNDR_H__/{N;N;s/^#ifndef __RPCNDR_H__[^\n]*\n\(typedef unsigned char boolean;\)\n#endif/\1/}' \
            "$prefix/include/jconfig.h"
        grep -q '^typedef unsigned char boolean;$' "$prefix/include/jconfig.h" \
            && ! grep -q '__RPCNDR_H__' "$prefix/include/jconfig.h" \
            || { echo "jconfig.h: the boolean typedef was not made unconditional" >&2; exit 1; }
    fi
    touch "$prefix/.built-$name"
done
