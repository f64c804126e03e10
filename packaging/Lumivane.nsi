; The Windows installer: puts the module of this machine's processor into the
; Plug-ins folder of every Photoshop installed, and of any folder the user
; adds, and registers an uninstaller under Apps & features that removes
; exactly those files again. The x64 build's target lumivane_installer
; (cmake/Package.cmake) builds it:
;
;   makensis -DVERSION=<x.y.z> -DRIGHTS=<copyright and licence line>
;            -DX64_MODULE=<Lumivane.8bi for x86-64>
;            -DARM64_MODULE=<Lumivane.8bi for ARM64>
;            -DTEXTS=<folder of LICENSE.txt, THIRD-PARTY.txt, CHANGES.txt,
;                     USER-GUIDE.html and Lumivane.ico>
;            -DOUTFILE=<setup.exe> [-DSIGN=<scripts/sign.sh>] Lumivane.nsi
;
; Switches, for the pages and the silent install (/S) alike:
;   /PROCESSOR=x64|arm64  the module to install instead of the machine's own
;                         (the x64 Photoshop runs emulated on Windows on Arm);
;                         upgrades and repairs keep this choice
;   /FOLDER=DIR           a Plug-ins folder (a full path) besides those of the
;                         Photoshops installed and of the last install; may
;                         come again
;   /DOWNGRADE            lets a silent run replace a newer version
; Every switch is checked before anything else: an unknown one or a malformed
; value ends the run with exit code 2.
; The uninstaller takes /S too; the QuietUninstallString of its entry runs it
; in place, so that it returns when it is done.
; Exit codes: 0 done, 1 cancelled, 2 failed (a bad switch, a newer version
; installed, no folder to install into, a folder that cannot be made or
; written, a module held by a running Photoshop, a step that failed): the
; modules are then as they were before the run. Why a run failed is also
; written to Lumivane-setup.log in the temporary folder (%TEMP%).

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
!include WordFunc.nsh

!define PRODUCT Lumivane
!define PUBLISHER Tarvex
!define MODULE Lumivane.8bi
!define GUIDE USER-GUIDE.html
!define UNINSTALL_KEY Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}
!define PHOTOSHOP_KEY SOFTWARE\Adobe\Photoshop
!define LOG "$TEMP\${PRODUCT}-setup.log"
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

; The folders of this run, in $PLUGINSDIR\folders.ini, a UTF-16 file so that
; any name Windows takes passes unchanged: [Folders] Count=N and a section
; [N] per folder with
;   Path      the folder
;   Ticked    1: the module goes there
;   Previous  1: the last install put one there (unticked, it is removed)
;   Made      the outermost folder that an install made on the way to Path,
;             which the uninstaller removes again when empty; none when Path
;             was there before
;   MadeNow   1: this run made Made (undone when a step fails)
;   Kept      1: this run moved the folder's earlier module aside, to
;             Lumivane.8bi.old (put back when a step fails)
;   Written   1: this run's module is in place
;   Window    the check box of the page
; The uninstall entry as it was before this run is kept in the same file,
; [Entry], each value as S:text or D:number.
Var Folders
; x64 or arm64: the module that goes into the ticked folders; ChosenProcessor
; is the one the user named (by the switch or on the page), which upgrades
; keep, or empty.
Var Processor
Var ChosenProcessor
Var Downgrade
; The last install's version, empty when there is none.
Var InstalledVersion
; 1 when this run wrote the uninstaller before the first module (no install
; was there), so that undoing the run removes it.
Var WroteUninstaller

Var OtherFolder
Var ArmButton
Var PageStatus
Var ShownProcessor
; The loops' counters and the folder at hand, apart from $0-$9, which the
; functions called take and give.
Var Count
Var Index
Var Path

!define MUI_ICON "${TEXTS}\Lumivane.ico"
!define MUI_UNICON "${TEXTS}\Lumivane.ico"
!define MUI_ABORTWARNING
; Apache-2.0 asks nobody to accept anything: the licence is shown for
; information, with Next.
!define MUI_PAGE_HEADER_TEXT "Licence"
!define MUI_PAGE_HEADER_SUBTEXT "${PRODUCT} is free software under the Apache License 2.0."
!define MUI_LICENSEPAGE_TEXT_TOP "For your information: the terms under which you may use, copy and pass on ${PRODUCT}."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "The licence asks nothing of you to use ${PRODUCT}. Choose Next to go on."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${TEXTS}\LICENSE.txt"
Page custom FoldersPage FoldersPageLeave
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\${GUIDE}"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show the user's guide"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

