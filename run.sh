#!/usr/bin/env bash
# The main job on the embedded default database: installs what is missing, builds, creates a fresh
# demo host database (one plant day), shows what it holds, and has the stand-in host load the report
# library and connect it to the demo database; with a display it opens the report window, without
# one it switches the company, releases the library and exports the day's register as a PDF file.
# The demo's user password and role password are made up for this run and live only in this
# process's environment; set HOSTDB_USER, HOSTDB_PASSWORD and HOSTDB_ROLE_PASSWORD to choose them.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
build="${BUILD_DIR:-$root/build}"
# Quiet when the build succeeds; its whole output when it fails.
mkdir -p "$build"
if ! BUILD_DIR="$build" "$root/scripts/build.sh" >"$build/run-build.log" 2>&1; then
  cat "$build/run-build.log" >&2
  echo "run.sh: the build failed (its output is above and in $build/run-build.log)" >&2
  exit 1
fi
secret() { head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9'; }
export HOSTDB_USER="${HOSTDB_USER:-qualidade}"
export HOSTDB_PASSWORD="${HOSTDB_PASSWORD:-$(secret)}"
export HOSTDB_ROLE_PASSWORD="${HOSTDB_ROLE_PASSWORD:-$(secret)}"
demo="$build/demo/host.db"
mkdir -p "$(dirname "$demo")"
rm -f "$demo" "$demo-wal" "$demo-shm"
"$build/tools/hostdb/hostdb" create --size demo "$demo"
"$build/tools/hostdb/hostdb" info "$demo"
export PHREGISTER_ROLE_PASSWORD="$HOSTDB_ROLE_PASSWORD" PHREGISTER_DRIVER="${PHREGISTER_DRIVER:-embedded}"
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # With a display, the report window opens on the demo day, as a host opens it.
  "$build/host/ph-host" --server "$demo" --user "$HOSTDB_USER" --company 1 --report modal
else
  # Without one, the host connects, switches the company and releases the library, and the demo
  # day's register of line 1 is exported as a PDF file with its spreadsheets beside it.
  "$build/host/ph-host" --answer-messages --server "$demo" --user "$HOSTDB_USER" --company 1 --set-company 2
  export PHREGISTER_SETTINGS="$build/demo/no-settings.ini" PHREGISTER_DIAGNOSTIC_FOLDER="$build/demo/tevrin"
  "$build/tools/phreport/phreport" export --server "$demo" --user "$HOSTDB_USER" --company 1 --line 1 \
    --date "$(date +%d/%m/%Y)" --format pdf,xlsx,csv --out "$build/demo/pdf"
fi
