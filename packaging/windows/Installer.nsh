; What both Windows installers share: a 64-bit, per-machine install that asks for administrator
; rights, an uninstaller in the system's list of installed programs, and the rule that nothing is
; replaced or removed while a running program holds the installed binary.
; The including script defines PRODUCT, VERSION (the CMake project's), OUTFILE, PAYLOAD (the file
; InstallerPayload.cmake wrote) and LICENSE_FILE, and sets InstallDir.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "LogicLib.nsh"
!include "MUI2.nsh"
!include "${PAYLOAD}"

!define PUBLISHER "Tovaru"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define UNINSTALLER "Uninstall ${PRODUCT}.exe"
; Windows' exit code for a run the script stopped (the user cancelled, or a silent run met a
; running program).
!define EXIT_STOPPED 2
; Windows' "the requested operation requires elevation".
!define EXIT_NOT_ADMINISTRATOR 740

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PUBLISHER} ${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}, GNU General Public License version 3"

!define MUI_ABORTWARNING
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "${PRODUCT} is free software: you may use, share and change it under these terms."
!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The 64-bit registry and the all-users folders, in the installer and the uninstaller alike.
; Both write where only an administrator may: without those rights (Windows' consent prompt
; turned off, an account that is not an administrator's) they say so and stop before any change.
!macro UseMachineWideLocations
  SetRegView 64
  SetShellVarContext all
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "admin"
    MessageBox MB_ICONSTOP "${PRODUCT} is installed for every user of this computer: that needs administrator rights." \
      /SD IDOK
    SetErrorLevel ${EXIT_NOT_ADMINISTRATOR}
    Quit
  ${EndIf}
!macroend

; Stops while a running program holds <file> (Zolvadeck.exe running, a host with the plug-in
; loaded): Windows refuses to replace or delete such a file, and going on would leave half the
; files of one version. The user closes it and retries, or cancels; a silent run (/S) stops with
; EXIT_STOPPED and leaves every file as it was. A file that cannot be opened for writing with no
; sharing is one that is in use.
!macro StopWhileInUse file what
  !define /ReDef IN_USE_LOOP in_use_${__COUNTER__}
  ${IN_USE_LOOP}:
  ${If} ${FileExists} "${file}"
    System::Call 'kernel32::CreateFileW(w "${file}", i 0x40000000, i 0, p 0, i 3, i 0x80, p 0) p.r0'
    ${If} $0 P= -1
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${what}$\r$\n$\r$\nClose it, then choose Retry. Cancel leaves ${PRODUCT} as it is." \
        /SD IDCANCEL IDRETRY ${IN_USE_LOOP}
      SetErrorLevel ${EXIT_STOPPED}
      Quit
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r0)'
  ${EndIf}
!macroend

; The uninstaller and its entry in the list of installed programs. The size is what was
; installed: the payload and the uninstaller.
!macro WriteUninstallEntry displayIcon
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  FileOpen $0 "$INSTDIR\${UNINSTALLER}" r
  FileSeek $0 0 END $1
  FileClose $0
  IntOp $1 $1 + 1023
  IntOp $1 $1 / 1024
  IntOp $1 $1 + ${PAYLOAD_SIZE_KB}
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "${displayIcon}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
!macroend

; The uninstaller itself, the folder it was in while empty (with the publisher's folder above it)
; and the entry.
!macro RemoveUninstallEntry
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  RMDir "$PROGRAMFILES64\${PUBLISHER}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
!macroend
