; The Windows installer: puts the module of this machine's processor into the
; Plug-ins folder of every Photoshop that the registry names, and of any
; folder the user adds, and registers an uninstaller under Apps & features
; that removes exactly those files again. The x64 build's target
; lumivane_installer (cmake/Package.cmake) builds it:
;
;   makensis -DVERSION=<x.y.z> -DRIGHTS=<copyright and licence line>
;            -DX64_MODULE=<Lumivane.8bi for x86-64>
;            -DARM64_MODULE=<Lumivane.8bi for ARM64>
;            -DTEXTS=<folder of LICENSE.txt, THIRD-PARTY.txt, CHANGES.txt,
;                     USER-GUIDE.html> -DOUTFILE=<setup.exe>
;            [-DSIGN=<scripts/sign.sh>] Lumivane.nsi
;
; Switches, for the dialog and the silent install (/S) alike:
;   /PROCESSOR=x64|arm64  the module to install instead of the machine's own
;                         (the x64 Photoshop runs emulated on Windows on Arm)
;                         or the last install's
;   /FOLDER=DIR           a Plug-ins folder besides those the registry names
;                         and those of the last install; may come again
; The uninstaller takes /S too. Exit codes: 0 done, 1 cancelled, 2 failed (a
; module held by a running Photoshop, no folder to install into, a bad
; switch): the modules already in place are then left as they were.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; No file's time goes into the installer, so that two builds of the same files
; give the same bytes.
SetDateSave off
RequestExecutionLevel admin
ManifestDPIAware true
; The uninstaller is signed before it goes into the installer, and the
; installer once it is written; SIGN's script leaves both unsigned when no
; certificate is given.
!ifdef SIGN
  !uninstfinalize 'bash "${SIGN}" "%1"' = 0
  !finalize 'bash "${SIGN}" "%1"' = 0
!endif

!include FileFunc.nsh
!include LogicLib.nsh
!include MUI2.nsh
!include nsDialogs.nsh

!define PRODUCT Lumivane
!define PUBLISHER Tarvex
!define MODULE Lumivane.8bi
!define UNINSTALL_KEY Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}
!define PHOTOSHOP_KEY SOFTWARE\Adobe\Photoshop
; What the folder list of the page can show; a silent install takes every
; folder found.
!define SHOWN_FOLDERS 8

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion ${VERSION}.0
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey FileDescription "${PRODUCT} ${VERSION} setup: WebP plug-in for Adobe Photoshop"
VIAddVersionKey LegalCopyright "${RIGHTS}"

; The folders of this run, in $PLUGINSDIR\folders.ini: [Folders] Count=N and
; a section [N] per folder with Path, Ticked (the module goes there) and
; Previous (the last install put one there; unticked, it is removed).
Var Folders
; x64 or arm64: the module that goes into the ticked folders.
Var Processor

Var OtherFolder
Var ArmButton

!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\USER-GUIDE.html"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show the user's guide"
!insertmacro MUI_PAGE_LICENSE "${TEXTS}\LICENSE.txt"
Page custom FoldersPage FoldersPageLeave
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

; Functions that the installer and the uninstaller both need; NSIS wants a
; copy of each for the uninstaller, with the prefix "un.".
!macro SharedFunctions UN

; Adds the folder $0 (a trailing backslash dropped) to the list, once however
; its letters are cased, with Ticked $1 and, when $2 is 1, Previous set.
Function ${UN}AddFolder
  Push $3
  Push $4
  Push $5
  StrCpy $3 $0 "" -1
  ${If} $3 == "\"
    StrCpy $0 $0 -1
  ${EndIf}
  ReadINIStr $3 $Folders Folders Count
  ${For} $4 1 $3
    ReadINIStr $5 $Folders $4 Path
    ${If} $5 == $0
      ${If} $2 == 1
        WriteINIStr $Folders $4 Previous 1
      ${EndIf}
      Pop $5
      Pop $4
      Pop $3
      Return
    ${EndIf}
  ${Next}
  IntOp $3 $3 + 1
  WriteINIStr $Folders Folders Count $3
  WriteINIStr $Folders $3 Path $0
  WriteINIStr $Folders $3 Ticked $1
  WriteINIStr $Folders $3 Previous $2
  Pop $5
  Pop $4
  Pop $3
FunctionEnd

; The folders the last install wrote its module into, as its uninstall entry
; lists them (PluginFolder1, 2...).
Function ${UN}AddPreviousFolders
  StrCpy $6 1
  ${Do}
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" PluginFolder$6
    ${If} $0 == ""
      ${Break}
    ${EndIf}
    StrCpy $1 1
    StrCpy $2 1
    Call ${UN}AddFolder
    IntOp $6 $6 + 1
  ${Loop}
