#!/bin/sh
# Builds what the Windows program needs from Debian's sources, with MinGW-w64:
# SQLite (one sqlite3.dll for both Qt's SQLite driver and our own calls) and
# Qt 6.4.2 (qtbase). pxlib is not among them: Debian's registry does not serve
# its source, so the Windows program reads Paradox tables with its own block
# reader (src/paradox/blocks.cpp), which the Linux tests hold to pxlib's. Each lands in its own prefix under
# ~/.cache/velmora-windows, named by version and recipe; a prefix that is
# already complete is kept, so only the first run on a machine spends the Qt
# build's half hour. The prefixes go to build-windows/deps.env as shell
# assignments for the other scripts.
set -e
VELMORA_ROOT=${VELMORA_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
. "$VELMORA_ROOT/scripts/windows/env.sh"

need_packages g++-mingw-w64-x86-64-posix mingw-w64 mingw-w64-tools dpkg-dev cmake ninja-build \
    pkg-config tcl gcc make qt6-base-dev qt6-base-dev-tools xz-utils
ensure_deb_src
mkdir -p "$WIN_CACHE"

# ---------------------------------------------------------------- SQLite ---
sqlite_src=$(fetch_source sqlite3)
SQLITE_PREFIX="$WIN_CACHE/sqlite3-$(source_version sqlite3)-r$RECIPE"
if [ ! -f "$SQLITE_PREFIX/.complete" ]; then
    t0=$(date +%s)
    log "SQLite derleniyor: $SQLITE_PREFIX"
    rm -rf "$SQLITE_PREFIX" "$SQLITE_PREFIX.build"
    mkdir -p "$SQLITE_PREFIX.build" "$SQLITE_PREFIX/bin" "$SQLITE_PREFIX/lib" "$SQLITE_PREFIX/include"
    # The amalgamation is made by the source's own host tools, then compiled
    # for Windows with Debian's own compile options.
    (cd "$SQLITE_PREFIX.build" && "$sqlite_src/configure" --disable-tcl >/dev/null &&
        make -s sqlite3.c >/dev/null)
    SQLITE_FLAGS="-O2 -fno-strict-aliasing -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA \
        -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_RTREE=1 \
        -DSQLITE_SOUNDEX=1 -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_ENABLE_DBSTAT_VTAB \
        -DSQLITE_ENABLE_JSON1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_THREADSAFE=1 \
        -DSQLITE_USE_URI=1 -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_ENABLE_PREUPDATE_HOOK \
        -DSQLITE_ENABLE_SESSION -DSQLITE_ENABLE_STMTVTAB -DSQLITE_MAX_VARIABLE_NUMBER=250000"
    (cd "$SQLITE_PREFIX.build" &&
        $WIN_CC $SQLITE_FLAGS "-DSQLITE_API=__declspec(dllexport)" -shared sqlite3.c \
            -o "$SQLITE_PREFIX/bin/sqlite3.dll" \
            -Wl,--out-implib,"$SQLITE_PREFIX/lib/libsqlite3.dll.a" &&
        cp sqlite3.h sqlite3ext.h "$SQLITE_PREFIX/include/")
    $WIN_TRIPLET-strip --strip-unneeded "$SQLITE_PREFIX/bin/sqlite3.dll"
    rm -rf "$SQLITE_PREFIX.build"
    touch "$SQLITE_PREFIX/.complete"
    log "SQLite hazır ($(($(date +%s) - t0)) s)"
fi

# -------------------------------------------------------------------- Qt ---
# qtbase only: Core, Gui, Widgets, PrintSupport, OpenGL, Sql (SQLite driver on
# our sqlite3.dll) and Test, with the Windows, offscreen and minimal platform
# plugins and the Windows styles; no JPEG or GIF (the program reads PNG only).
# Direct2D stays on: Qt 6.4.2 builds its DirectWrite font engine only with it,
# and Print Support does not link without that engine. Debian's source lacks src/3rdparty/wintab
# (so no tablet events) and src/3rdparty/sqlite (so the system SQLite, ours).
# OpenGL stays on: Qt 6.4.2's Windows platform plugin does not compile without.
qt_src=$(fetch_source qt6-base)
QT_PREFIX="$WIN_CACHE/qt-$(source_version qt6-base)-r$RECIPE"
if [ ! -f "$QT_PREFIX/.complete" ]; then
    t0=$(date +%s)
    log "Qt derleniyor (ilk kez yaklaşık yarım saat): $QT_PREFIX"
    # A build that was stopped goes on where it was.
    if [ ! -f "$QT_PREFIX.build/build.ninja" ]; then
        rm -rf "$QT_PREFIX" "$QT_PREFIX.build"
        VELMORA_WIN_PREFIXES="$SQLITE_PREFIX" cmake -S "$qt_src" -B "$QT_PREFIX.build" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$WIN_TOOLCHAIN" \
            -DCMAKE_FIND_ROOT_PATH="$SQLITE_PREFIX;/usr/$WIN_TRIPLET" \
            -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_INSTALL_PREFIX="$QT_PREFIX" \
            -DQT_HOST_PATH=/usr \
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
            -DBUILD_SHARED_LIBS=ON \
            -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
            -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
            -DFEATURE_testlib=ON \
            -DFEATURE_sql=ON -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON \
            -DFEATURE_sql_odbc=OFF -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF \
            -DFEATURE_sql_ibase=OFF -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF \
            -DSQLite3_INCLUDE_DIR="$SQLITE_PREFIX/include" \
            -DSQLite3_LIBRARY="$SQLITE_PREFIX/lib/libsqlite3.dll.a" \
            -DFEATURE_tabletevent=OFF \
            -DFEATURE_opengl=ON \
            -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_glib=OFF \
            -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
            -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
            -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
            -DFEATURE_freetype=ON -DFEATURE_vulkan=OFF \
            -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
            >"$WIN_CACHE/qt-configure.log" 2>&1 ||
            { tail -40 "$WIN_CACHE/qt-configure.log"; exit 1; }
    fi
    log "Qt yapılandırıldı ($(($(date +%s) - t0)) s); derleme başlıyor"
    # nice: the machine is shared, other builds keep moving.
    nice -n 10 cmake --build "$QT_PREFIX.build" -j"$WIN_JOBS" >"$WIN_CACHE/qt-build.log" 2>&1 ||
        { tail -40 "$WIN_CACHE/qt-build.log"; exit 1; }
    rm -rf "$QT_PREFIX"
    cmake --install "$QT_PREFIX.build" >"$WIN_CACHE/qt-install.log" 2>&1
    rm -rf "$QT_PREFIX.build"
    touch "$QT_PREFIX/.complete"
    log "Qt hazır ($(($(date +%s) - t0)) s, $(du -sh "$QT_PREFIX" | cut -f1))"
fi

mkdir -p "$VELMORA_ROOT/build-windows"
cat >"$VELMORA_ROOT/build-windows/deps.env" <<ENV
SQLITE_PREFIX='$SQLITE_PREFIX'
QT_PREFIX='$QT_PREFIX'
ENV
