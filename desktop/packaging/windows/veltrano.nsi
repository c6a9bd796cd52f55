; Veltrano for Windows: a per-user installer, made on Linux with makensis.
;   makensis -DVLT_VERSION=2.4.26 -DVLT_PROGRAM=<veltrano.exe> -DVLT_LOADER=<WebView2Loader.dll>
;            -DVLT_OUT=<setup.exe> [-DVLT_ICON=<veltrano.ico>] [-DVLT_EXTRA=<file>|<file>...] veltrano.nsi
; Give absolute paths: makensis reads the others from this file's folder.
; The user's data folder, %LOCALAPPDATA%\Veltrano, is never touched: the uninstaller removes only the
; files this installer put in place. Both close a running Veltrano of this user before they touch its
; files, and stop with a non-zero exit code (silent) or a Retry/Cancel question when it stays.

Unicode true
; The program is x86-64, and Wine without its 32-bit half runs only x86-64 installers.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!ifndef VLT_VERSION | VLT_PROGRAM | VLT_LOADER | VLT_OUT
  !error "Needs -DVLT_VERSION, -DVLT_PROGRAM, -DVLT_LOADER and -DVLT_OUT"
!endif
!searchparse /noerrors "${VLT_VERSION}" "" _VLT_MAJOR "." _VLT_MINOR "." _VLT_PATCH
!ifndef _VLT_PATCH
  !error "VLT_VERSION must read major.minor.patch, not '${VLT_VERSION}'"
!endif

!define VLT_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\com.orvendal.veltrano"
!define VLT_WEBVIEW2_CLIENT "Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
!define VLT_WEBVIEW2_PAGE "https://developer.microsoft.com/microsoft-edge/webview2/"
!define VLT_PUBLISHER "Orvendal"
; How the program is known while it runs: its main window and its single-instance mutex.
!define VLT_WINDOW_CLASS "VeltranoMainWindow"
!define VLT_MUTEX "Local\com.orvendal.veltrano"
; Rounds of 250 ms a closing program is given: ten seconds, plenty for a clean exit.
!define VLT_CLOSE_ROUNDS 40

Name "Veltrano"
OutFile "${VLT_OUT}"
InstallDir "$LOCALAPPDATA\Programs\Veltrano"
; An update goes where the last install went.
InstallDirRegKey HKCU "${VLT_UNINSTALL_KEY}" "InstallLocation"
BrandingText "Veltrano ${VLT_VERSION}"

