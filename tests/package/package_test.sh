#!/usr/bin/env bash
# Builds the packages from the build folder, checks their metadata and contents, runs lintian,
# then unpacks them into a temporary root and starts the desk there through its launcher, from a
# session in another locale, until the main menu shows (the window probe closes the menu, which
# ends the desk); runs the daily backup's service command on that root, and its removal script.
#   package_test.sh CPACK BUILD_DIR PROBE_PLUGIN_PATH
set -euo pipefail
cpack=$1
build=$2
probe=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -B "$tmp/packages" >/dev/null
desk=$(echo "$tmp"/packages/zul_*.deb)
tools=$(echo "$tmp"/packages/zul-tools_*.deb)
[ -f "$desk" ] && [ -f "$tools" ] || fail "packages not built: $(ls "$tmp/packages")"
# The programs are stripped; their debug symbols are in the -dbgsym packages, by build id.
for symbols in "$tmp"/packages/zul-dbgsym_*.ddeb "$tmp"/packages/zul-tools-dbgsym_*.ddeb; do
  [ -f "$symbols" ] || fail "no debug symbols package: $(ls "$tmp/packages")"
  listing=$(dpkg-deb --contents "$symbols")
  grep -q '/usr/lib/debug/.build-id/.*\.debug$' <<<"$listing" || fail "$symbols holds no debug symbols"
done

# Metadata: the computed library dependencies beside the declared ones, ZUL.INI a conffile.
depends=$(dpkg-deb --field "$desk" Depends)
for needed in libqt6widgets6 libqt6sql6-psql libjpeg62-turbo libsqlite3-0 adduser \
  locales fonts-liberation2 fonts-dejavu-core qt6-translations-l10n; do
  [[ $depends == *"$needed"* ]] || fail "zul does not depend on $needed: $depends"
done
tools_depends=$(dpkg-deb --field "$tools" Depends)
[[ $tools_depends == *libstdc++6* && $tools_depends == *libsqlite3-0* &&
   $tools_depends == *libqt6sql6-psql* ]] ||
  fail "zul-tools depends on: $tools_depends"
[ "$(dpkg-deb --info "$desk" conffiles)" = /etc/zul/ZUL.INI ] || fail "ZUL.INI is not the conffile"
grep -q 'addgroup --system' <<<"$(dpkg-deb --info "$desk" postinst)" || fail "postinst creates no group"

# Contents: the layout of docs/installing.md; tools only in zul-tools; datos/ never in a package.
contents=$(dpkg-deb --contents "$desk" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; print substr($0, 6) }')
for entry in ./usr/bin/zul ./usr/lib/zul/zul ./usr/lib/zul/zul-passwd ./usr/lib/zul/ZULDEF.INI \
  "./usr/lib/zul/ZUL.INI -> /etc/zul/ZUL.INI" ./etc/zul/ZUL.INI \
  "./var/lib/zul/portada.jpg -> /usr/share/zul/portada.jpg" "./var/lib/zul/snd -> /usr/share/zul/snd" \
  ./usr/share/zul/snd/inserta_card_leer.wav ./usr/share/zul/postgresql/roles.sql \
  ./usr/share/zul/postgresql/esquema.sql ./usr/share/applications/zul.desktop \
  ./usr/share/icons/hicolor/32x32/apps/zul.png ./usr/share/icons/hicolor/scalable/apps/zul.svg \
  ./usr/share/doc/zul/copyright ./usr/lib/zul/zul-crear-tablas ./usr/lib/zul/zul-copia-seguridad \
  ./usr/sbin/zul-crear-tablas ./usr/sbin/zul-copia-seguridad \
  ./lib/systemd/system/zul-copia-seguridad.service ./lib/systemd/system/zul-copia-seguridad.timer \
  ./usr/share/man/man1/zul.1.gz ./usr/share/man/man8/zul-crear-tablas.8.gz \
  ./usr/share/man/man8/zul-copia-seguridad.8.gz ./usr/share/man/man8/zul-passwd.8.gz; do
  grep -qxF -- "$entry" <<<"$contents" || fail "zul lacks $entry"
done
! grep -Eq 'datos|cardwriter-sim|gate-sim|zul-accesos|zul-copia($|[^-])|demo-data' <<<"$contents" ||
  fail "zul holds datos or a tool"
# The shipped settings are a real car park's, not the demo's.
settings=$(dpkg-deb --fsys-tarfile "$desk" | tar -xO ./etc/zul/ZUL.INI)
grep -qx 'DispositivoLPT1=/dev/usb/lp0' <<<"$settings" && grep -qx 'ImporteMensual=' <<<"$settings" &&
  ! grep -qi 'impresora.prn\|PLAZA MAYOR' <<<"$settings" || fail "the shipped ZUL.INI is not the installation's"
# The listing is read whole first: grep -q would stop reading early and break dpkg-deb's pipe.
tools_contents=$(dpkg-deb --contents "$tools")
for tool in cardwriter-sim gate-sim zul-accesos zul-copia zul-indices demo-data; do
  grep -q " ./usr/bin/$tool\$" <<<"$tools_contents" || fail "zul-tools lacks $tool"
  grep -q " ./usr/share/man/man1/$tool.1.gz\$" <<<"$tools_contents" || fail "zul-tools lacks man $tool"
