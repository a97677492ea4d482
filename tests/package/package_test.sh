#!/usr/bin/env bash
# Builds the packages from the build folder, checks their metadata and contents, runs lintian,
# then unpacks them into a temporary root and starts the desk there through its launcher until
# the main menu shows (the window probe closes the menu, which ends the desk), and runs the
# removal script on that root.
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

# Metadata: the computed library dependencies beside the declared ones, ZUL.INI a conffile.
depends=$(dpkg-deb --field "$desk" Depends)
for needed in libqt6widgets6 libqt6sql6-psql libjpeg62-turbo libsqlite3-0 adduser; do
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
  ./usr/share/doc/zul/copyright; do
  grep -qxF -- "$entry" <<<"$contents" || fail "zul lacks $entry"
done
! grep -q 'datos\|cardwriter-sim\|gate-sim\|zul-accesos\|zul-copia\|demo-data' <<<"$contents" || fail "zul holds datos or a tool"
# The listing is read whole first: grep -q would stop reading early and break dpkg-deb's pipe.
tools_contents=$(dpkg-deb --contents "$tools")
for tool in cardwriter-sim gate-sim zul-accesos zul-copia demo-data; do
  grep -q " ./usr/bin/$tool\$" <<<"$tools_contents" || fail "zul-tools lacks $tool"
done

lintian --fail-on error "$desk" "$tools" || fail "lintian reports errors"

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

# The desk from its launcher, on the offscreen platform, watched by the probe. It only starts
# when the launcher went into the working directory: portada.jpg is looked for there.
status=0
output=$(cd "$tmp" && env -u DISPLAY QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$probe" \
  QT_STYLE_OVERRIDE=zulprobe ZUL_PROBE_CLOSE=TMainForm timeout 20 "$root/usr/bin/zul") || status=$?
echo "$output"
[ "$status" -eq 0 ] || fail "the desk ended with status $status"
shown=$(grep '^shown ' <<<"$output" | cut -d' ' -f2- | paste -sd '|')
[[ $shown == "TAcercaDe "*"|TMainForm ZUL - v1.0" ]] || fail "windows shown: $shown"
# Removal keeps the tables; purge lists and deletes them.
dpkg-deb -e "$desk" "$tmp/control"
touch "$root/var/lib/zul/datos/abonados.db"
removed=$(DPKG_ROOT=$root "$tmp/control/postrm" remove)
[[ $removed == *"se conservan las tablas"* ]] && [ -f "$root/var/lib/zul/datos/abonados.db" ] ||
  fail "remove: $removed"
purged=$(DPKG_ROOT=$root "$tmp/control/postrm" purge)
grep -qx '  abonados.db' <<<"$purged" && [ ! -e "$root/var/lib/zul" ] || fail "purge: $purged"
echo "packages, lintian, the unpacked desk and its removal: ok"
