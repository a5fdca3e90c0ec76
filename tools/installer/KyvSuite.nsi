; The Kyv suite's Windows installer. makensis -DMEMBERS=KyvMembers.nsh KyvSuite.nsi, where the
; generated KyvMembers.nsh defines VERSION, OUTFILE and the member sections (Installer.cmake).
; It installs the chosen VST3 bundles into the standard folder every Windows VST3 host scans
; (Common Files\VST3) and registers an uninstaller with the system's list of programs. /S installs
; every member silently. The bundles hold 64-bit code, and so does the installer itself: a 32-bit
; Windows refuses to start it, and in a 64-bit one it sees the 64-bit folders and registry.
Unicode true
Target amd64-unicode
!include "${MEMBERS}"

!define PRODUCT "Kyv Suite"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KyvSuite"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Kyv Audio\${PRODUCT}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
; The members share most of their code: a dictionary larger than one bundle finds it again in
; the next one.
SetCompressorDictSize 16
ShowInstDetails show
ShowUninstDetails show

Page components
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!insertmacro KyvMemberSections

; Always installed: the uninstaller and its entry in the list of programs.
Section "-Uninstaller"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Kyv Audio"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    !insertmacro KyvRemoveMembers
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$PROGRAMFILES64\Kyv Audio"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