; Functions that the installer and the uninstaller both need; NSIS wants a
; copy of each for the uninstaller, with the prefix "un.".
!macro SharedFunctions UN

; Ends a run that failed, with exit code 2: $0 says why, in a message box
; (none in a silent run) and in the log.
Function ${UN}Fail
  Push $1
  FileOpen $1 "${LOG}" w
  ${If} $1 != ""
    FileWriteWord $1 0xFEFF
    FileWriteUTF16LE $1 "${PRODUCT} ${VERSION}: $0$\r$\n"
    FileClose $1
  ${EndIf}
  Pop $1
  DetailPrint $0
  MessageBox MB_ICONSTOP $0 /SD IDOK
  SetErrorLevel 2
FunctionEnd

; An empty folder list.
Function ${UN}NewFolderList
  StrCpy $Folders "$PLUGINSDIR\folders.ini"
  ; WritePrivateProfileString keeps the encoding of the file it finds, and
  ; writes a new file in the ANSI code page, which would change every letter
  ; outside it.
  FileOpen $0 $Folders w
  FileWriteWord $0 0xFEFF
  FileClose $0
  WriteINIStr $Folders Folders Count 0
FunctionEnd

; 1 in $1 when the folder $0 exists.
Function ${UN}IsFolder
  StrCpy $1 0
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\*.*"
    StrCpy $1 1
  ${EndIf}
FunctionEnd

; Adds the folder $0 (a trailing backslash dropped) to the list, once however
; its letters are cased, with Ticked $1 and, when $2 is 1, Previous set; $3
; is its index then.
Function ${UN}AddFolder
  Push $4
  Push $5
  StrCpy $4 $0 "" -1
  ${If} $4 == "\"
    StrCpy $0 $0 -1
  ${EndIf}
  ReadINIStr $4 $Folders Folders Count
  ${For} $3 1 $4
    ReadINIStr $5 $Folders $3 Path
    ${If} $5 == $0
      ${If} $2 == 1
        WriteINIStr $Folders $3 Previous 1
      ${EndIf}
      Pop $5
      Pop $4
      Return
    ${EndIf}
  ${Next}
  IntOp $3 $4 + 1
  WriteINIStr $Folders Folders Count $3
  WriteINIStr $Folders $3 Path $0
  WriteINIStr $Folders $3 Ticked $1
  WriteINIStr $Folders $3 Previous $2
  Pop $5
  Pop $4
FunctionEnd

; The folders the last install wrote its module into, as its uninstall entry
; lists them (PluginFolder1, 2..., with the folders it made, MadeFolder1,
; 2...), where they still exist.
Function ${UN}AddPreviousFolders
  StrCpy $6 1
  ${Do}
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" PluginFolder$6
    ${If} $0 == ""
      ${Break}
    ${EndIf}
    Call ${UN}IsFolder
    ${If} $1 = 1
      StrCpy $1 1
      StrCpy $2 1
      Call ${UN}AddFolder
      ReadRegStr $0 HKLM "${UNINSTALL_KEY}" MadeFolder$6
      WriteINIStr $Folders $3 Made $0
    ${EndIf}
    IntOp $6 $6 + 1
  ${Loop}
FunctionEnd

