#!/bin/sh
# Installs the Debian/Ubuntu packages the build, the program and the tests need,
# but only those that are missing, so a prepared machine starts at once.
set -e
PACKAGES="g++ make cmake pkg-config qt6-base-dev qt6-base-dev-tools \
qt6-translations-l10n libsqlite3-dev libgl-dev libbenchmark-dev fonts-liberation2 \
fontconfig xvfb openbox xdotool x11-utils pxlib-dev libfreexl-dev libminizip-dev dpkg-dev \
poppler-utils sqlite3 python3 python3-xlwt python3-openpyxl python3-olefile python3-markdown"
missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0
echo "Eksik paketler kuruluyor:$missing"
SUDO=""
if [ "$(id -u)" != "0" ]; then
    SUDO="sudo"
fi
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
