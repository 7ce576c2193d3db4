; The Windows installer of Parvello Converter, made by scripts/package windows:
;   makensis -DVERSION=<x.y.z> -DSTAGE=<portable folder> -DFILES=<file list>
;            -DOUTFILE=<setup.exe> installer.nsi
; STAGE holds exactly what is installed; FILES (generated from it) lists its
; files and folders, so that the uninstaller removes every file it installed
; and nothing else.
Unicode true
; 64-bit stub: installs into the 64-bit Program Files and needs no 32-bit wine.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define PRODUCT "Parvello Converter"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ParvelloConverter"
; The .varn type's class, and the Explorer verb on files and folders.
!define PROG_ID "ParvelloConverter.varn"
!define VERB "ParvelloConverter"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey "CompanyName" "Parvello"
VIAddVersionKey "LegalCopyright" "Parvello"

!include "MUI2.nsh"
!define MUI_ICON "${STAGE}/icon_converter.ico"
!define MUI_UNICON "${STAGE}/icon_converter.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\parvello-converter.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!include "${FILES}"

; The Explorer verb "Convert to VARN" on the class `cls` ("*" for every file,
; "Directory" for folders), offered for any number of items picked (Player;
; the default stops at 15). Explorer starts the command once for each item:
; --convert makes the processes started together gather their items into one
; window, which packs them into one archive.
!macro WriteVerb cls
  WriteRegStr HKLM "Software\Classes\${cls}\shell\${VERB}" "" "Convert to VARN"
  WriteRegStr HKLM "Software\Classes\${cls}\shell\${VERB}" "MUIVerb" "Convert to VARN"
  WriteRegStr HKLM "Software\Classes\${cls}\shell\${VERB}" "Icon" "$INSTDIR\parvello-converter.exe,0"
  WriteRegStr HKLM "Software\Classes\${cls}\shell\${VERB}" "MultiSelectModel" "Player"
  WriteRegStr HKLM "Software\Classes\${cls}\shell\${VERB}\command" "" \
              '"$INSTDIR\parvello-converter.exe" --convert "%1"'
!macroend

Section "Install"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  !insertmacro InstallFiles
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\parvello-converter.exe" "" \
                 "$INSTDIR\parvello-converter.exe" 0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Parvello"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\parvello-converter.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  ; .varn files open in the program, with its icon.
  WriteRegStr HKLM "Software\Classes\.varn" "" "${PROG_ID}"
  WriteRegStr HKLM "Software\Classes\.varn" "Content Type" "application/x-varn"
  WriteRegStr HKLM "Software\Classes\${PROG_ID}" "" "VARN archive"
  WriteRegStr HKLM "Software\Classes\${PROG_ID}\DefaultIcon" "" "$INSTDIR\parvello-converter.exe,0"
  WriteRegStr HKLM "Software\Classes\${PROG_ID}\shell\open\command" "" \
              '"$INSTDIR\parvello-converter.exe" "%1"'
  ; "Convert to VARN" on every file and folder.
  !insertmacro WriteVerb "*"
  !insertmacro WriteVerb "Directory"
  ; Explorer shows the new icon and verbs without a restart.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  !insertmacro UninstallFiles
  Delete "$INSTDIR\uninstall.exe"
  ; Only if empty: files the user put there stay.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The type's class and verbs go; .varn itself only while it is still ours.
  DeleteRegKey HKLM "Software\Classes\${PROG_ID}"
  ReadRegStr $0 HKLM "Software\Classes\.varn" ""
  StrCmp $0 "${PROG_ID}" 0 +2
    DeleteRegKey HKLM "Software\Classes\.varn"
  DeleteRegKey HKLM "Software\Classes\*\shell\${VERB}"
  DeleteRegKey HKLM "Software\Classes\Directory\shell\${VERB}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