; Removes the folder $0 and those above it up to $1, which an install made,
; as far as each is empty.
Function ${UN}RemoveMadeFolders
  ${If} $1 == ""
    Return
  ${EndIf}
  ; $1 must be $0 or above it.
  StrLen $2 $1
  StrCpy $3 $0 $2
  StrCpy $4 $0 1 $2
  ${If} $3 != $1
  ${OrIf} $4 != "\"
  ${AndIf} $4 != ""
    Return
  ${EndIf}
  ${Do}
    ClearErrors
    RMDir $0
    ${If} ${Errors}
    ${OrIf} $0 == $1
      ${Break}
    ${EndIf}
    ${GetParent} $0 $0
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
        StrCpy $0 "$5\${MODULE} is held by a running program (close Photoshop); nothing was changed."
        Call ${UN}Fail
        Abort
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
; version, with ApplicationPath and, where set, PluginPath. A key whose
; ApplicationPath is gone is left of a removed Photoshop: it counts for
; nothing. Of one that is there, PluginPath is taken where it exists, else
; the Plug-ins folder of ApplicationPath (made when missing).
Function AddPhotoshopFolders
  StrCpy $Index 0
  ${Do}
    EnumRegKey $7 HKLM "${PHOTOSHOP_KEY}" $Index
    ${If} $7 == ""
      ${Break}
    ${EndIf}
    IntOp $Index $Index + 1
    ReadRegStr $0 HKLM "${PHOTOSHOP_KEY}\$7" ApplicationPath
    StrCpy $1 $0 "" -1
    ${If} $1 == "\"
      StrCpy $0 $0 -1
    ${EndIf}
    Call IsFolder
    ${If} $1 = 0
      ${Continue}
    ${EndIf}
    StrCpy $8 "$0\Plug-ins"
    ReadRegStr $0 HKLM "${PHOTOSHOP_KEY}\$7" PluginPath
    Call IsFolder
    ${If} $1 = 0
      StrCpy $0 $8
    ${EndIf}
    StrCpy $1 1
    StrCpy $2 0
    Call AddFolder
  ${Loop}
FunctionEnd

; The folder $0 as typed or named by a switch, in Windows' own form: every
; "/" a "\" (C:/Plug-ins is C:\Plug-ins).
Function NormalFolder
  ${WordReplace} $0 "/" "\" "+" $0
FunctionEnd

; 1 in $1 when $0 is a full path: from a drive (C:\...) or a server (\\...).
Function IsFullPath
  Push $2
  StrCpy $1 $0 2 1
  StrCpy $2 $0 2
  ${If} $1 == ":\"
  ${OrIf} $2 == "\\"
    StrCpy $1 1
  ${Else}
    StrCpy $1 0
  ${EndIf}
  Pop $2
FunctionEnd

; Says in $1 what is wrong with the folder $0 as a place for the module, or
; leaves $1 empty; $2 is then the outermost folder that installing there makes
; (empty when $0 exists). It must be a full path whose nearest existing folder
; takes a new file.
Function CheckFolder
  Push $3
  Push $4
  Call IsFullPath
  ${If} $1 = 0
    StrCpy $1 "$0 is not a full path, such as C:\Photoshop\Plug-ins."
    Goto done
  ${EndIf}
  StrCpy $1 ""
  StrCpy $2 ""
  StrCpy $3 $0
  ${Do}
    ${If} ${FileExists} "$3\*.*"
      ${Break}
    ${ElseIf} ${FileExists} $3
      StrCpy $1 "$0 cannot be made: $3 is a file."
      Goto done
    ${EndIf}
    StrCpy $2 $3
    ${GetParent} $3 $3
    ${If} $3 == ""
      StrCpy $1 "$0 cannot be made: there is no $2\."
      Goto done
    ${EndIf}
  ${Loop}
  ; FILE_FLAG_DELETE_ON_CLOSE: the trial file goes with its handle.
  System::Call 'kernel32::CreateFileW(w "$3\${MODULE}.check", i 0x40000000, i 0, p 0, i 2, i 0x04000000, p 0) p .r4'
  ${If} $4 = -1
    StrCpy $1 "$3 cannot be written to."
  ${Else}
    System::Call 'kernel32::CloseHandle(p r4)'
  ${EndIf}
  done:
  Pop $4
  Pop $3
FunctionEnd

; Checks each ticked folder of the list, noting in WillMake what installing
; there makes; $1 says what is wrong with the first that fails, or is empty.
Function CheckTickedFolders
  ReadINIStr $Count $Folders Folders Count
  ${For} $Index 1 $Count
    ReadINIStr $1 $Folders $Index Ticked
    ${If} $1 == 1
      ReadINIStr $0 $Folders $Index Path
      Call CheckFolder
      ${If} $1 != ""
        Return
      ${EndIf}
      WriteINIStr $Folders $Index WillMake $2
    ${EndIf}
  ${Next}
