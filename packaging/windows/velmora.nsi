; The Velmora installer for 64-bit Windows, in Turkish. scripts/windows/package.sh
; passes VERSION, STAGE (the program folder laid out), ICON, FILES (what the
; uninstaller deletes) and OUTFILE. The data folder C:\Velmora Programi is the
; program's, not the installer's: neither installing nor removing touches it.
Unicode true
; A 64-bit installer for the 64-bit program.
Target amd64-unicode
!include "MUI2.nsh"
!include "x64.nsh"

!define APPNAME "Velmora Öğrenci Bilgi Programı"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora"

Name "${APPNAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Velmora"
InstallDirRegKey HKLM "${UNINSTKEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "Velmora ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1055 "ProductName" "${APPNAME}"
VIAddVersionKey /LANG=1055 "FileDescription" "${APPNAME} Kurulumu"
VIAddVersionKey /LANG=1055 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1055 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1055 "CompanyName" "Velmora"
VIAddVersionKey /LANG=1055 "LegalCopyright" "Velmora"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "Bu sihirbaz ${APPNAME} sürüm ${VERSION} programını bilgisayarınıza kuracak.$\r$\n$\r$\nVerileriniz kurulum klasöründe değil, C:\Velmora Programi\Veriler klasöründe tutulur; program ilk açılışta bu klasörü kendisi oluşturur.$\r$\n$\r$\nDevam etmek için İleri düğmesine basın."
!define MUI_FINISHPAGE_RUN "$INSTDIR\velmora.exe"
!define MUI_FINISHPAGE_RUN_TEXT "${APPNAME} programını şimdi aç"
!define MUI_UNCONFIRMPAGE_TEXT_TOP "${APPNAME} bilgisayarınızdan kaldırılacak. Verileriniz (C:\Velmora Programi klasörü) silinmez."

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Turkish"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_OK|MB_ICONSTOP "${APPNAME} 64 bit Windows gerektirir." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "Program" SecProgram
    SectionIn RO
    SetShellVarContext all
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*.*"
    WriteUninstaller "$INSTDIR\Kaldir.exe"

    ; Start menu and desktop: the program's own icon, from its resources.
    CreateShortCut "$SMPROGRAMS\${APPNAME}.lnk" "$INSTDIR\velmora.exe" "" "$INSTDIR\velmora.exe" 0
    CreateShortCut "$DESKTOP\${APPNAME}.lnk" "$INSTDIR\velmora.exe" "" "$INSTDIR\velmora.exe" 0

    ; Programs and Features.
    WriteRegStr HKLM "${UNINSTKEY}" "DisplayName" "${APPNAME}"
    WriteRegStr HKLM "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTKEY}" "Publisher" "Velmora"
    WriteRegStr HKLM "${UNINSTKEY}" "DisplayIcon" "$INSTDIR\velmora.exe,0"
    WriteRegStr HKLM "${UNINSTKEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTKEY}" "UninstallString" '"$INSTDIR\Kaldir.exe"'
    WriteRegStr HKLM "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\Kaldir.exe" /S'
    WriteRegDWORD HKLM "${UNINSTKEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTKEY}" "NoRepair" 1
    SectionGetSize ${SecProgram} $0
    WriteRegDWORD HKLM "${UNINSTKEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\${APPNAME}.lnk"
    Delete "$DESKTOP\${APPNAME}.lnk"
    ; Only the files the installer put there; a file the user left in the
    ; program folder keeps the folder.
!include "${FILES}"
    Delete "$INSTDIR\Kaldir.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTKEY}"
SectionEnd
