; The setup program of the Windows build: the editor's folder under Program Files for all users,
; or under the user's own programs folder for one, with a Start-menu entry and an uninstaller.
; scripts/windows.sh passes VERSION, SOURCE (the portable folder), ICON, FILES (the uninstaller's list
; of what SOURCE holds) and OUTFILE. "/S" installs silently; "/AllUsers" or "/CurrentUser" picks
; for whom without the page that asks, "/Language=1049" (or 1033) the language without asking.
;
; It runs with the user's own rights: only the choice of all users asks for an administrator's,
; by starting itself again elevated ("/Elevated", with the language chosen as "/Language=").
; What it records is in the "Apps and features" entry alone, which the uninstaller removes.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
; A file in use is never skipped, which would leave old DLLs beside a new executable.
AllowSkipFiles off

!define APP_NAME "Ventorix Event Editor"
!define APP_NAME_RU "Ventorix Редактор Событий"
!define APP_EXE "VTXEvents.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VTXEvents"
; The editor holds this mutex while it runs (src/session/runningmark.h).
!define RUNNING_MARK "VTXEventsRunning"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh

Name "${APP_NAME}"
OutFile "${OUTFILE}"
BrandingText "VTXEvents ${VERSION}"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "VTXEvents"
VIAddVersionKey /LANG=0 "CompanyName" "The VTXEvents developers"
VIAddVersionKey /LANG=0 "FileDescription" "${APP_NAME} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) 2026 The VTXEvents developers"

Var Mode ; AllUsers or CurrentUser
Var IsAdmin
Var Elevated
Var LanguageGiven
Var ModeAllUsers
Var ModeCurrentUser

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_LANGDLL_ALLLANGUAGES

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenElevated
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipWhenElevated
!insertmacro MUI_PAGE_LICENSE "${SOURCE}\LICENSE.txt"
Page custom ModePage ModePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartEditor
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Russian"

LangString ShortcutName ${LANG_ENGLISH} "${APP_NAME}"
LangString ShortcutName ${LANG_RUSSIAN} "${APP_NAME_RU}"
LangString ModeTitle ${LANG_ENGLISH} "Choose Installation Options"
LangString ModeTitle ${LANG_RUSSIAN} "Параметры установки"
LangString ModeSubtitle ${LANG_ENGLISH} "Who should this application be installed for?"
LangString ModeSubtitle ${LANG_RUSSIAN} "Для кого установить программу?"
LangString ModeAll ${LANG_ENGLISH} "Anyone who uses this computer (all users; asks for an administrator)"
LangString ModeAll ${LANG_RUSSIAN} "Для всех пользователей этого компьютера (нужны права администратора)"
LangString ModeMe ${LANG_ENGLISH} "Only for me"
LangString ModeMe ${LANG_RUSSIAN} "Только для меня"
LangString NotElevated ${LANG_ENGLISH} "An install for all users needs an administrator's rights. Choose $\"Only for me$\", or try again."
LangString NotElevated ${LANG_RUSSIAN} "Для установки для всех пользователей нужны права администратора. Выберите «Только для меня» или попробуйте снова."
LangString EditorRunning ${LANG_ENGLISH} "${APP_NAME} is running. Save your lists and close it, then press Retry. Cancel leaves the program as it is."
LangString EditorRunning ${LANG_RUSSIAN} "${APP_NAME_RU} запущен. Сохраните списки и закройте его, затем нажмите «Повтор». «Отмена» оставит программу как есть."
LangString NotRemoved ${LANG_ENGLISH} "$INSTDIR\${APP_EXE} could not be removed: it may be in use. Close it and run the uninstaller again; nothing was removed."
LangString NotRemoved ${LANG_RUSSIAN} "Не удалось удалить $INSTDIR\${APP_EXE}: возможно, он используется. Закройте его и запустите удаление снова; ничего не удалено."

; Where this mode puts the program, and the context of $SMPROGRAMS and SHCTX.
!macro USE_MODE UN
Function ${UN}UseMode
  ${If} $Mode == "AllUsers"
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd
!macroend
!insertmacro USE_MODE ""
!insertmacro USE_MODE "un."

