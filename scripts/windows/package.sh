#!/bin/sh
# Lays out the Windows program folder (build-windows/stage/Velmora) from the
# cross build and packs it into the zip and the NSIS installer.
set -e
VELMORA_ROOT=${VELMORA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
. "$VELMORA_ROOT/scripts/windows/env.sh"
OUT="$VELMORA_ROOT/build-windows"
. "$OUT/deps.env"
VERSION=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' "$VELMORA_ROOT/CMakeLists.txt")
STAGE="$OUT/stage/Velmora"
rm -rf "$OUT/stage"
mkdir -p "$STAGE"

# Where the DLLs the program loads come from: our Qt and SQLite, then the
# MinGW runtime (C++ library, GCC support, POSIX threads).
GCC_DIR=$(dirname "$($WIN_CXX -print-libgcc-file-name)")
DLL_DIRS="$QT_PREFIX/bin $SQLITE_PREFIX/bin $GCC_DIR /usr/$WIN_TRIPLET/lib"

find_dll() {
    for d in $DLL_DIRS; do
        [ -f "$d/$1" ] && { echo "$d/$1"; return 0; }
    done
    return 1
}

# Copies the DLLs a Windows binary imports, and theirs, into the program
# folder; Windows' own DLLs are not found in DLL_DIRS and stay out.
copy_imports() {
    for name in $($WIN_TRIPLET-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'); do
        [ -f "$STAGE/$name" ] && continue
        if path=$(find_dll "$name"); then
            cp "$path" "$STAGE/$name"
            copy_imports "$STAGE/$name"
        fi
    done
}

cp "$OUT/build/velmora.exe" "$STAGE/"
$WIN_TRIPLET-strip "$STAGE/velmora.exe"
copy_imports "$STAGE/velmora.exe"

# Plugins Qt loads by name: the Windows window system, the native look, the
# SQLite driver and .ico images. The Windows print system is built into
# Qt6PrintSupport.dll in Qt 6.
for plugin in platforms/qwindows styles/qwindowsvistastyle imageformats/qico; do
    mkdir -p "$STAGE/$(dirname "$plugin")"
    cp "$QT_PREFIX/plugins/$plugin.dll" "$STAGE/$plugin.dll"
    copy_imports "$STAGE/$plugin.dll"
done
# Qt's prefix is the program folder: plugins beside the program, Qt's Turkish
# texts in translations/.
printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' >"$STAGE/qt.conf"
mkdir -p "$STAGE/translations"
cp /usr/share/qt6/translations/qtbase_tr.qm "$STAGE/translations/"
# The forms are laid out for Arial; where a Windows lacks it, these
# metric-compatible faces stand in (src/reportengine/fonts.cpp).
mkdir -p "$STAGE/fonts"
cp /usr/share/fonts/truetype/liberation2/LiberationSans-*.ttf "$STAGE/fonts/"
cp /usr/share/doc/fonts-liberation2/copyright "$STAGE/fonts/LiberationSans-LICENSE.txt"
find "$STAGE" -name '*.dll' -exec $WIN_TRIPLET-strip --strip-unneeded {} +

rm -f "$OUT/Velmora-$VERSION-win64.zip"
(cd "$OUT/stage" && zip -qr9 "$OUT/Velmora-$VERSION-win64.zip" Velmora)

# The installer removes exactly the files it put in place.
files="$OUT/installed-files.nsh"
: >"$files"
(cd "$STAGE" && find . -type f | sed 's|^\./||' | sort) | while read -r f; do
    printf '  Delete "$INSTDIR\\%s"\n' "$(echo "$f" | tr / '\\')" >>"$files"
done
(cd "$STAGE" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r) | while read -r d; do
    printf '  RMDir "$INSTDIR\\%s"\n' "$(echo "$d" | tr / '\\')" >>"$files"
done
makensis -V2 -INPUTCHARSET UTF8 \
    "-DVERSION=$VERSION" "-DSTAGE=$STAGE" "-DICON=$OUT/velmora.ico" \
    "-DFILES=$files" "-DOUTFILE=$OUT/Velmora-$VERSION-Kurulum.exe" \
    "$VELMORA_ROOT/packaging/windows/velmora.nsi"
ls -l "$OUT/Velmora-$VERSION-win64.zip" "$OUT/Velmora-$VERSION-Kurulum.exe"
