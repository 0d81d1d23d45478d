# Shared settings of the Windows build scripts (sourced, not run).
# Built dependencies live under ~/.cache/velmora-windows, each in a folder named
# by its Debian source version and by RECIPE, which changes when the way we
# build them changes, so a new version or recipe builds anew and an old cache
# is never half-reused.
VELMORA_ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WIN_SCRIPTS="$VELMORA_ROOT/scripts/windows"
WIN_CACHE=${VELMORA_WIN_CACHE:-$HOME/.cache/velmora-windows}
WIN_TRIPLET=x86_64-w64-mingw32
WIN_CC=$WIN_TRIPLET-gcc-posix
WIN_CXX=$WIN_TRIPLET-g++-posix
WIN_TOOLCHAIN="$WIN_SCRIPTS/toolchain-mingw64.cmake"
WIN_JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
RECIPE=1

SUDO=""
[ "$(id -u)" != "0" ] && SUDO="sudo"

log() { printf '%s [windows] %s\n' "$(date +%H:%M:%S)" "$*"; }

# Installs the listed Debian packages that are missing.
need_packages() {
    missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    log "Eksik paketler kuruluyor:$missing"
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
}

# The version Debian's source index serves for a source package, with the
# epoch and characters that do not belong in a folder name left out.
source_version() {
    apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1 |
        sed 's/^[0-9]*://; s/[^A-Za-z0-9.+-]/_/g'
}

# Makes `apt-get source` work: writes a deb-src entry beside the machine's own
# deb822 entries (same mirrors, suites and keys) when none is there yet.
ensure_deb_src() {
    if grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return 0
    fi
    src=/etc/apt/sources.list.d/velmora-deb-src.sources
    log "deb-src kaydı yazılıyor: $src"
    tmp=$(mktemp)
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # Only Debian's own stanzas: every other registry stays as it is.
        awk 'BEGIN{RS=""; ORS="\n\n"} /URIs:[^\n]*debian/ && /Types:[^\n]*deb/ {
                sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
    done
    if [ ! -s "$tmp" ]; then
        # A machine with a one-line sources.list: take its deb lines.
        sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list >"$tmp" 2>/dev/null || true
        src=/etc/apt/sources.list.d/velmora-deb-src.list
    fi
    $SUDO cp "$tmp" "$src"
    rm -f "$tmp"
    $SUDO apt-get update -q
}

# Unpacks Debian's source of $1 into $WIN_CACHE/src/$1-$version and prints that folder.
fetch_source() {
    pkg=$1
    ver=$(source_version "$pkg")
    dir="$WIN_CACHE/src/$pkg-$ver"
    if [ ! -f "$dir/.unpacked" ]; then
        rm -rf "$dir"
        mkdir -p "$dir"
        (cd "$dir" && apt-get source -q "$pkg" >&2)
        touch "$dir/.unpacked"
    fi
    # The one folder apt-get unpacked.
    find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}
