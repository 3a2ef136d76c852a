#!/usr/bin/env bash
# Makes the Debian package from the build (build/, or BUILD_DIR) and checks it as a plant's IT meets
# it: lintian finds no error in it, and systemd accepts its units (their command is the package's
# own phreport, checked where the package was unpacked).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/deps.sh" lintian systemd
BUILD_DIR="$build" "$root/scripts/build.sh" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && rm -f phregister_*.deb && cpack -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/phregister_*.deb)
echo "package: $(basename "$deb") ($(du -h "$deb" | cut -f1))"
lintian --fail-on error --suppress-tags no-manual-page "$deb"
dpkg-deb -x "$deb" "$work/root"
units=$work/root/usr/lib/systemd/system
mkdir "$work/units"
sed "s#/usr/bin/phreport#$work/root/usr/bin/phreport#" "$units/phregister-archive.service" > "$work/units/phregister-archive.service"
cp "$units/phregister-archive.timer" "$work/units/"
systemd-analyze verify "$work/units/phregister-archive.service" "$work/units/phregister-archive.timer"
echo "lintian: no error; systemd-analyze verify: the units are valid"