FunctionEnd

; The switches, read from the command line as Windows splits it, so that a
; path with spaces may be quoted whole ("/FOLDER=C:\My plug-ins") or after the
; equals sign. /S and /NCRC are NSIS's own; /D= (NSIS's, last) ends the list.
Function ReadSwitches
  System::Call 'kernel32::GetCommandLineW() p .r0'
  System::Call 'shell32::CommandLineToArgvW(p r0, *i 0 r7) p .r8'
  StrCpy $9 ""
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
    StrCpy $3 $0 3
    ${If} $0 == "/S"
    ${OrIf} $0 == "/NCRC"
      ${Continue}
    ${ElseIf} $3 == /D=
      ${Break}
    ${ElseIf} $0 == "/DOWNGRADE"
      StrCpy $Downgrade 1
    ${ElseIf} $0 == "/PROCESSOR"
    ${OrIf} $0 == "/FOLDER"
      StrCpy $9 "$0 needs a value: $0=..."
      ${Break}
    ${ElseIf} $1 == /PROCESSOR=
      StrCpy $0 $0 "" 11
      ${If} $0 == x64
      ${OrIf} $0 == arm64
        StrCpy $ChosenProcessor $0
      ${Else}
        StrCpy $9 "/PROCESSOR= takes x64 or arm64, not '$0'"
        ${Break}
      ${EndIf}
    ${ElseIf} $2 == /FOLDER=
      StrCpy $0 $0 "" 8
      Call NormalFolder
      Call IsFullPath
      ${If} $1 = 0
        StrCpy $9 "/FOLDER= takes the full path of a folder, not '$0'"
        ${Break}
      ${EndIf}
      StrCpy $1 1
      StrCpy $2 0
      Call AddFolder
    ${Else}
      StrCpy $9 "unknown switch $0"
      ${Break}
    ${EndIf}
  ${Next}
  System::Call 'kernel32::LocalFree(p r8)'
  ${If} $9 != ""
    StrCpy $0 "$9: nothing was changed. The switches are /S, /FOLDER=DIR (again for more folders), /PROCESSOR=x64 or /PROCESSOR=arm64, and /DOWNGRADE."
    Call Fail
    Quit
  ${EndIf}
FunctionEnd

; The uninstall entry as it is, into [Entry] of the list (Count, and NameN
; with ValueN, S:text or D:number), so that a run that fails can put it back.
Function KeepEntry
  StrCpy $6 0
  ${Do}
    EnumRegValue $7 HKLM "${UNINSTALL_KEY}" $6
    ${If} $7 == ""
      ${Break}
    ${EndIf}
    IntOp $6 $6 + 1
    ; ReadRegStr reads a number too, and says so by the error flag.
    ClearErrors
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" $7
    ${If} ${Errors}
      StrCpy $0 D:$0
    ${Else}
      StrCpy $0 S:$0
    ${EndIf}
    WriteINIStr $Folders Entry Name$6 $7
    WriteINIStr $Folders Entry Value$6 $0
  ${Loop}
  WriteINIStr $Folders Entry Count $6
FunctionEnd

Function RestoreEntry
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ReadINIStr $6 $Folders Entry Count
  ${For} $5 1 $6
    ReadINIStr $7 $Folders Entry Name$5
    ReadINIStr $0 $Folders Entry Value$5
    StrCpy $1 $0 2
    StrCpy $0 $0 "" 2
    ${If} $1 == D:
      WriteRegDWORD HKLM "${UNINSTALL_KEY}" $7 $0
    ${Else}
      WriteRegStr HKLM "${UNINSTALL_KEY}" $7 $0
    ${EndIf}
  ${Next}
FunctionEnd

