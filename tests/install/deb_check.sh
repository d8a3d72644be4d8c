#!/bin/sh
# Builds the .deb with CPack and looks inside it: deb_check.sh BUILD_DIR OUT_DIR VERSION
# Skipped (77) on a machine without Debian's packaging tools.
set -u
build=$1 out=$2 version=$3
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done
fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out") > "$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; fail "cpack"; }
deb=$out/kipo_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$out"; fail "no $deb"; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kipo ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
depends=$(field Depends)
echo "Depends: $depends"
# The runtime libraries by their Debian package names, as dpkg-shlibdeps finds them.
for p in liballegro4.4 libaldmb1 libc6 libstdc++6; do
  echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$p" || fail "Depends lacks $p"
done

dpkg-deb -c "$deb" > "$out/contents.txt" || fail "dpkg-deb -c"
id=net.kipogame.Kipo
for path in usr/games/kipo usr/games/kipolevel usr/games/kipo-solver \
    usr/share/games/kipo/tiles.dat usr/share/games/kipo/player.dat usr/share/games/kipo/sfx.dat \
    usr/share/games/kipo/def.dat usr/share/games/kipo/levels.dat \
    "usr/share/games/kipo/custom levels/tutorial.lev" "usr/share/games/kipo/custom levels/tutorial.txt" \
    usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/16x16/apps/$id.png usr/share/icons/hicolor/32x32/apps/$id.png \
    usr/share/icons/hicolor/48x48/apps/$id.png usr/share/icons/hicolor/64x64/apps/$id.png \
    usr/share/icons/hicolor/128x128/apps/$id.png usr/share/icons/hicolor/256x256/apps/$id.png \
    usr/share/man/man6/kipo.6.gz usr/share/man/man6/kipolevel.6.gz \
    usr/share/doc/kipo/copyright usr/share/doc/kipo/changelog.gz; do
  grep -qF " ./$path" "$out/contents.txt" || fail "the package lacks /$path"
done
# Everything belongs to root, and nothing lies outside /usr.
awk '{ print $2 }' "$out/contents.txt" | grep -qv '^root/root$' && fail "files not owned by root"
awk '{ print $6 }' "$out/contents.txt" | grep -v '^\./$' | grep -qv '^\./usr/' && fail "files outside /usr"
# The programs are stripped.
mkdir -p "$out/x" && dpkg-deb -x "$deb" "$out/x" || fail "dpkg-deb -x"
for p in kipo kipolevel kipo-solver; do
  readelf -S "$out/x/usr/games/$p" | grep -qE '\.(symtab|debug_info) ' && fail "$p is not stripped"
done
echo "OK: $deb ($(wc -l < "$out/contents.txt") entries)"
