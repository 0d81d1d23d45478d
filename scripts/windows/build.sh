#!/bin/sh
# make windows: the program for 64-bit Windows, cross-built with MinGW-w64 on
# the Qt, SQLite and fonts Debian serves, packed as
#   build-windows/Velmora-1.0-win64.zip   (unpack and run velmora.exe)
#   build-windows/Velmora-1.0-Kurulum.exe (the installer)
# The first run on a machine builds Qt (see build-deps.sh); later runs only
# the program.
set -e
VELMORA_ROOT=${VELMORA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
. "$VELMORA_ROOT/scripts/windows/env.sh"
OUT="$VELMORA_ROOT/build-windows"
start=$(date +%s)

sh "$WIN_SCRIPTS/build-deps.sh"
. "$OUT/deps.env"
need_packages icoutils nsis zip fonts-liberation2 binutils-mingw-w64-x86-64 qt6-translations-l10n
# Qt's Turkish texts, which Debian builds from the same Qt release, complete
# the prefix: the program and its tests find them where Qt looks.
mkdir -p "$QT_PREFIX/translations"
cp -u /usr/share/qt6/translations/qtbase_tr.qm "$QT_PREFIX/translations/"

# The icon is painted by the program's own code: the Linux build's tool draws
# it at every size, and icotool packs the sizes Windows uses into one .ico.
t0=$(date +%s)
make -C "$VELMORA_ROOT" -s configure >/dev/null
cmake --build "$VELMORA_ROOT/build" -j"$WIN_JOBS" --target velmora_makeicons >/dev/null
rm -rf "$OUT/icons"
QT_QPA_PLATFORM=offscreen "$VELMORA_ROOT/build/packaging/velmora_makeicons" "$OUT/icons"
icons=""
for size in 16 24 32 48 64 128; do
    icons="$icons $OUT/icons/hicolor/${size}x$size/apps/velmora.png"
done
# 256 pixels as a PNG inside the .ico, as Windows Vista and later read it.
icotool -c -o "$OUT/velmora.ico" $icons -r "$OUT/icons/hicolor/256x256/apps/velmora.png"
log "Simge hazır ($(($(date +%s) - t0)) s)"

t0=$(date +%s)
export VELMORA_WIN_PREFIXES="$SQLITE_PREFIX;$QT_PREFIX"
if [ ! -f "$OUT/build/CMakeCache.txt" ]; then
    "$QT_PREFIX/bin/qt-cmake" -S "$VELMORA_ROOT" -B "$OUT/build" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release \
        -DQT_CHAINLOAD_TOOLCHAIN_FILE="$WIN_TOOLCHAIN" \
        -DVELMORA_WINDOWS_ICON="$OUT/velmora.ico" \
        -DSQLite3_INCLUDE_DIR="$SQLITE_PREFIX/include" \
        -DSQLite3_LIBRARY="$SQLITE_PREFIX/lib/libsqlite3.dll.a" >"$OUT/configure.log" 2>&1 ||
        { tail -30 "$OUT/configure.log"; exit 1; }
fi
cmake --build "$OUT/build" -j"$WIN_JOBS" --target velmora
log "Program derlendi ($(($(date +%s) - t0)) s)"

t0=$(date +%s)
sh "$WIN_SCRIPTS/package.sh"
log "Paketler hazır ($(($(date +%s) - t0)) s); toplam $(($(date +%s) - start)) s"
