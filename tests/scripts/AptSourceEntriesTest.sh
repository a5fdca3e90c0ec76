#!/usr/bin/env bash
# The source-package entries the Windows build adds are derived from the machine's own package
# entries: run the derivation over sample apt folders (both file formats, entries that already
# have their source side, a disabled entry, options, an inline key) and compare what it prints.
set -euo pipefail
derive="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

check () # name apt-dir expected-file
{
    if diff -u "$3" <("$derive" "$2") >"$work/diff"; then
        echo "ok: $1"
    else
        echo "FAILED: $1"; cat "$work/diff"; failures=$((failures + 1))
    fi
}

# deb822 files: a mirror with two suites, one entry that already has its source side, a disabled
# one, and a keyring given inline.
mkdir -p "$work/a/sources.list.d"
cat >"$work/a/sources.list.d/mirror.sources" <<'X'
# the company mirror
Types: deb
URIs: http://mirror.example.internal/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb deb-src
URIs: http://mirror.example.internal/debian-security
Suites: bookworm-security
Components: main

Enabled: no
Types: deb
URIs: http://old.example.internal/debian
Suites: buster
Components: main
X
cat >"$work/a/sources.list.d/vendor.sources" <<'X'
Types: deb
URIs: https://vendor.example.internal/apt
Suites: stable
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGZ
 -----END PGP PUBLIC KEY BLOCK-----
X
cat >"$work/a.expected" <<'X'
Types: deb-src
URIs: http://mirror.example.internal/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: https://vendor.example.internal/apt
Suites: stable
Components: main
Signed-By: 
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGZ
 -----END PGP PUBLIC KEY BLOCK-----
X
check "deb822 entries" "$work/a" "$work/a.expected"

# One-line format: options in brackets, comments, a component whose source side is missing, a
# proxy without options, a .list file beside sources.list.
mkdir -p "$work/b/sources.list.d"
cat >"$work/b/sources.list" <<'X'
# deb http://commented.example.internal/debian bookworm main
deb [arch=amd64 signed-by=/etc/apt/keyrings/mirror.gpg] http://mirror.example.internal/debian bookworm main non-free-firmware
deb-src [signed-by=/etc/apt/keyrings/mirror.gpg] http://mirror.example.internal/debian bookworm main
deb http://proxy.example.internal:3142/debian-security bookworm-security main   # through the cache
X
cat >"$work/b/sources.list.d/backports.list" <<'X'
deb [signed-by=/etc/apt/keyrings/mirror.gpg] http://mirror.example.internal/debian bookworm-backports main
X
cat >"$work/b.expected" <<'X'
Types: deb-src
URIs: http://mirror.example.internal/debian
Suites: bookworm
Components: non-free-firmware
Signed-By: /etc/apt/keyrings/mirror.gpg

Types: deb-src
URIs: http://proxy.example.internal:3142/debian-security
Suites: bookworm-security
Components: main

Types: deb-src
URIs: http://mirror.example.internal/debian
Suites: bookworm-backports
Components: main
Signed-By: /etc/apt/keyrings/mirror.gpg
X
check "one-line entries" "$work/b" "$work/b.expected"

# Every entry already has its source side, or there is nothing at all: nothing to add.
mkdir -p "$work/c/sources.list.d" "$work/d"
printf 'Types: deb deb-src\nURIs: http://mirror.example.internal/debian\nSuites: bookworm\nComponents: main\n' \
    >"$work/c/sources.list.d/all.sources"
: >"$work/empty.expected"
check "sources already configured" "$work/c" "$work/empty.expected"
check "no apt folder" "$work/d" "$work/empty.expected"

echo "$((4 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
