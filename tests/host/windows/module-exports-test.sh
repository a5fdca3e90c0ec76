#!/bin/sh
# Each Windows member module exports exactly the three VST3 entry points and imports only DLLs
# every Windows has (the C and C++ runtimes and winpthread are linked in, so no MinGW DLL).
# Usage: module-exports-test.sh OBJDUMP MODULE...
set -eu
objdump="$1"; shift
system_dlls=" advapi32.dll comdlg32.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll"
system_dlls="$system_dlls shell32.dll shlwapi.dll user32.dll version.dll wininet.dll winmm.dll ws2_32.dll wsock32.dll "
status=0
for module in "$@"; do
    headers="$("$objdump" -p "$module")"
    exports="$(echo "$headers" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^\t\[ *[0-9]*\] //p' | sort | tr '\n' ' ')"
    if [ "$exports" != "ExitDll GetPluginFactory InitDll " ]; then
        echo "$module exports: $exports" >&2
        status=1
    fi
    for dll in $(echo "$headers" | sed -n 's/^.*DLL Name: //p' | tr 'A-Z' 'a-z'); do
        case "$system_dlls" in
            *" $dll "*) ;;
            *) echo "$module imports $dll, which Windows lacks" >&2; status=1 ;;
        esac
    done
done
[ $status -eq 0 ] && echo "$# modules: the three entry points, system DLLs only"
exit $status