VIProductVersion "${VLT_VERSION}.0"
VIFileVersion "${VLT_VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Veltrano"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VLT_VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VLT_VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Veltrano Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${VLT_PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${VLT_PUBLISHER}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WinMessages.nsh"

!ifdef VLT_ICON
  !define MUI_ICON "${VLT_ICON}"
  !define MUI_UNICON "${VLT_ICON}"
!endif
!define MUI_ABORTWARNING
; The stock text speaks of system files and reboots, which a per-user install never touches.
!define MUI_WELCOMEPAGE_TEXT "$(VLT_WELCOME)"
!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(VLT_UNCONFIRM)"
!define MUI_FINISHPAGE_RUN "$INSTDIR\veltrano.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(VLT_START)"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "Spanish"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "Japanese"

; Setup speaks the user's display language when it is one of these, else the first (English), as
; the program does. Our own texts, in each of them:
LangString VLT_WELCOME ${LANG_ENGLISH} "Setup will install Veltrano ${VLT_VERSION} for you alone; it needs no administrator rights.$\r$\n$\r$\nIf Veltrano is running, Setup will close it. Click Next to continue."
LangString VLT_WELCOME ${LANG_GERMAN} "Veltrano ${VLT_VERSION} wird nur für Sie installiert; dafür sind keine Administratorrechte nötig.$\r$\n$\r$\nLäuft Veltrano gerade, wird es vor der Installation beendet. Klicken Sie auf Weiter, um fortzufahren."
LangString VLT_WELCOME ${LANG_SPANISH} "Se instalará Veltrano ${VLT_VERSION} solo para ti; no hacen falta permisos de administrador.$\r$\n$\r$\nSi Veltrano está abierto, se cerrará antes de instalar. Haz clic en Siguiente para continuar."
LangString VLT_WELCOME ${LANG_FRENCH} "Veltrano ${VLT_VERSION} va être installé pour vous seul ; aucun droit d’administrateur n’est nécessaire.$\r$\n$\r$\nSi Veltrano est ouvert, il sera fermé avant l’installation. Cliquez sur Suivant pour continuer."
LangString VLT_WELCOME ${LANG_JAPANESE} "Veltrano ${VLT_VERSION} をこのユーザーだけにインストールします。管理者権限は必要ありません。$\r$\n$\r$\nVeltrano を実行中の場合は、インストールの前に終了します。続けるには [次へ] をクリックしてください。"
LangString VLT_UNCONFIRM ${LANG_ENGLISH} "Veltrano will be removed from the folder below. Your sites and settings in $LOCALAPPDATA\Veltrano are kept."
LangString VLT_UNCONFIRM ${LANG_GERMAN} "Veltrano wird aus dem folgenden Ordner entfernt. Ihre Websites und Einstellungen in $LOCALAPPDATA\Veltrano bleiben erhalten."
LangString VLT_UNCONFIRM ${LANG_SPANISH} "Veltrano se quitará de la carpeta de abajo. Tus sitios y ajustes en $LOCALAPPDATA\Veltrano se conservan."
LangString VLT_UNCONFIRM ${LANG_FRENCH} "Veltrano va être supprimé du dossier ci-dessous. Vos sites et réglages dans $LOCALAPPDATA\Veltrano sont conservés."
LangString VLT_UNCONFIRM ${LANG_JAPANESE} "Veltrano を下のフォルダーから削除します。$LOCALAPPDATA\Veltrano にあるサイトと設定は残ります。"
LangString VLT_START ${LANG_ENGLISH} "Start Veltrano"
LangString VLT_START ${LANG_GERMAN} "Veltrano starten"
LangString VLT_START ${LANG_SPANISH} "Abrir Veltrano"
LangString VLT_START ${LANG_FRENCH} "Lancer Veltrano"
LangString VLT_START ${LANG_JAPANESE} "Veltrano を起動する"
LangString VLT_NO_RUNTIME ${LANG_ENGLISH} "Veltrano needs the Microsoft Edge WebView2 Runtime, which is not installed on this computer.$\r$\n$\r$\nOpen its download page now? Setup goes on either way; Veltrano starts once the runtime is installed."
LangString VLT_NO_RUNTIME ${LANG_GERMAN} "Veltrano benötigt die Microsoft Edge WebView2 Runtime, die auf diesem Computer nicht installiert ist.$\r$\n$\r$\nJetzt ihre Downloadseite öffnen? Die Installation geht in jedem Fall weiter; Veltrano startet, sobald die Runtime installiert ist."
LangString VLT_NO_RUNTIME ${LANG_SPANISH} "Veltrano necesita Microsoft Edge WebView2 Runtime, que no está instalado en este equipo.$\r$\n$\r$\n¿Abrir ahora su página de descarga? La instalación sigue en cualquier caso; Veltrano se abrirá cuando el runtime esté instalado."
LangString VLT_NO_RUNTIME ${LANG_FRENCH} "Veltrano a besoin de Microsoft Edge WebView2 Runtime, qui n’est pas installé sur cet ordinateur.$\r$\n$\r$\nOuvrir sa page de téléchargement maintenant ? L’installation continue dans tous les cas ; Veltrano démarrera une fois le runtime installé."
LangString VLT_NO_RUNTIME ${LANG_JAPANESE} "Veltrano には Microsoft Edge WebView2 ランタイムが必要ですが、このコンピューターにはインストールされていません。$\r$\n$\r$\n今すぐダウンロード ページを開きますか? どちらを選んでもセットアップは続きます。ランタイムをインストールすると Veltrano を起動できます。"
LangString VLT_DATA_KEPT ${LANG_ENGLISH} "Your Veltrano data stays in $LOCALAPPDATA\Veltrano."
LangString VLT_DATA_KEPT ${LANG_GERMAN} "Ihre Veltrano-Daten bleiben in $LOCALAPPDATA\Veltrano."
LangString VLT_DATA_KEPT ${LANG_SPANISH} "Tus datos de Veltrano siguen en $LOCALAPPDATA\Veltrano."
LangString VLT_DATA_KEPT ${LANG_FRENCH} "Vos données Veltrano restent dans $LOCALAPPDATA\Veltrano."
LangString VLT_DATA_KEPT ${LANG_JAPANESE} "Veltrano のデータは $LOCALAPPDATA\Veltrano に残ります。"
LangString VLT_CLOSING ${LANG_ENGLISH} "Closing Veltrano…"
LangString VLT_CLOSING ${LANG_GERMAN} "Veltrano wird beendet …"
LangString VLT_CLOSING ${LANG_SPANISH} "Cerrando Veltrano…"
LangString VLT_CLOSING ${LANG_FRENCH} "Fermeture de Veltrano…"
LangString VLT_CLOSING ${LANG_JAPANESE} "Veltrano を終了しています…"
; The buttons are Windows' own, named as Windows names them in each language.
LangString VLT_STILL_RUNNING ${LANG_ENGLISH} "Veltrano is still running. Close it, then choose Retry."
LangString VLT_STILL_RUNNING ${LANG_GERMAN} "Veltrano läuft noch. Beenden Sie Veltrano und klicken Sie dann auf „Wiederholen“."
LangString VLT_STILL_RUNNING ${LANG_SPANISH} "Veltrano sigue abierto. Ciérralo y después haz clic en Reintentar."
LangString VLT_STILL_RUNNING ${LANG_FRENCH} "Veltrano est toujours ouvert. Fermez-le, puis cliquez sur Réessayer."
LangString VLT_STILL_RUNNING ${LANG_JAPANESE} "Veltrano はまだ実行中です。Veltrano を終了してから [再試行] をクリックしてください。"

; What the installer puts in the program folder, one list for installing, removing and probing, so
; the uninstaller cannot miss a file the installer added. Extra files, "a|b|c": each is installed
; under its own name. Uninstall.exe, the shortcut and the uninstall entry are handled beside it.
!macro VLT_PROGRAM_FILE action name source
  !if "${action}" == "install"
    File "/oname=${name}" "${source}"
  !else if "${action}" == "remove"
    Delete "$INSTDIR\${name}"
  !else if "${action}" == "probe"
    ; $0 = 1 when the file is there but cannot be opened for writing: a running program holds it.
    ${If} ${FileExists} "$INSTDIR\${name}"
      ClearErrors
      FileOpen $1 "$INSTDIR\${name}" a
      ${If} ${Errors}
        StrCpy $0 1
      ${Else}
        FileClose $1
      ${EndIf}
    ${EndIf}
  !else
    !error "VLT_PROGRAM_FILE: unknown action ${action}"
  !endif
!macroend
!macro _VLT_BASENAME
  !searchparse /noerrors "${_VLT_NAME}" "/" _VLT_AFTER_SLASH
  !ifdef _VLT_AFTER_SLASH
    !define /redef _VLT_NAME "${_VLT_AFTER_SLASH}"
    !undef _VLT_AFTER_SLASH
    !insertmacro _VLT_BASENAME
  !endif
!macroend
!macro VLT_EACH_EXTRA action list
  !searchparse /noerrors "${list}" "" _VLT_HEAD "|" _VLT_TAIL
  !ifndef _VLT_HEAD
    !define _VLT_HEAD "${list}"
  !endif
  !define /redef _VLT_NAME "${_VLT_HEAD}"
  !insertmacro _VLT_BASENAME
  !insertmacro VLT_PROGRAM_FILE ${action} "${_VLT_NAME}" "${_VLT_HEAD}"
  !undef _VLT_HEAD
  !ifdef _VLT_TAIL
    !define /redef _VLT_REST "${_VLT_TAIL}"
    !undef _VLT_TAIL
    !insertmacro VLT_EACH_EXTRA ${action} "${_VLT_REST}"
  !endif
!macroend
!macro VLT_PROGRAM_FILES action
  !insertmacro VLT_PROGRAM_FILE ${action} "veltrano.exe" "${VLT_PROGRAM}"
  !insertmacro VLT_PROGRAM_FILE ${action} "WebView2Loader.dll" "${VLT_LOADER}"
!ifdef VLT_EXTRA
  !insertmacro VLT_EACH_EXTRA ${action} "${VLT_EXTRA}"
!endif
!macroend

; A running Veltrano holds its program and loader open, so neither an update nor the uninstaller
; can replace or remove them: both ask it to close first. The same functions serve both, once
; with the un. prefix the uninstaller's functions need.
!macro VLT_RUNNING_FUNCTIONS un
; $0 = 1 while a Veltrano of this user runs: its window is open, its mutex is held (it is
; starting, showing a message, or has no window), or a program file cannot be written.
Function ${un}VltRunning
  Push $1
  StrCpy $0 0
  FindWindow $1 "${VLT_WINDOW_CLASS}"
  ${If} $1 != 0
    StrCpy $0 1
  ${EndIf}
  ; SYNCHRONIZE is all it takes to learn that the mutex exists.
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${VLT_MUTEX}") p.r1'
  ${If} $1 != 0
    System::Call 'kernel32::CloseHandle(p r1)'
    StrCpy $0 1
  ${EndIf}
  ${If} $0 == 0
    !insertmacro VLT_PROGRAM_FILES probe
  ${EndIf}
  Pop $1
FunctionEnd

; Asks a running Veltrano to close (WM_CLOSE: it closes cleanly and exits) and waits for it a
; bounded time; then asks the user to close it and retry, or gives up. $0 = 0 once it is gone.
Function ${un}VltCloseProgram
  Push $1
  Push $2
  Push $3
  StrCpy $2 0  ; rounds waited
  StrCpy $3 0  ; the window already asked
  ${Do}
    ; Looked up every round: a program that was starting when we began opens its window later.
    FindWindow $1 "${VLT_WINDOW_CLASS}"
    ${If} $1 != 0
    ${AndIf} $1 != $3
      DetailPrint "$(VLT_CLOSING)"
      ; Bounded: a program that hangs must not hang setup with it.
      SendMessage $1 ${WM_CLOSE} 0 0 /TIMEOUT=2000
      StrCpy $3 $1
    ${EndIf}
    Call ${un}VltRunning
    ${If} $0 == 0
      ${Break}
    ${EndIf}
    ${If} $2 >= ${VLT_CLOSE_ROUNDS}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(VLT_STILL_RUNNING)" /SD IDCANCEL IDRETRY retry
      ${Break}
    retry:
      StrCpy $2 0
      StrCpy $3 0
    ${EndIf}
    Sleep 250
    IntOp $2 $2 + 1
  ${Loop}
  Pop $3
  Pop $2
  Pop $1
FunctionEnd
!macroend
!insertmacro VLT_RUNNING_FUNCTIONS ""
!insertmacro VLT_RUNNING_FUNCTIONS "un."

; Stops setup before it writes or removes anything while Veltrano still runs: a silent run ends
; with exit code 2 and the installed files as they were.
!macro VLT_STOP_WHILE_RUNNING un
  Call ${un}VltCloseProgram
  ${If} $0 != 0
    SetErrorLevel 2
    Abort
  ${EndIf}
!macroend

; $0 = 1 when a WebView2 runtime is registered for the machine (either registry view) or this user.
Function HasWebView2Runtime
  Push $1
  StrCpy $0 0
  SetRegView 64
  ReadRegStr $1 HKLM "SOFTWARE\WOW6432Node\${VLT_WEBVIEW2_CLIENT}" "pv"
  ${If} $1 == ""
  ${OrIf} $1 == "0.0.0.0"
    ReadRegStr $1 HKLM "SOFTWARE\${VLT_WEBVIEW2_CLIENT}" "pv"
  ${EndIf}
  ${If} $1 == ""
  ${OrIf} $1 == "0.0.0.0"
    ReadRegStr $1 HKCU "Software\${VLT_WEBVIEW2_CLIENT}" "pv"
  ${EndIf}
  SetRegView default
  ${If} $1 != ""
  ${AndIf} $1 != "0.0.0.0"
    StrCpy $0 1
  ${EndIf}
  Pop $1
FunctionEnd

Function .onInit
  ; A silent install goes on without a runtime: an administrator may add it later, and the program
  ; says what is missing when it starts.
  IfSilent done
  Call HasWebView2Runtime
  ${If} $0 == 0
    MessageBox MB_YESNOCANCEL|MB_ICONINFORMATION \
      "$(VLT_NO_RUNTIME)" \
      /SD IDNO IDYES open IDNO done
    Abort
  open:
    ExecShell "open" "${VLT_WEBVIEW2_PAGE}"
  ${EndIf}
  done:
FunctionEnd

Section "Veltrano"
  SetShellVarContext current
  !insertmacro VLT_STOP_WHILE_RUNNING ""
  SetOutPath "$INSTDIR"
  !insertmacro VLT_PROGRAM_FILES install
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Veltrano.lnk" "$INSTDIR\veltrano.exe" "" "$INSTDIR\veltrano.exe" 0

  WriteRegStr HKCU "${VLT_UNINSTALL_KEY}" "DisplayName" "Veltrano"
  WriteRegStr HKCU "${VLT_UNINSTALL_KEY}" "DisplayVersion" "${VLT_VERSION}"
  WriteRegStr HKCU "${VLT_UNINSTALL_KEY}" "Publisher" "${VLT_PUBLISHER}"
  WriteRegStr HKCU "${VLT_UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\veltrano.exe,0"
  WriteRegStr HKCU "${VLT_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${VLT_UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${VLT_UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${VLT_UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${VLT_UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${VLT_UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  !insertmacro VLT_STOP_WHILE_RUNNING "un."
  ; By name only: the folder may have been chosen by the user and hold other things.
  !insertmacro VLT_PROGRAM_FILES remove
  Delete "$SMPROGRAMS\Veltrano.lnk"
  DeleteRegKey HKCU "${VLT_UNINSTALL_KEY}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DetailPrint "$(VLT_DATA_KEPT)"
SectionEnd
