#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing KEST.HRV need; only what is missing.
# Runs as root, or through sudo when it is there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    clang libclang-rt-dev
    libgtest-dev libbenchmark-dev
    nlohmann-json3-dev libcli11-dev libfftw3-dev libsqlite3-dev
    # The store on a PostgreSQL server: the client library, and the server the tests start.
    libpqxx-dev postgresql
    qt6-base-dev libqcustomplot-dev xvfb
    # The window's translations: lupdate and lrelease, and their CMake support.
    qt6-l10n-tools qt6-tools-dev qt6-tools-dev-tools
    qt6-translations-l10n poppler-utils
    fonts-crosextra-carlito fonts-dejavu-core
    python3 python3-numpy hyperfine time
    libedf-dev
    # Trying the window by hand under Xvfb: a window manager, clicks and keys, screenshots.
    openbox xdotool imagemagick
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
