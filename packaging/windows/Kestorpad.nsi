; Kestorpad's Windows installer: the whole Kestorpad.vst3 bundle into the common VST3 folder,
; where every VST3 host looks, and its uninstaller into Program Files\Tovaru\Kestorpad.
; Built by CMake's Kestorpad_Installer target (packaging/windows/CMakeLists.txt).
!define PRODUCT "Kestorpad"
!define BUNDLE "$COMMONFILES64\VST3\Kestorpad.vst3"
!include "Installer.nsh"

InstallDir "$PROGRAMFILES64\${PUBLISHER}\${PRODUCT}"

Function .onInit
  !insertmacro UseMachineWideLocations
  !insertmacro StopWhileInUse "${BUNDLE}\Contents\x86_64-win\Kestorpad.vst3" \
    "Kestorpad is loaded by a running program (a VST3 host) and cannot be replaced."
FunctionEnd

Section "Kestorpad"
  !insertmacro InstallPayload "${BUNDLE}"
  SetOutPath "$INSTDIR"
  !insertmacro WriteUninstallEntry "$INSTDIR\${UNINSTALLER},0"
SectionEnd

Function un.onInit
  !insertmacro UseMachineWideLocations
  !insertmacro StopWhileInUse "${BUNDLE}\Contents\x86_64-win\Kestorpad.vst3" \
    "Kestorpad is loaded by a running program (a VST3 host) and cannot be removed."
FunctionEnd

Section "Uninstall"
  !insertmacro UninstallPayload "${BUNDLE}"
  !insertmacro RemoveUninstallEntry
SectionEnd