; Writes the uninstall entry for the folders of the list that hold the module
; when $0 is 1 (after this run: the ticked ones), or that may hold it while
; the run goes on when $0 is 0 (the ticked and the previous ones).
Function WriteEntry
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  StrCpy $9 0
  ReadINIStr $Count $Folders Folders Count
  ${For} $Index 1 $Count
    ReadINIStr $Path $Folders $Index Path
    ReadINIStr $1 $Folders $Index Ticked
    ReadINIStr $2 $Folders $Index Previous
    ${If} $1 == 1
    ${OrIf} $0$2 == 01
      IntOp $9 $9 + 1
      WriteRegStr HKLM "${UNINSTALL_KEY}" PluginFolder$9 $Path
      ReadINIStr $1 $Folders $Index Made
      ReadINIStr $2 $Folders $Index WillMake
      ${If} $1 == ""
        StrCpy $1 $2
      ${EndIf}
      ${If} $1 != ""
        WriteRegStr HKLM "${UNINSTALL_KEY}" MadeFolder$9 $1
      ${EndIf}
    ${EndIf}
  ${Next}

  ${GetSize} $INSTDIR "/S=0K" $0 $1 $2
  ${GetSize} $PLUGINSDIR "/M=${MODULE} /S=0K /G=0" $1 $2 $3
  IntOp $1 $1 * $9
  IntOp $0 $0 + $1
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayName "${PRODUCT} (WebP plug-in for Photoshop)"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" Publisher "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" DisplayIcon '"$INSTDIR\uninstall.exe",0'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" EstimatedSize $0
  WriteRegStr HKLM "${UNINSTALL_KEY}" InstallLocation $INSTDIR
  WriteRegStr HKLM "${UNINSTALL_KEY}" Processor $Processor
  ${If} $ChosenProcessor != ""
    WriteRegStr HKLM "${UNINSTALL_KEY}" ChosenProcessor $ChosenProcessor
  ${EndIf}
  WriteRegStr HKLM "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
  ; Run in place (_?=), the uninstaller returns when it has finished, with its
  ; exit code; otherwise it would copy itself away, start the copy and return
  ; at once.
  WriteRegStr HKLM "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" NoRepair 1
FunctionEnd

Function .onInit
  SetShellVarContext all
  InitPluginsDir
  Call NewFolderList
  ReadRegStr $InstalledVersion HKLM "${UNINSTALL_KEY}" DisplayVersion
  ; An upgrade or a repair keeps the processor that the user chose, which may
  ; have been the x64 module on Windows on Arm.
  Call DetectProcessor
  ClearErrors
  ReadRegStr $ChosenProcessor HKLM "${UNINSTALL_KEY}" ChosenProcessor
  ${If} ${Errors}
    ; Entries of 0.4.3 name the processor installed, chosen or not; one that
    ; is not the machine's was chosen.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" Processor
    ${If} $0 != $Processor
      StrCpy $ChosenProcessor $0
    ${EndIf}
  ${EndIf}
  ${If} $ChosenProcessor != x64
  ${AndIf} $ChosenProcessor != arm64
    StrCpy $ChosenProcessor ""
  ${EndIf}
  Call AddPreviousFolders
  Call AddPhotoshopFolders
  Call ReadSwitches
  ${If} $ChosenProcessor != ""
    StrCpy $Processor $ChosenProcessor
  ${EndIf}

  ${If} $InstalledVersion != ""
    ${VersionCompare} $InstalledVersion ${VERSION} $0
    ${If} $0 = 1
    ${AndIf} $Downgrade != 1
      ${If} ${Silent}
        StrCpy $0 "${PRODUCT} $InstalledVersion is installed, newer than this ${VERSION}: nothing was changed. /DOWNGRADE replaces it."
        Call Fail
        Quit
      ${EndIf}
      MessageBox MB_YESNO|MB_ICONQUESTION \
        "${PRODUCT} $InstalledVersion is installed, which is newer than this ${VERSION}.$\r$\n$\r$\nReplace it with ${VERSION}?" \
        IDYES downgrade
      SetErrorLevel 1
      Quit
      downgrade:
    ${EndIf}
  ${EndIf}
FunctionEnd