done

# The hardening flags are the package build's (scripts/package), not this test build's.
lintian --fail-on warning --suppress-tags hardening-no-bindnow,hardening-no-fortify-functions \
  "$desk" "$tools" || fail "lintian reports warnings or errors"

# The packages unpacked into a root of their own; the absolute links are made to point inside
# it, as they point into / once installed, and datos/ is made as postinst makes it.
root=$tmp/root
dpkg-deb -x "$desk" "$root"
dpkg-deb -x "$tools" "$root"
find "$root" -type l -lname '/*' | while read -r link; do
  ln -sfn "$root$(readlink "$link")" "$link"
done
mkdir -m 2775 "$root/var/lib/zul/datos"

hash=$(echo 'clave de prueba' | "$root/usr/lib/zul/zul-passwd")
[ -n "$hash" ] && [[ $hash != *clave* ]] || fail "zul-passwd printed: $hash"
"$root/usr/bin/cardwriter-sim" --help >/dev/null || fail "cardwriter-sim does not run"

# The desk from its launcher, on the offscreen platform, watched by the probe, from a session in
# the C locale. It only starts when the launcher went into the working directory: portada.jpg is
# looked for there. The launcher gives the fresh installation its tables first.
status=0
output=$(cd "$tmp" && env -u DISPLAY LC_ALL=C LANGUAGE=en QT_QPA_PLATFORM=offscreen \
  QT_PLUGIN_PATH="$probe" QT_STYLE_OVERRIDE=zulprobe ZUL_PROBE_CLOSE=TMainForm \
  timeout 20 "$root/usr/bin/zul") || status=$?
echo "$output"
[ "$status" -eq 0 ] || fail "the desk ended with status $status"
shown=$(grep '^shown ' <<<"$output" | cut -d' ' -f2- | paste -sd '|')
[[ $shown == "TAcercaDe "*"|TMainForm ZUL - v1.0" ]] || fail "windows shown: $shown"
[ "$(grep -m1 '^locale ' <<<"$output")" = "locale es_ES" ] || fail "regional settings: $output"
tables="TbFacturas.db abonados.db accesos.db cards.db cierres.db diario.db emisiones.db precios.db tabonados.db vehiculos.db"
[ "$(cd "$root/var/lib/zul/datos" && ls -- *.db | paste -sd ' ')" = "$tables" ] ||
  fail "tables of the fresh installation: $(ls "$root/var/lib/zul/datos")"

# The backup's service command as systemd runs it, its folders inside the root.
exec_start=$(dpkg-deb --fsys-tarfile "$desk" | tar -xO ./lib/systemd/system/zul-copia-seguridad.service |
  sed -n 's/^ExecStart=//p')
read -r -a command <<<"$exec_start"
for i in "${!command[@]}"; do [[ ${command[$i]} == /* ]] && command[$i]=$root${command[$i]}; done
"${command[@]}" >"$tmp/backup.out" || fail "backup: $(cat "$tmp/backup.out")"
day=$(date +%F)
[ "$(cd "$root/var/backups/zul/$day" && ls -- *.db | paste -sd ' ')" = "$tables" ] ||
  fail "backup of $day: $(ls -R "$root/var/backups/zul")"
"$root/usr/sbin/zul-copia-seguridad" --comprobar "$root/var/backups/zul/$day" >/dev/null ||
  fail "the backup does not check out"
# Removal keeps the tables; purge lists and deletes them. The systemd helpers only record what
# they are asked: this machine's units are none of the test's business.
dpkg-deb -e "$desk" "$tmp/control"
mkdir "$tmp/helpers"
for helper in deb-systemd-helper deb-systemd-invoke systemctl; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$helper" "$tmp/helpers.log" >"$tmp/helpers/$helper"
  chmod +x "$tmp/helpers/$helper"
done
removed=$(PATH=$tmp/helpers:$PATH DPKG_ROOT=$root "$tmp/control/postrm" remove)
[[ $removed == *"se conservan las tablas"* ]] && [ -f "$root/var/lib/zul/datos/abonados.db" ] ||
  fail "remove: $removed"
grep -qx 'deb-systemd-helper mask zul-copia-seguridad.timer' "$tmp/helpers.log" ||
  fail "remove leaves the timer: $(cat "$tmp/helpers.log")"
purged=$(PATH=$tmp/helpers:$PATH DPKG_ROOT=$root "$tmp/control/postrm" purge)
grep -qx '  abonados.db' <<<"$purged" && [ ! -e "$root/var/lib/zul" ] || fail "purge: $purged"
grep -qx 'deb-systemd-helper purge zul-copia-seguridad.timer' "$tmp/helpers.log" ||
  fail "purge leaves the timer's state: $(cat "$tmp/helpers.log")"
echo "packages, lintian, the unpacked desk and its removal: ok"
