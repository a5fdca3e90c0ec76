#!/bin/sh
# Creates the tests' wine prefix (WINEPREFIX) once: headless, without the optional .NET and HTML
# components a new prefix would otherwise offer to download. Usage: wine-prefix.sh WINE64 [SECONDS]
# With SECONDS it also starts the prefix's wine server, to stay that long after its last program
# ends, and the prefix's services and desktop process: started by a test's wine program they
# would inherit the test's output pipe, and the test (reading that pipe to its end) would wait
# for them to go, seconds to a minute each time.
set -eu
wine="$1"
wineserver="$(dirname "$wine")/wineserver"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot --init
    # The prefix is complete when its server has written it out and stopped.
    "$wineserver" -w
    test -f "$WINEPREFIX/system.reg"
fi
if [ $# -ge 2 ]; then
    # Refused (harmlessly) when the prefix's server is running already.
    "$wineserver" -p"$2" </dev/null >/dev/null 2>&1 || true
    "$wine" cmd /c exit 0 </dev/null >/dev/null 2>&1
fi