Function FoldersPage
  !insertmacro MUI_HEADER_TEXT "Plug-ins folders" \
    "Choose the Photoshop folders that get ${PRODUCT}, and its processor."
  nsDialogs::Create 1018
  Pop $0
  ReadINIStr $Count $Folders Folders Count
  ${If} $Count = 0
    StrCpy $0 "No Photoshop was found on this computer. Name the Plug-ins folder of your Photoshop below (a subfolder of it works too)."
  ${Else}
    StrCpy $0 "${MODULE} goes into each ticked Plug-ins folder. Close Photoshop first."
  ${EndIf}
  ${NSD_CreateLabel} 0 0 100% 18u $0
  Pop $PageStatus

  StrCpy $5 20
  ${For} $Index 1 $Count
    ${If} $Index > ${SHOWN_FOLDERS}
      ${Break}
    ${EndIf}
    ReadINIStr $0 $Folders $Index Path
    ${NSD_CreateCheckbox} 0 $5u 100% 10u $0
    Pop $1
    ReadINIStr $2 $Folders $Index Ticked
    ${If} $2 == 1
      ${NSD_Check} $1
    ${EndIf}
    WriteINIStr $Folders $Index Window $1
    IntOp $5 $5 + 11
  ${Next}

  IntOp $5 $5 + 3
  ${NSD_CreateLabel} 0 $5u 25% 10u "Another folder:"
  Pop $0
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
  StrCpy $ShownProcessor $Processor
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

; Nothing of the page goes into the list until every folder chosen on it can
; take the module; until then the page says what is wrong and stays.
Function FoldersPageLeave
  StrCpy $8 0
  ReadINIStr $Count $Folders Folders Count
  ${For} $Index 1 $Count
    ReadINIStr $1 $Folders $Index Window
    ${If} $1 != ""
      ${NSD_GetState} $1 $2
      ${If} $2 = ${BST_CHECKED}
        IntOp $8 $8 + 1
        ReadINIStr $0 $Folders $Index Path
        Call CheckFolder
        ${If} $1 != ""
          ${NSD_SetText} $PageStatus $1
          Abort
        ${EndIf}
      ${EndIf}
    ${ElseIf} $Index > ${SHOWN_FOLDERS}
      IntOp $8 $8 + 1
    ${EndIf}
  ${Next}
  ${NSD_GetText} $OtherFolder $0
  Call NormalFolder
  ${If} $0 != ""
    IntOp $8 $8 + 1
    Call CheckFolder
    ${If} $1 != ""
      ${NSD_SetText} $PageStatus $1
      Abort
    ${EndIf}
  ${EndIf}
  ${If} $8 = 0
    ${NSD_SetText} $PageStatus \
      "No folder is chosen yet. Tick the Plug-ins folder of your Photoshop, or name one under Another folder, then choose Next."
    Abort
  ${EndIf}

  ${For} $Index 1 $Count
    ReadINIStr $1 $Folders $Index Window
    ${If} $1 != ""
      ${NSD_GetState} $1 $2
      ${If} $2 = ${BST_CHECKED}
        WriteINIStr $Folders $Index Ticked 1
      ${Else}
        WriteINIStr $Folders $Index Ticked 0
      ${EndIf}
    ${EndIf}
  ${Next}
  ${NSD_GetText} $OtherFolder $0
  Call NormalFolder
  ${If} $0 != ""
    StrCpy $1 1
    StrCpy $2 0
    Call AddFolder
  ${EndIf}
  ${NSD_GetState} $ArmButton $2
  ${If} $2 = ${BST_CHECKED}
    StrCpy $0 arm64
  ${Else}
    StrCpy $0 x64
  ${EndIf}
  ; A processor is the user's choice when it is not the one the page offered.
  ${If} $0 != $ShownProcessor
    StrCpy $ChosenProcessor $0
  ${EndIf}
  StrCpy $Processor $0
FunctionEnd

