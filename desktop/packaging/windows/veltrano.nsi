; Veltrano for Windows: a per-user installer, made on Linux with makensis.
;   makensis -DVLT_VERSION=2.4.26 -DVLT_PROGRAM=<veltrano.exe> -DVLT_LOADER=<WebView2Loader.dll>
;            -DVLT_OUT=<setup.exe> [-DVLT_ICON=<veltrano.ico>] [-DVLT_EXTRA=<file>|<file>...] veltrano.nsi
; Give absolute paths: makensis reads the others from this file's folder.
; The user's data folder, %LOCALAPPDATA%\Veltrano, is never touched: the uninstaller removes only the
; files this installer put in place.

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

!ifdef VLT_ICON
  !define MUI_ICON "${VLT_ICON}"
  !define MUI_UNICON "${VLT_ICON}"
!endif
!define MUI_ABORTWARNING
; The stock text speaks of system files and reboots, which a per-user install never touches.
!define MUI_WELCOMEPAGE_TEXT "Setup will install Veltrano ${VLT_VERSION} for you alone; it needs no administrator rights.$\r$\n$\r$\nIf Veltrano is running, close it first. Click Next to continue."
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Veltrano will be removed from the folder below. Your sites and settings in $LOCALAPPDATA\Veltrano are kept."
!define MUI_FINISHPAGE_RUN "$INSTDIR\veltrano.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Veltrano"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Extra files, "a|b|c": each is installed under its own name and removed by name again.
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
  !if "${action}" == "install"
    File "/oname=${_VLT_NAME}" "${_VLT_HEAD}"
  !else
    Delete "$INSTDIR\${_VLT_NAME}"
  !endif
  !undef _VLT_HEAD
  !ifdef _VLT_TAIL
    !define /redef _VLT_REST "${_VLT_TAIL}"
    !undef _VLT_TAIL
    !insertmacro VLT_EACH_EXTRA ${action} "${_VLT_REST}"
  !endif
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
      "Veltrano needs the Microsoft Edge WebView2 Runtime, which is not installed on this computer.$\r$\n$\r$\nOpen its download page now? Setup goes on either way; Veltrano starts once the runtime is installed." \
      /SD IDNO IDYES open IDNO done
    Abort
  open:
    ExecShell "open" "${VLT_WEBVIEW2_PAGE}"
  ${EndIf}
  done:
FunctionEnd

Section "Veltrano"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "/oname=veltrano.exe" "${VLT_PROGRAM}"
  File "/oname=WebView2Loader.dll" "${VLT_LOADER}"
!ifdef VLT_EXTRA
  !insertmacro VLT_EACH_EXTRA install "${VLT_EXTRA}"
!endif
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
  ; By name only: the folder may have been chosen by the user and hold other things.
  Delete "$INSTDIR\veltrano.exe"
  Delete "$INSTDIR\WebView2Loader.dll"
!ifdef VLT_EXTRA
  !insertmacro VLT_EACH_EXTRA uninstall "${VLT_EXTRA}"
!endif
  Delete "$SMPROGRAMS\Veltrano.lnk"
  DeleteRegKey HKCU "${VLT_UNINSTALL_KEY}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DetailPrint "Your Veltrano data stays in $LOCALAPPDATA\Veltrano."
SectionEnd