; The mode, the elevation and the language the command line names.
!macro READ_COMMAND_LINE UN
Function ${UN}ReadCommandLine
  ${GetParameters} $R0
  StrCpy $Mode ""
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    StrCpy $Mode "AllUsers"
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/CurrentUser" $R1
  ${IfNot} ${Errors}
    StrCpy $Mode "CurrentUser"
  ${EndIf}
  StrCpy $Elevated 0
  StrCpy $LanguageGiven 0
  ClearErrors
  ${GetOptions} $R0 "/Elevated" $R1
  ${IfNot} ${Errors}
    StrCpy $Elevated 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/Language=" $R1
  ${IfNot} ${Errors}
    StrCpy $LANGUAGE $R1
    StrCpy $LanguageGiven 1
  ${EndIf}
  UserInfo::GetAccountType
  Pop $R1
  ${If} $R1 == "Admin"
    StrCpy $IsAdmin 1
  ${Else}
    StrCpy $IsAdmin 0
  ${EndIf}
FunctionEnd
!macroend
!insertmacro READ_COMMAND_LINE ""
!insertmacro READ_COMMAND_LINE "un."

; Starts this program again with an administrator's rights and waits for it; the current one then
; ends with its result. Returns (on the stack) "refused" where the user or the system said no.
!macro ELEVATE UN
Function ${UN}Elevate
  Pop $R2 ; the parameters of the elevated run
  ${GetParameters} $R3
  ClearErrors
  ExecShellWait "runas" "$EXEPATH" "$R3 $R2 /Elevated /Language=$LANGUAGE"
  ${If} ${Errors}
    Push "refused"
  ${Else}
    Push "done"
  ${EndIf}
FunctionEnd
!macroend
!insertmacro ELEVATE ""
!insertmacro ELEVATE "un."

; Waits until no editor runs: Retry looks again, Cancel (and a silent run) stops the setup before
; it has changed anything.
!macro WAIT_FOR_EDITOR UN
Function ${UN}WaitForEditor
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MARK}") p .R0'
    ${If} $R0 == 0
      System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Global\${RUNNING_MARK}") p .R0'
    ${EndIf}
    ${If} $R0 == 0
      ${Break}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p R0)'
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(EditorRunning)" /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Quit
    retry:
  ${Loop}
FunctionEnd
!macroend
!insertmacro WAIT_FOR_EDITOR ""
!insertmacro WAIT_FOR_EDITOR "un."

; Every Start-menu entry a setup in either language made, in the mode's context.
!macro REMOVE_SHORTCUTS
  Delete "$SMPROGRAMS\${APP_NAME}.lnk"
  Delete "$SMPROGRAMS\${APP_NAME_RU}.lnk"
!macroend

Function .onInit
  Call ReadCommandLine
  ${If} $LanguageGiven == 0
    !insertmacro MUI_LANGDLL_DISPLAY
  ${EndIf}
  ${If} $Mode == ""
    ; Where an earlier install is, the same mode again; else for the user alone.
    ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R0 != ""
      StrCpy $Mode "AllUsers"
    ${Else}
      StrCpy $Mode "CurrentUser"
    ${EndIf}
  ${ElseIf} $Mode == "AllUsers"
  ${AndIf} $IsAdmin == 0
  ${AndIf} ${Silent}
    Push "/S"
    Call Elevate
    Pop $R0
    ${If} $R0 == "refused"
      SetErrorLevel 5 ; ERROR_ACCESS_DENIED
    ${EndIf}
    Quit
  ${EndIf}
  Call UseMode
  Call SetDefaultFolder
FunctionEnd

Function SetDefaultFolder
  ReadRegStr $R0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 != ""
    StrCpy $INSTDIR $R0
  ${ElseIf} $Mode == "AllUsers"
    StrCpy $INSTDIR "$PROGRAMFILES64\VTXEvents"
  ${Else}
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\VTXEvents"
  ${EndIf}
FunctionEnd

