#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and any named as arguments, when they
# are missing. As root it installs them; otherwise it prints the exact command to run.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libsqlite3-dev libsodium-dev
          zlib1g-dev libxlsxwriter-dev poppler-utils python3-reportlab python3-openpyxl fonts-dejavu-core fonts-liberation
          qt6-translations-l10n libqt6sql6-sqlite libharfbuzz-dev icc-profiles-free qpdf libpoppler-cpp-dev "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
line="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "Missing packages. Run as root:" >&2
  echo "  $line" >&2
  exit 1
fi
