; The installer of Veskora for Windows; scripts/make-windows-installer passes the lists of files.
; It installs for every user of the computer into Program Files, puts an entry with the icon into
; the Start menu and registers the uninstaller. The uninstaller removes exactly the files the
; installer wrote: the school's working folders, wherever they are, stay.
; A 64-bit installer: the program is 64-bit, and so is the Program Files it goes into.
Target amd64-unicode
!include "MUI2.nsh"

Name "Veskora"
OutFile "${OUT}"
InstallDir "$PROGRAMFILES64\Veskora"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Veskora"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Croatian"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_CROATIAN} "ProductName" "Veskora"
VIAddVersionKey /LANG=${LANG_CROATIAN} "FileDescription" "Instalacija programa Veskora"
VIAddVersionKey /LANG=${LANG_CROATIAN} "FileVersion" "${VERSION}"

Section "Veskora"
  SetShellVarContext all
  SetRegView 64
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Veskora.lnk" "$INSTDIR\veskora.exe" "" "$INSTDIR\veskora.ico" 0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Veskora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\veskora.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  SetRegView 64
  Delete "$SMPROGRAMS\Veskora.lnk"
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