FunctionEnd

; Waits until no running program holds a module that is to be replaced or
; removed: a module that Photoshop has loaded cannot be opened for writing,
; and replacing or deleting it fails. The user closes Photoshop and retries;
; a silent run fails with exit code 2 before anything was changed.
Function ${UN}WaitUntilModulesAreFree
  ReadINIStr $3 $Folders Folders Count
  ${For} $4 1 $3
    ReadINIStr $5 $Folders $4 Path
    ReadINIStr $6 $Folders $4 Ticked
    ReadINIStr $7 $Folders $4 Previous
    ${If} $6$7 != 00
    ${AndIf} ${FileExists} "$5\${MODULE}"
      System::Call 'kernel32::CreateFileW(w "$5\${MODULE}", i 0x40000000, i 0, p 0, i 3, i 0, p 0) p .r8'
      ${If} $8 = -1
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
          "Photoshop is running and holds $5\${MODULE}.$\r$\n$\r$\nClose Photoshop, then choose Retry." \
          /SD IDCANCEL IDRETRY retry
        DetailPrint "Held by a running program: $5\${MODULE}"
        SetErrorLevel 2
        Abort "$5\${MODULE} is in use; nothing was changed."
        retry:
        StrCpy $4 0
      ${Else}
        System::Call 'kernel32::CloseHandle(p r8)'
      ${EndIf}
    ${EndIf}
  ${Next}
FunctionEnd

!macroend
!insertmacro SharedFunctions ""
!insertmacro SharedFunctions "un."

; The machine's own processor: IsWow64Process2 names it even to a program that
; runs emulated; without that routine (before Windows 10 1709) it is x86-64.
Function DetectProcessor
  StrCpy $Processor x64
  System::Call 'kernel32::IsWow64Process2(p -1, *i 0 r1, *i 0 r2) i .r0'
  ${If} $0 != error
  ${AndIf} $0 != 0
    IntOp $2 $2 & 0xFFFF
    ${If} $2 = 0xAA64
      StrCpy $Processor arm64
    ${EndIf}
  ${EndIf}
FunctionEnd

; Every installed Photoshop leaves a key under SOFTWARE\Adobe\Photoshop per
; version, with ApplicationPath and, where set, PluginPath.
Function AddPhotoshopFolders
  StrCpy $6 0
  ${Do}
    EnumRegKey $7 HKLM "${PHOTOSHOP_KEY}" $6
    ${If} $7 == ""
      ${Break}
    ${EndIf}
    ReadRegStr $0 HKLM "${PHOTOSHOP_KEY}\$7" PluginPath
    ${If} $0 == ""
      ReadRegStr $0 HKLM "${PHOTOSHOP_KEY}\$7" ApplicationPath
      ${If} $0 != ""
        StrCpy $1 $0 "" -1
        ${If} $1 != "\"
          StrCpy $0 "$0\"
        ${EndIf}
        StrCpy $0 "$0Plug-ins"
      ${EndIf}
    ${EndIf}
    ${If} $0 != ""
      StrCpy $1 1
      StrCpy $2 0
      Call AddFolder
    ${EndIf}
    IntOp $6 $6 + 1
  ${Loop}
FunctionEnd

; The switches /PROCESSOR= and /FOLDER= (which may come more than once), read
; from the command line as Windows splits it, so that a path with spaces may
; be quoted whole ("/FOLDER=C:\My plug-ins") or after the equals sign.
Function ReadSwitches
  System::Call 'kernel32::GetCommandLineW() p .r0'
  System::Call 'shell32::CommandLineToArgvW(p r0, *i 0 r7) p .r8'
  ${For} $6 1 $7
    ${If} $6 = $7
      ${Break}
    ${EndIf}
    IntOp $0 $6 * 8
    IntPtrOp $0 $8 + $0
    System::Call '*$0(p .r0)'
    System::Call '*$0(&w${NSIS_MAX_STRLEN} .r0)'
    StrCpy $1 $0 11
    StrCpy $2 $0 8
    ${If} $1 == /PROCESSOR=
      StrCpy $0 $0 "" 11
      ${If} $0 == x64
      ${OrIf} $0 == arm64
        StrCpy $Processor $0
      ${Else}
        MessageBox MB_ICONSTOP "Unknown processor '$0': /PROCESSOR= takes x64 or arm64." /SD IDOK
        SetErrorLevel 2
        Quit
      ${EndIf}
    ${ElseIf} $2 == /FOLDER=
      StrCpy $0 $0 "" 8
      ${If} $0 != ""
        StrCpy $1 1
        StrCpy $2 0
        Call AddFolder
      ${EndIf}
    ${EndIf}
  ${Next}
  System::Call 'kernel32::LocalFree(p r8)'