; Puts back what this run changed, after a step failed: each folder's
; earlier module, or none; the folders it made; the uninstall entry as it
; was, and without an earlier install the uninstaller and its folder.
Function UndoRun
  ReadINIStr $Count $Folders Folders Count
  ${For} $Index 1 $Count
    ReadINIStr $Path $Folders $Index Path
    Delete "$Path\${MODULE}.new"
    ReadINIStr $1 $Folders $Index Kept
    ReadINIStr $2 $Folders $Index Written
    ${If} $1 == 1
      System::Call 'kernel32::MoveFileExW(w "$Path\${MODULE}.old", w "$Path\${MODULE}", i 9) i .r0'
    ${ElseIf} $2 == 1
      Delete "$Path\${MODULE}"
    ${EndIf}
    ReadINIStr $1 $Folders $Index MadeNow
    ${If} $1 == 1
      StrCpy $0 $Path
      ReadINIStr $1 $Folders $Index Made
      Call RemoveMadeFolders
    ${EndIf}
  ${Next}
  Call RestoreEntry
  ${If} $WroteUninstaller == 1
    Delete "$INSTDIR\uninstall.exe"
    RMDir $INSTDIR
  ${EndIf}
FunctionEnd

Section
  ; Everything is checked before anything changes.
  StrCpy $8 0
  ReadINIStr $Count $Folders Folders Count
  ${For} $Index 1 $Count
    ReadINIStr $1 $Folders $Index Ticked
    IntOp $8 $8 + $1
  ${Next}
  ${If} $8 = 0
    StrCpy $0 "No Photoshop was found and no folder was named (/FOLDER=): nothing was changed."
    Call Fail
    Abort
  ${EndIf}
  Call CheckTickedFolders
  ${If} $1 != ""
    StrCpy $0 "$1 Nothing was changed."
    Call Fail
    Abort
  ${EndIf}
  Call WaitUntilModulesAreFree
  Call KeepEntry

  ${If} $Processor == arm64
    File "/oname=$PLUGINSDIR\${MODULE}" "${ARM64_MODULE}"
  ${Else}
    File "/oname=$PLUGINSDIR\${MODULE}" "${X64_MODULE}"
  ${EndIf}
  DetailPrint "The $Processor module"

  ; No module is ever without an uninstaller that knows of it: the entry,
  ; with every folder that may hold one, comes first (and, on a first
  ; install, the uninstaller it names).
  StrCpy $WroteUninstaller 0
  ${IfNot} ${FileExists} "$INSTDIR\uninstall.exe"
    CreateDirectory $INSTDIR
    WriteUninstaller "$INSTDIR\uninstall.exe"
    StrCpy $WroteUninstaller 1
  ${EndIf}
  StrCpy $0 0
  Call WriteEntry

  ; Each module is written beside its place and then moved over the old one,
  ; which is kept aside until every folder is done.
  ${For} $Index 1 $Count
    ReadINIStr $Path $Folders $Index Path
    ReadINIStr $1 $Folders $Index Ticked
    ReadINIStr $2 $Folders $Index Previous
    ${If} $1 == 1
      DetailPrint "Installing $Path\${MODULE}"
      ReadINIStr $3 $Folders $Index WillMake
      ${If} $3 != ""
        ClearErrors
        CreateDirectory $Path
        ${If} ${Errors}
          StrCpy $0 "Cannot make $Path."
          Goto failed
        ${EndIf}
        WriteINIStr $Folders $Index Made $3
        WriteINIStr $Folders $Index MadeNow 1
      ${EndIf}
      System::Call 'kernel32::CopyFileW(w "$PLUGINSDIR\${MODULE}", w "$Path\${MODULE}.new", i 0) i .r0'
      ${If} $0 = 0
        StrCpy $0 "Cannot write into $Path."
        Goto failed
      ${EndIf}
      ${If} ${FileExists} "$Path\${MODULE}"
        ; MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH
        System::Call 'kernel32::MoveFileExW(w "$Path\${MODULE}", w "$Path\${MODULE}.old", i 9) i .r0'
        ${If} $0 = 0
          StrCpy $0 "Cannot replace $Path\${MODULE}."
          Goto failed
        ${EndIf}
        WriteINIStr $Folders $Index Kept 1
      ${EndIf}
      System::Call 'kernel32::MoveFileExW(w "$Path\${MODULE}.new", w "$Path\${MODULE}", i 9) i .r0'
      ${If} $0 = 0
        StrCpy $0 "Cannot write $Path\${MODULE}."
        Goto failed
      ${EndIf}
      WriteINIStr $Folders $Index Written 1
    ${ElseIf} $2 == 1
    ${AndIf} ${FileExists} "$Path\${MODULE}"
      DetailPrint "Removing $Path\${MODULE}"
      System::Call 'kernel32::MoveFileExW(w "$Path\${MODULE}", w "$Path\${MODULE}.old", i 9) i .r0'
      ${If} $0 = 0
        StrCpy $0 "Cannot remove $Path\${MODULE}."
        Goto failed
      ${EndIf}
      WriteINIStr $Folders $Index Kept 1
    ${EndIf}
  ${Next}

  ; Every folder is done: the earlier modules go, and so do the folders that
  ; an install made for a folder no longer chosen, when empty.
  ${For} $Index 1 $Count
    ReadINIStr $Path $Folders $Index Path
    Delete "$Path\${MODULE}.old"
    ReadINIStr $1 $Folders $Index Ticked
    ReadINIStr $2 $Folders $Index Previous
    ${If} $1$2 == 01
      StrCpy $0 $Path
      ReadINIStr $1 $Folders $Index Made
      Call RemoveMadeFolders
    ${EndIf}
  ${Next}

  SetOutPath $INSTDIR
  File "${TEXTS}\LICENSE.txt"
  File "${TEXTS}\THIRD-PARTY.txt"
  File "${TEXTS}\CHANGES.txt"
  File "${TEXTS}\${GUIDE}"
  ; Versions up to 0.4.3 put the guide's Markdown here as USER-GUIDE.txt.
  Delete "$INSTDIR\USER-GUIDE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The entry now lists the folders that hold the module.
  StrCpy $0 1
  Call WriteEntry
  Return

  failed:
  Push $0
  Call UndoRun
  Pop $0
  StrCpy $0 "$0 What this run had changed was put back."
  Call Fail
  Abort
