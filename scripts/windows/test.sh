#!/bin/sh
# make windows-test: the Windows build proven under wine on Xvfb, in a fresh
# wine prefix (build-windows/wine), against the Linux build of the same tree.
# Each check prints GEÇTİ or KALDI; the last line counts them. The output of
# every command goes to build-windows/windows-test.log.
set -u
VELMORA_ROOT=${VELMORA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
. "$VELMORA_ROOT/scripts/windows/env.sh"
OUT="$VELMORA_ROOT/build-windows"
. "$OUT/deps.env"
VERSION=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' "$VELMORA_ROOT/CMakeLists.txt")
LOGF="$OUT/windows-test.log"
WORK="$OUT/test"
SHOTS="$VELMORA_ROOT/docs/screenshots"
need_packages wine wine64 fonts-wine xvfb xdotool imagemagick poppler-utils python3 x11-utils
: >"$LOGF"
rm -rf "$WORK"
mkdir -p "$WORK"
start=$(date +%s)

pass=0
fail=0
failed=""
ok() { pass=$((pass + 1)); log "GEÇTİ: $1"; }
bad() { fail=$((fail + 1)); failed="$failed
  $1"; log "KALDI: $1"; }
# check NAME COMMAND...: passes when the command succeeds.
check() {
    name=$1
    shift
    printf '### %s: %s\n' "$name" "$*" >>"$LOGF"
    if "$@" >>"$LOGF" 2>&1; then ok "$name"; else bad "$name"; fi
}

# The unit tests that need no window: the data file, the data engine, the
# Turkish collation, the Paradox byte readers, the report engine and the forms,
# CSV writing, backups and restores, the promotion rules, the data folder's
# lock, and the command line (they start velmora.exe). Not here: the refusals
# to another Unix user in app/tst_commandline, and app/tst_pdfcommand and
# reports/tst_printedvalues, which read their PDFs with poppler's Linux tools
# (the --pdf check below compares the Windows PDF's text with the Linux one's).
WINDOWS_TESTS="data_tst_backup data_tst_classorder data_tst_datalar data_tst_demodata
data_tst_restore data_tst_schema dataset_tst_cursor dataset_tst_fields dataset_tst_filter
dataset_tst_query dataset_tst_twocursors turkce_tst_turkce paradox_tst_fuzzseeds
reportengine_tst_engine reportengine_tst_reportfile reports_tst_forms reports_tst_answerboxes
dbui_tst_csvwriter tools_tst_resultset yearend_tst_promotion app_tst_folderlock
app_tst_restorecommand app_tst_startup"

# ------------------------------------------------------------ the builds ---
t0=$(date +%s)
export VELMORA_WIN_PREFIXES="$SQLITE_PREFIX;$QT_PREFIX"
# shellcheck disable=SC2086
cmake --build "$OUT/build" -j"$WIN_JOBS" --target velmora $WINDOWS_TESTS >>"$LOGF" 2>&1 ||
    { tail -30 "$LOGF"; log "Windows testleri derlenemedi"; exit 1; }
make -C "$VELMORA_ROOT" -s configure >/dev/null
cmake --build "$VELMORA_ROOT/build" -j"$WIN_JOBS" --target velmora velmora_write_school \
    >>"$LOGF" 2>&1 || { log "Linux derlemesi olmadı"; exit 1; }
log "Derlemeler hazır ($(($(date +%s) - t0)) s)"
LINUX="$VELMORA_ROOT/build/velmora"
STAGE="$OUT/stage/Velmora"
EXE="$STAGE/velmora.exe"

# --------------------------------------------------- a fresh wine prefix ---
t0=$(date +%s)
export WINEPREFIX="$OUT/wine" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko download prompts: the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
wineserver -k >/dev/null 2>&1
rm -rf "$WINEPREFIX"
display=99
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$display"
cleanup() {
    wineserver -k >/dev/null 2>&1
    kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT
wineboot -i >>"$LOGF" 2>&1
wineserver -w
# Fonts as on Windows: Arial and the window fonts are Liberation Sans, which
# measures as Arial. Windows draw their own frames (there is no window manager
# on Xvfb), so the screenshots show them as Windows does.
for face in Arial Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI" "Microsoft Sans Serif"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ \
        /d "Liberation Sans" /f >>"$LOGF" 2>&1
done
# The frames' buttons are drawn with Marlett, which Debian's fonts-wine has
# where this wine does not look: it goes among the prefix's fonts.
cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >>"$LOGF" 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >>"$LOGF" 2>&1
wineserver -w
log "Wine öneki hazır ($(($(date +%s) - t0)) s)"
C="$WINEPREFIX/drive_c"

# A user named Öğretmen keeps the school in a folder with Turkish letters.
HOME_WIN='C:\users\Öğretmen\Belgeler\Velmora Şube'
HOME_UNIX="$C/users/Öğretmen/Belgeler/Velmora Şube"
DATA_UNIX="$HOME_UNIX/Veriler"

# ------------------------------------------------------- command line ---
t0=$(date +%s)
help_out() { wine "$EXE" --help >"$WORK/help.txt" 2>&1 && grep -q -- "--import-paradox" "$WORK/help.txt" &&
    grep -q 'C:\\Velmora Programi' "$WORK/help.txt"; }
check "velmora.exe --help (varsayılan ana klasör C:\\Velmora Programi)" help_out

# --demo fills the school, then opens the main window: the window is the
# check that it started, and closing it ends the program.
wait_window() { timeout "$2" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1; }
demo() {
    wine "$EXE" --home "$HOME_WIN" --demo >"$WORK/demo.txt" 2>&1 &
    win=$(wait_window "Velmora Program" 300)
    [ -n "$win" ] || return 1
    echo "ana pencere: $win"
    # A second program on the same data folder is refused and changes nothing.
    wine "$EXE" --home "$HOME_WIN" --import-paradox 'C:\yok' >"$WORK/second.txt" 2>&1
    echo "ikinci program: çıkış $?"
    cat "$WORK/second.txt"
    grep -q "zaten çalışıyor" "$WORK/second.txt" || return 1
}
check "--home 'C:\\users\\Öğretmen\\...\\Velmora Şube' --demo: ana pencere açılır, ikinci program reddedilir" demo
students=$(python3 -c "import sqlite3, sys
print(sqlite3.connect(sys.argv[1]).execute('select count(*) from Veriler').fetchone()[0])" \
    "$DATA_UNIX/Velmora.sqlite" 2>>"$LOGF")
check "--demo 300 öğrenci yazdı ($students)" test "$students" = 300

# The main window and the entry window as Windows shows them.
shots() {
    win=$(wait_window "Velmora Program" 10)
    [ -n "$win" ] || return 1
    sleep 2
    import -window "$win" "$SHOTS/windows_main.png" || return 1
    eval "$(xdotool getwindowgeometry --shell "$win")"
    # "Yeni Öğrenci Girişi" on the main page, below the window's own frame.
    frame=$(($(xwininfo -id "$win" | sed -n 's/.*Height: //p') - 470))
    xdotool mousemove --window "$win" 120 $((218 + frame)) click 1
    entry=$(wait_window "KAYIT G" 60)
    [ -n "$entry" ] || return 1
    sleep 3
    import -window "$entry" "$SHOTS/windows_entry.png"
}
check "ana pencere ve kayıt penceresi ekran görüntüleri (docs/screenshots/windows_*.png)" shots
wineserver -k >/dev/null 2>&1
sleep 1

# --pdf: the identification forms of one class, from the same data file, as
# text equal to what the Linux build writes.
pdf() {
    wine "$EXE" --home "$HOME_WIN" --pdf 'C:\tanima 9-A.pdf' --form tanima --sinif 9-A \
        >"$WORK/pdf.txt" 2>&1 || return 1
    cat "$WORK/pdf.txt"
    QT_QPA_PLATFORM=offscreen "$LINUX" --home "$HOME_UNIX" --pdf "$WORK/linux.pdf" --form tanima \
        --sinif 9-A || return 1
    pdftotext "$C/tanima 9-A.pdf" "$WORK/windows.txt" && pdftotext "$WORK/linux.pdf" "$WORK/linux.txt" &&
        pdfinfo "$C/tanima 9-A.pdf" | grep Pages && cmp "$WORK/windows.txt" "$WORK/linux.txt" &&
        [ "$(wc -l <"$WORK/linux.txt")" -gt 100 ]
}
check "--pdf tanıma formu: metni Linux derlemesininkiyle aynı" pdf

# --restore: a copy of the demo's data file goes into another folder.
restore() {
    # A consistent copy through SQLite's backup, with what the killed program
    # left in its write-ahead log.
    python3 -c "import sqlite3, sys; sqlite3.connect(sys.argv[1]).backup(sqlite3.connect(sys.argv[2]))" \
        "$DATA_UNIX/Velmora.sqlite" "$C/yedek öğrenciler.sqlite" || return 1
    wine "$EXE" --home 'C:\Geri Yükleme' --restore 'C:\yedek öğrenciler.sqlite' >"$WORK/restore.txt" 2>&1
    rc=$?
    cat "$WORK/restore.txt"
    [ $rc = 0 ] && grep -q "(300 öğrenci)" "$WORK/restore.txt"
}
check "--restore bir yedeği geri yükler (300 öğrenci)" restore

# --import-paradox: the tests' Paradox school, imported on Windows and on
# Linux; the counts and every stored row are the same.
import_school() {
    "$VELMORA_ROOT/build/tests/velmora_write_school" "$C/Eski Program/Veriler" 60 || return 1
    wine "$EXE" --home 'C:\Aktarılan' --import-paradox 'C:\Eski Program\Veriler' >"$WORK/import-w.txt" 2>"$WORK/import-w.err" ||
        { cat "$WORK/import-w.txt" "$WORK/import-w.err"; return 1; }
    QT_QPA_PLATFORM=offscreen "$LINUX" --home "$WORK/aktarilan" --import-paradox "$C/Eski Program/Veriler" \
        >"$WORK/import-l.txt" || return 1
    cat "$WORK/import-w.txt"
    # Windows ends its lines with CR LF.
    grep -v '^Rapor:' "$WORK/import-w.txt" | tr -d '\r' >"$WORK/import-w.counts"
    grep -v '^Rapor:' "$WORK/import-l.txt" >"$WORK/import-l.counts"
    diff "$WORK/import-w.counts" "$WORK/import-l.counts" || return 1
    python3 - "$C/Aktarılan/Veriler" "$WORK/aktarilan/Veriler" <<'PY'
import sqlite3, sys
def rows(folder):
    con = sqlite3.connect(folder + '/Velmora.sqlite')
    out = {}
    for (t,) in con.execute("select name from sqlite_master where type='table' order by name"):
        out[t] = con.execute('select * from "%s" order by rowid' % t).fetchall()
    return out
w, l = rows(sys.argv[1]), rows(sys.argv[2])
for t in sorted(set(w) | set(l)):
    print(t, len(w.get(t, [])), 'satır', 'aynı' if w.get(t) == l.get(t) else 'FARKLI')
sys.exit(0 if w == l else 1)
PY
}
check "--import-paradox: sayılar ve bütün satırlar Linux'takiyle aynı" import_school
log "Komut satırı denetimleri bitti ($(($(date +%s) - t0)) s)"

# ------------------------------------------------------------ installer ---
t0=$(date +%s)
PROGRAM="$C/Program Files/Velmora"
APPNAME="Velmora Öğrenci Bilgi Programı"
install_check() {
    wine "$OUT/Velmora-$VERSION-Kurulum.exe" /S || return 1
    wineserver -w
    [ -f "$PROGRAM/velmora.exe" ] && [ -f "$PROGRAM/Kaldir.exe" ] &&
        [ -f "$PROGRAM/platforms/qwindows.dll" ] || return 1
    ls "$C/ProgramData/Microsoft/Windows/Start Menu/Programs/$APPNAME.lnk" \
        "$C/users/Public/Desktop/$APPNAME.lnk" || return 1
    wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora' /v DisplayName
}
check "kurulum /S: program, Başlat menüsü ve masaüstü kısayolları, Programlar ve Özellikler kaydı" install_check
installed_run() {
    # No --home: the data folder is C:\Velmora Programi\Veriler.
    wine "$PROGRAM/velmora.exe" --import-paradox 'C:\Eski Program\Veriler' || return 1
    ls "$C/Velmora Programi/Veriler"
}
check "kurulan program çalışır, verisini C:\\Velmora Programi\\Veriler içine yazar" installed_run
uninstall_check() {
    wine "$PROGRAM/Kaldir.exe" /S
    wineserver -w
    sleep 2
    wineserver -w
    [ ! -e "$PROGRAM" ] || { ls -R "$PROGRAM"; return 1; }
    [ ! -e "$C/users/Public/Desktop/$APPNAME.lnk" ] || return 1
    ! wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora' >/dev/null 2>&1 || return 1
    [ -f "$C/Velmora Programi/Veriler/Velmora.sqlite" ]
}
check "kaldırma /S: program gider, C:\\Velmora Programi kalır" uninstall_check
log "Kurulum denetimleri bitti ($(($(date +%s) - t0)) s)"

# ----------------------------------------------------------- unit tests ---
t0=$(date +%s)
# Tests load Qt (with Qt Test), SQLite and the MinGW runtime from where they were built.
GCC_DIR=$(dirname "$($WIN_CXX -print-libgcc-file-name)")
dll_path=""
for d in "$QT_PREFIX/bin" "$SQLITE_PREFIX/bin" "$GCC_DIR" "/usr/$WIN_TRIPLET/lib"; do
    dll_path="$dll_path;$(winepath -w "$d")"
done
# Each runs as on Windows, on its own window system (it shows no window), from
# the build folder: the compiler saw the sources from there, and QFINDTESTDATA
# finds the fixtures beside them (drive Z:). Qt Test writes its report to a file
# (to a pipe it writes nothing under wine), which goes into the log.
unit_test() {
    exe=$(find "$OUT/build/tests" -name "$1.exe" | head -1)
    report="$WORK/$1.txt"
    rm -f "$report"
    (cd "$OUT/build" && WINEPATH="${dll_path#;}" QT_PLUGIN_PATH="$(winepath -w "$QT_PREFIX/plugins")" \
        timeout 600 wine "$exe" -o "$(winepath -w "$report"),txt")
    rc=$?
    cat "$report" 2>/dev/null
    [ $rc = 0 ] && grep -q '^Totals: .* 0 failed' "$report"
}
for t in $WINDOWS_TESTS; do
    check "birim testi $t" unit_test "$t"
done
log "Birim testleri bitti ($(($(date +%s) - t0)) s)"

log "Toplam $(($(date +%s) - start)) s; ayrıntılar: $LOGF"
[ -n "$failed" ] && printf 'Kalan denetimler:%s\n' "$failed"
echo "windows-test: $pass passed, $fail failed"
[ "$fail" = 0 ]