FunctionEnd

Function .onInit
  SetShellVarContext all
  InitPluginsDir
  StrCpy $Folders "$PLUGINSDIR\folders.ini"
  WriteINIStr $Folders Folders Count 0

  ; An upgrade or a repair keeps the processor of the last install, which may
  ; have been the x64 module chosen on Windows on Arm.
  ReadRegStr $Processor HKLM "${UNINSTALL_KEY}" Processor
  ${If} $Processor == ""
    Call DetectProcessor
  ${EndIf}
  Call AddPreviousFolders
  Call AddPhotoshopFolders
  Call ReadSwitches
FunctionEnd

Function FoldersPage
  !insertmacro MUI_HEADER_TEXT "Plug-ins folders" \
    "Choose the Photoshop folders that get ${PRODUCT}, and its processor."
  nsDialogs::Create 1018
  Pop $0
  ReadINIStr $3 $Folders Folders Count
  ${If} $3 = 0
    StrCpy $0 "No Photoshop was found in the registry. Choose the Plug-ins folder of your Photoshop below (a subfolder of it works too)."
  ${Else}
    StrCpy $0 "${MODULE} goes into each ticked Plug-ins folder. Close Photoshop first."
  ${EndIf}
  ${NSD_CreateLabel} 0 0 100% 18u $0

  StrCpy $5 20
  ${For} $4 1 $3
    ${If} $4 > ${SHOWN_FOLDERS}
      ${Break}
    ${EndIf}
    ReadINIStr $0 $Folders $4 Path
    ${NSD_CreateCheckbox} 0 $5u 100% 10u $0
    Pop $1
    ReadINIStr $2 $Folders $4 Ticked
    ${If} $2 == 1
      ${NSD_Check} $1
    ${EndIf}
    WriteINIStr $Folders $4 Window $1
    IntOp $5 $5 + 11
  ${Next}

  IntOp $5 $5 + 3
  ${NSD_CreateLabel} 0 $5u 25% 10u "Another folder:"
  IntOp $6 $5 - 2
  ${NSD_CreateText} 25% $6u 58% 12u ""
  Pop $OtherFolder
  ${NSD_CreateBrowseButton} 85% $6u 15% 13u "Browse..."
  Pop $0
  ${NSD_OnClick} $0 BrowseForFolder

  IntOp $5 $5 + 18
  ${NSD_CreateRadioButton} 0 $5u 100% 10u \
    "x64 module: Photoshop on Intel or AMD, and the x64 Photoshop on Windows on Arm"
  Pop $0
  IntOp $5 $5 + 11
  ${NSD_CreateRadioButton} 0 $5u 100% 10u "ARM64 module: the native Photoshop on Windows on Arm"
  Pop $ArmButton
  ${If} $Processor == arm64
    ${NSD_Check} $ArmButton
  ${Else}
    ${NSD_Check} $0
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function BrowseForFolder
  Pop $0
  ${NSD_GetText} $OtherFolder $1
  nsDialogs::SelectFolderDialog "Choose a Plug-ins folder of Photoshop" $1
  Pop $1
  ${If} $1 != error
    ${NSD_SetText} $OtherFolder $1
  ${EndIf}
FunctionEnd

Function FoldersPageLeave
  ReadINIStr $3 $Folders Folders Count
  ${For} $4 1 $3
    ReadINIStr $1 $Folders $4 Window
    ${If} $1 != ""
      ${NSD_GetState} $1 $2
      ${If} $2 = ${BST_CHECKED}
        WriteINIStr $Folders $4 Ticked 1
      ${Else}
        WriteINIStr $Folders $4 Ticked 0
      ${EndIf}
    ${EndIf}
  ${Next}
  ${NSD_GetText} $OtherFolder $0
  ${If} $0 != ""
    StrCpy $1 1
    StrCpy $2 0
    Call AddFolder
  ${EndIf}
  ${NSD_GetState} $ArmButton $2
  ${If} $2 = ${BST_CHECKED}
    StrCpy $Processor arm64
  ${Else}
    StrCpy $Processor x64
  ${EndIf}
FunctionEnd

