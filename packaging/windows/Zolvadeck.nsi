; Zolvadeck's Windows installer: the program into Program Files\Tovaru\Zolvadeck with its
; uninstaller, and a shortcut in every user's Start menu. The settings, presets and exported
; samples Zolvadeck writes in the user's own folders are never touched.
; Built by CMake's Zolvadeck_Installer target (packaging/windows/CMakeLists.txt).
!define PRODUCT "Zolvadeck"
!include "Installer.nsh"

InstallDir "$PROGRAMFILES64\${PUBLISHER}\${PRODUCT}"
!define PROGRAM "$INSTDIR\Zolvadeck.exe"
!define SHORTCUT "$SMPROGRAMS\Zolvadeck.lnk"

Function .onInit
  !insertmacro UseMachineWideLocations
  !insertmacro StopWhileInUse "${PROGRAM}" "Zolvadeck is running and cannot be replaced."
FunctionEnd

Section "Zolvadeck"
  !insertmacro InstallPayload "$INSTDIR"
  SetOutPath "$INSTDIR"
  CreateShortcut "${SHORTCUT}" "${PROGRAM}" "" "${PROGRAM}" 0
  !insertmacro WriteUninstallEntry "${PROGRAM},0"
SectionEnd

Function un.onInit
  !insertmacro UseMachineWideLocations
  !insertmacro StopWhileInUse "${PROGRAM}" "Zolvadeck is running and cannot be removed."
FunctionEnd

Section "Uninstall"
  Delete "${SHORTCUT}"
  !insertmacro UninstallPayload "$INSTDIR"
  !insertmacro RemoveUninstallEntry
SectionEnd
