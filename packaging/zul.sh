#!/bin/sh
# Starts the desk in its working directory, where it finds datos/, snd/ and portada.jpg, in the
# installation's regional settings; the program finds ZUL.INI beside itself. Both places are
# taken from where this script lies, so a package unpacked under another root starts the same way.
set -e
root=$(readlink -f "$(dirname "$(readlink -f "$0")")/../..")
root=${root%/}
program_dir="$root/usr/lib/zul"

# A value of ZUL.INI as the desk reads it: section and key in any case, the first section and
# key of that name, the blanks around the value removed.
ini_value() {
  awk -v section="$2" -v key="$3" '
    BEGIN { section = tolower(section); key = tolower(key) }
    { sub(/\r$/, "") }
    /^[ \t]*\[/ {
      name = $0; gsub(/^[ \t]*\[|\][ \t]*$/, "", name)
      inside = tolower(name) == section && !done; if (inside) done = 1; next
    }
    inside && index($0, "=") {
      name = substr($0, 1, index($0, "=") - 1); gsub(/^[ \t]+|[ \t]+$/, "", name)
      if (tolower(name) == key) {
        value = substr($0, index($0, "=") + 1); gsub(/^[ \t]+|[ \t]+$/, "", value)
        print value; exit
      }
    }' "$1" 2>/dev/null || true
}

# The regional settings decide how amounts and dates are typed and shown; a name with anything
# but the characters of locale names is not used.
regional=$(ini_value "$program_dir/ZUL.INI" ZUL_g ConfiguracionRegional)
case "$regional" in
  "" | *[!A-Za-z0-9_.@-]*) regional=es_ES.UTF-8 ;;
esac
normalised=$(printf '%s' "$regional" | tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/')
if ! locale -a 2>/dev/null | tr 'A-Z' 'a-z' | grep -qxF "$normalised"; then
  echo "zul: la configuración regional $regional no está generada en este equipo (locale -a)" >&2
fi
language=${regional%%.*}
export LC_ALL="$regional" LANGUAGE="$language:${language%%_*}"

cd "$root/var/lib/zul"
# Tables the desk creates stay writable for the group zul, which the gate side shares.
umask 002
# A fresh installation gets its tables before the first window asks for them.
"$program_dir/zul-crear-tablas" --si-vacia >/dev/null ||
  echo "zul: no se pudieron crear las tablas de la instalación" >&2
exec "$program_dir/zul" "$@"
