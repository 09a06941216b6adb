; The Windows installer: the VST3 bundle into Common Files\VST3 and the CLAP
; into Common Files\CLAP, where Windows hosts look, the standalone app (with a
; Start-menu entry), the renderer and the documents into Program
; Files\Quillmoor, and an uninstaller in Windows' list of installed programs. /S runs either
; silently. scripts/package.sh passes VERSION, SOURCE (the unpacked win64
; archive's folder) and OUTFILE.

; A 64-bit installer for a 64-bit plug-in: it sees the 64-bit Program Files
; and registry directly (and runs under a 64-bit-only Wine).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmoor"
!define PUBLISHER "Tessaly_Works"

Name "Quillmoor ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quillmoor"
BrandingText "Quillmoor ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Quillmoor"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "Quillmoor ${VERSION} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "GNU General Public License version 3"

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${SOURCE}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Quillmoor"
    SetShellVarContext all

    ; An earlier version's bundle goes first, so no stale file stays inside.
    RMDir /r "$COMMONFILES64\VST3\Quillmoor.vst3"
    SetOutPath "$COMMONFILES64\VST3\Quillmoor.vst3"
    File /r "${SOURCE}/Quillmoor.vst3/*"
    SetOutPath "$COMMONFILES64\CLAP"
    File "${SOURCE}/Quillmoor.clap"

    SetOutPath "$INSTDIR"
    File "${SOURCE}/Quillmoor.exe"
    File "${SOURCE}/quillmoor-render.exe"
    File "${SOURCE}/README.txt"
    File "${SOURCE}/LICENSE.txt"
    File "${SOURCE}/COPYRIGHT.txt"
    SetOutPath "$INSTDIR\licenses"
    File "${SOURCE}/licenses/*"

    CreateShortCut "$SMPROGRAMS\Quillmoor.lnk" "$INSTDIR\Quillmoor.exe"

    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quillmoor ${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quillmoor.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    RMDir /r "$COMMONFILES64\VST3\Quillmoor.vst3"
    ; The VST3 folder is shared with other plug-ins: removed only when empty.
    RMDir "$COMMONFILES64\VST3"
    Delete "$COMMONFILES64\CLAP\Quillmoor.clap"
    RMDir "$COMMONFILES64\CLAP"

    Delete "$SMPROGRAMS\Quillmoor.lnk"
    Delete "$INSTDIR\Quillmoor.exe"
    Delete "$INSTDIR\quillmoor-render.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\COPYRIGHT.txt"
    RMDir /r "$INSTDIR\licenses"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
