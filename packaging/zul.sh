#!/bin/sh
# Starts the desk in its working directory, where it finds datos/, snd/ and portada.jpg; the
# program finds ZUL.INI beside itself. Both places are taken from where this script lies, so a
# package unpacked under another root starts the same way.
set -e
root=$(readlink -f "$(dirname "$(readlink -f "$0")")/../..")
root=${root%/}
cd "$root/var/lib/zul"
# Tables the desk creates stay writable for the group zul, which the gate side shares.
umask 002
exec "$root/usr/lib/zul/zul" "$@"