SectionEnd

Function un.onInit
  SetShellVarContext all
  ; The copy that removes the uninstaller run in place, once that has ended;
  ; Windows deletes the copy itself at the next start.
  ${un.GetParameters} $0
  ClearErrors
  ${un.GetOptions} $0 "/AFTER=" $1
  ${IfNot} ${Errors}
    ; SYNCHRONIZE
    System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r1) p .r2'
    ${If} $2 P<> 0
      System::Call 'kernel32::WaitForSingleObject(p r2, i 60000) i'
      System::Call 'kernel32::CloseHandle(p r2)'
    ${EndIf}
    Delete "$INSTDIR\uninstall.exe"
    RMDir $INSTDIR
    Delete /REBOOTOK $EXEPATH
    Quit
  ${EndIf}
  InitPluginsDir
  Call un.NewFolderList
  Call un.AddPreviousFolders
  ; Every folder is to be emptied of the module, none filled.
  ReadINIStr $3 $Folders Folders Count
  ${For} $4 1 $3
    WriteINIStr $Folders $4 Ticked 0
  ${Next}
FunctionEnd

Section Uninstall
  Call un.WaitUntilModulesAreFree
  ReadINIStr $Count $Folders Folders Count
  ${For} $Index 1 $Count
    ReadINIStr $Path $Folders $Index Path
    DetailPrint "Removing $Path\${MODULE}"
    Delete "$Path\${MODULE}"
    StrCpy $0 $Path
    ReadINIStr $1 $Folders $Index Made
    Call un.RemoveMadeFolders
  ${Next}
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY.txt"
  Delete "$INSTDIR\CHANGES.txt"
  Delete "$INSTDIR\${GUIDE}"
  SetOutPath $TEMP
  ${If} $EXEDIR == $INSTDIR
    ; Run in place (the QuietUninstallString), a program cannot delete itself:
    ; a copy of it in the temporary folder waits until this one has ended,
    ; then removes it and its folder.
    System::Call 'kernel32::GetCurrentProcessId() i .r1'
    StrCpy $0 "$TEMP\${PRODUCT}-uninstall-$1.exe"
    CopyFiles /SILENT $EXEPATH $0
    Exec '"$0" /S /AFTER=$1 _?=$INSTDIR'
  ${Else}
    Delete "$INSTDIR\uninstall.exe"
    RMDir $INSTDIR
  ${EndIf}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