Section
  ; Some folder must be ticked.
  StrCpy $8 0
  ReadINIStr $3 $Folders Folders Count
  ${For} $4 1 $3
    ReadINIStr $6 $Folders $4 Ticked
    IntOp $8 $8 + $6
  ${Next}
  ${If} $8 = 0
    MessageBox MB_ICONSTOP "No Plug-ins folder was chosen, and no Photoshop was found: name one with /FOLDER=." /SD IDOK
    SetErrorLevel 2
    Abort "No folder to install into."
  ${EndIf}
  Call WaitUntilModulesAreFree

  ${If} $Processor == arm64
    File "/oname=$PLUGINSDIR\${MODULE}" "${ARM64_MODULE}"
  ${Else}
    File "/oname=$PLUGINSDIR\${MODULE}" "${X64_MODULE}"
  ${EndIf}
  DetailPrint "The $Processor module"

  ; Each module is written beside its place and then moved over the old one
  ; in one step, so that no folder ever holds part of a module.
  ${For} $4 1 $3
    ReadINIStr $5 $Folders $4 Path
    ReadINIStr $6 $Folders $4 Ticked
    ReadINIStr $7 $Folders $4 Previous
    ${If} $6 == 1
      DetailPrint "Installing $5\${MODULE}"
      CreateDirectory $5
      System::Call 'kernel32::CopyFileW(w "$PLUGINSDIR\${MODULE}", w "$5\${MODULE}.new", i 0) i .r0'
      ${If} $0 = 0
        SetErrorLevel 2
        Abort "Cannot write into $5."
      ${EndIf}
      ; MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH
      System::Call 'kernel32::MoveFileExW(w "$5\${MODULE}.new", w "$5\${MODULE}", i 9) i .r0'
      ${If} $0 = 0
        Delete "$5\${MODULE}.new"
        SetErrorLevel 2
        Abort "Cannot replace $5\${MODULE}."
      ${EndIf}
    ${ElseIf} $7 == 1
      DetailPrint "Removing $5\${MODULE}"
      Delete "$5\${MODULE}"
    ${EndIf}
  ${Next}

  SetOutPath $INSTDIR
  File "${TEXTS}\LICENSE.txt"
  File "${TEXTS}\THIRD-PARTY.txt"
  File "${TEXTS}\CHANGES.txt"
  File "${TEXTS}\USER-GUIDE.html"
  ; Versions up to 0.4.3 put the guide's Markdown here as USER-GUIDE.txt.
  Delete "$INSTDIR\USER-GUIDE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The entry of Apps & features, with the folders that now hold the module.
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  StrCpy $9 0
  ${For} $4 1 $3
    ReadINIStr $5 $Folders $4 Path
    ReadINIStr $6 $Folders $4 Ticked
    ${If} $6 == 1
      IntOp $9 $9 + 1
      WriteRegStr HKLM "${UNINSTALL_KEY}" PluginFolder$9 $5
    ${EndIf}
  ${Next}

  ${GetSize} $INSTDIR "/S=0K" $0 $1 $2
  ${GetSize} $PLUGINSDIR "/M=${MODULE} /S=0K /G=0" $1 $2 $6
  IntOp $1 $1 * $9
  IntOp $0 $0 + $1
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayName "${PRODUCT} (WebP plug-in for Photoshop)"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" Publisher "${PUBLISHER}"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" EstimatedSize $0
  WriteRegStr HKLM "${UNINSTALL_KEY}" InstallLocation $INSTDIR
  WriteRegStr HKLM "${UNINSTALL_KEY}" Processor $Processor
  WriteRegStr HKLM "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoRepair 1
SectionEnd

Function un.onInit
  SetShellVarContext all
  InitPluginsDir
  StrCpy $Folders "$PLUGINSDIR\folders.ini"
  WriteINIStr $Folders Folders Count 0
  Call un.AddPreviousFolders
  ; Every folder is to be emptied of the module, none filled.
  ReadINIStr $3 $Folders Folders Count
  ${For} $4 1 $3
    WriteINIStr $Folders $4 Ticked 0
  ${Next}
FunctionEnd

Section Uninstall
  Call un.WaitUntilModulesAreFree
  ReadINIStr $3 $Folders Folders Count
  ${For} $4 1 $3
    ReadINIStr $5 $Folders $4 Path
    DetailPrint "Removing $5\${MODULE}"
    Delete "$5\${MODULE}"
  ${Next}
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY.txt"
  Delete "$INSTDIR\CHANGES.txt"
  Delete "$INSTDIR\USER-GUIDE.html"
  Delete "$INSTDIR\uninstall.exe"
  RMDir $INSTDIR
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
