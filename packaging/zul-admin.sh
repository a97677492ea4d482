#!/bin/sh
# Runs the installation command of this name (zul-crear-tablas, zul-copia-seguridad) from the
# program folder, where it finds ZUL.INI as the desk does, on the installation's working
# directory. Tables it creates stay writable for the group zul, which the gate side shares.
set -e
root=$(readlink -f "$(dirname "$(readlink -f "$0")")/../..")
root=${root%/}
umask 002
exec "$root/usr/lib/zul/$(basename "$0")" --dir "$root/var/lib/zul" "$@"
