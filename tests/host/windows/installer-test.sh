#!/bin/sh
# The Windows installer under wine, in its own prefix (WINEPREFIX): a silent install puts every
# member's bundle into Common Files\VST3 and registers the uninstaller; the installed bundles load
# in the Windows test program; the silent uninstall removes the bundles, itself and its registry
# entry. Usage: installer-test.sh WINE64 SETUP.EXE HOST.EXE PRODUCT...
set -eu
wine="$1"; setup="$2"; host="$3"; shift 3
wineserver="$(dirname "$wine")/wineserver"
vst3="$WINEPREFIX/drive_c/Program Files/Common Files/VST3"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KyvSuite'
fail () { echo "installer-test: $*" >&2; exit 1; }
registered () { "$wine" reg query "$key" /v UninstallString >/dev/null 2>&1; }

# A run of an earlier, failed test may have left an installation behind.
rm -rf "$vst3"/Kyv\ *.vst3 "$WINEPREFIX/drive_c/Program Files/Kyv Audio"
"$wine" reg delete "$key" /f >/dev/null 2>&1 || true

"$wine" "Z:$setup" /S
"$wineserver" -w
modules=""
for product in "$@"; do
    module="$vst3/$product.vst3/Contents/x86_64-win/$product.vst3"
    [ -f "$module" ] || fail "not installed: $module"
    modules="$modules
Z:$module"
done
[ "$(find "$vst3" -mindepth 1 -maxdepth 1 -name '*.vst3' | wc -l)" -eq $# ] || fail "other bundles installed: $(ls "$vst3")"
registered || fail "no uninstaller registered under $key"
uninstaller="$WINEPREFIX/drive_c/Program Files/Kyv Audio/Kyv Suite/Uninstall.exe"
[ -f "$uninstaller" ] || fail "no uninstaller at $uninstaller"

# The installed bundles load, each with its own name.
IFS='
'
names="$("$wine" "Z:$host" load $modules | tr -d '\r')" || fail "an installed bundle does not load"
unset IFS
expected="$(printf '%s\n' "$@")"
[ "$names" = "$expected" ] || fail "the installed bundles are named
$names
and not
$expected"

# The uninstaller copies itself away and runs from there: wait for wine to finish.
"$wine" "Z:$uninstaller" /S
"$wineserver" -w
for product in "$@"; do
    [ ! -e "$vst3/$product.vst3" ] || fail "left behind: $vst3/$product.vst3"
done
[ ! -e "$WINEPREFIX/drive_c/Program Files/Kyv Audio" ] || fail "left behind: the uninstaller's folder"
! registered || fail "the uninstaller's registry entry is still there"
echo "installed, loaded and removed: $*"