Function SkipWhenElevated
  ${If} $Elevated == 1
    Abort
  ${EndIf}
FunctionEnd

Function ModePage
  ${If} $Elevated == 1
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "$(ModeTitle)" "$(ModeSubtitle)"
  nsDialogs::Create 1018
  Pop $R0
  ${NSD_CreateRadioButton} 10u 20u 280u 12u "$(ModeAll)"
  Pop $ModeAllUsers
  ${NSD_CreateRadioButton} 10u 40u 280u 12u "$(ModeMe)"
  Pop $ModeCurrentUser
  ${If} $Mode == "AllUsers"
    ${NSD_Check} $ModeAllUsers
  ${Else}
    ${NSD_Check} $ModeCurrentUser
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ModePageLeave
  ${NSD_GetState} $ModeAllUsers $R0
  ${If} $R0 == ${BST_CHECKED}
    StrCpy $Mode "AllUsers"
  ${Else}
    StrCpy $Mode "CurrentUser"
  ${EndIf}
  Call UseMode
  Call SetDefaultFolder
  ${If} $Mode == "AllUsers"
  ${AndIf} $IsAdmin == 0
    ; The rest of the setup runs elevated; this one ends once it has.
    HideWindow
    Push "/AllUsers"
    Call Elevate
    Pop $R0
    ${If} $R0 == "refused"
      ShowWindow $HWNDPARENT ${SW_SHOW}
      MessageBox MB_OK|MB_ICONEXCLAMATION "$(NotElevated)"
      Abort
    ${EndIf}
    Quit
  ${EndIf}
FunctionEnd

; Never elevated: an install for all users runs elevated, and Explorer starts the editor with the
; rights of the user at the desktop.
Function StartEditor
  ${If} $Elevated == 1
  ${OrIf} $Mode == "AllUsers"
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\${APP_EXE}"'
  ${Else}
    Exec '"$INSTDIR\${APP_EXE}"'
  ${EndIf}
FunctionEnd

Section "Install"
  Call WaitForEditor
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*.*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ; One entry whatever the language: the other language's entry of an earlier install goes.
  !insertmacro REMOVE_SHORTCUTS
  CreateShortCut "$SMPROGRAMS\$(ShortcutName).lnk" "$INSTDIR\${APP_EXE}"
  ; What setups before this one recorded outside the entry.
  DeleteRegKey SHCTX "Software\vtxevents\VTXEvents"
  DeleteRegKey /ifempty SHCTX "Software\vtxevents"
  ${GetSize} "$INSTDIR" "/S=0K" $R0 $R1 $R2
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "The VTXEvents developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${APP_EXE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Language" "$LANGUAGE"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe" /$Mode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /$Mode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $R0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  Call un.ReadCommandLine
  ${If} $Mode == ""
    ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $R0 == $INSTDIR
      StrCpy $Mode "AllUsers"
    ${Else}
      StrCpy $Mode "CurrentUser"
    ${EndIf}
  ${EndIf}
  Call un.UseMode
  ; The language of the install, asked no more.
  ReadRegStr $R0 SHCTX "${UNINSTALL_KEY}" "Language"
  ${If} $R0 != ""
    StrCpy $LANGUAGE $R0
  ${EndIf}
  ${If} $Mode == "AllUsers"
  ${AndIf} $IsAdmin == 0
    ${If} ${Silent}
      Push "/S"
    ${Else}
      Push ""
    ${EndIf}
    Call un.Elevate
    Pop $R0
    ${If} $R0 == "refused"
      SetErrorLevel 5 ; ERROR_ACCESS_DENIED
    ${EndIf}
    Quit
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Call un.WaitForEditor
  ; The executable first: where it cannot go, nothing else has gone, and the entry stays.
  Delete "$INSTDIR\${APP_EXE}"
  ${If} ${FileExists} "$INSTDIR\${APP_EXE}"
    MessageBox MB_OK|MB_ICONSTOP "$(NotRemoved)" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  !insertmacro REMOVE_SHORTCUTS
  ; Only the files the setup program put there: the folder may hold the user's own.
  !include "${FILES}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
