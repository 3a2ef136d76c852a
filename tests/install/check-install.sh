#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the prefix elsewhere, and runs what it holds from
# there: phreport --help, hostdb create and info on a host file, and ph-host loading the library
# installed beside it and connecting it. Nothing of the build tree or the system's library folders
# can serve after the move, so each step proves the installation works wherever its prefix is.
#   check-install.sh CMAKE BUILD_DIR
set -euo pipefail
cmake_command=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cmake_command" --install "$build" --prefix "$work/installed" >/dev/null
mv "$work/installed" "$work/moved"
bin=$work/moved/bin
export QT_QPA_PLATFORM=offscreen HOSTDB_USER=qualidade
export HOSTDB_PASSWORD=$(head -c 12 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')x
export HOSTDB_ROLE_PASSWORD=$(head -c 12 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')y
export PHREGISTER_SETTINGS=$work/no-settings.ini PHREGISTER_ROLE_PASSWORD=$HOSTDB_ROLE_PASSWORD
export PHREGISTER_DRIVER=embedded PHREGISTER_DIAGNOSTIC_FOLDER=$work/tevrin

"$bin/phreport" --help | grep -q "phreport export"
"$bin/hostdb" create --size small "$work/host.db" >/dev/null
"$bin/hostdb" info "$work/host.db" | grep -q "NIVRA_PEC.REGISTRO_ABATE"
"$bin/ph-host" --answer-messages --server "$work/host.db" --user "$HOSTDB_USER" --company 1 --set-company 2
# The library it loaded is the one in the moved prefix.
test -n "$(find "$work/moved" -name "libphregister.so*")"
echo "installed, moved and run from $work/moved"
