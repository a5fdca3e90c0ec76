#!/bin/sh
# Creates the tests' wine prefix (WINEPREFIX) once: headless, without the optional .NET and HTML
# components a new prefix would otherwise offer to download. Usage: wine-prefix.sh WINE64
set -eu
wine="$1"
if [ -f "$WINEPREFIX/system.reg" ]; then
    exit 0
fi
mkdir -p "$WINEPREFIX"
WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot --init
# The prefix is complete when its server has written it out and stopped.
"$(dirname "$wine")/wineserver" -w
test -f "$WINEPREFIX/system.reg"
