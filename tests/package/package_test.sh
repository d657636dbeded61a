#!/usr/bin/env bash
# Makes the Debian package from the build, checks its fields and contents, runs
# both programs from the unpacked package and has lintian check it.
#     package_test.sh BUILD_DIR
# Skipped (77) without cpack or dpkg-deb; scripts/install-deps installs them.
set -uo pipefail
build=$1

for tool in cpack dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
command -v lintian >/dev/null || { echo "lintian is not installed (scripts/install-deps installs it)"; exit 1; }

work=$(mktemp -d)
vlx_pid=
cleanup() {
  [ -n "$vlx_pid" ] && kill -KILL "$vlx_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The package goes into a folder of its own; CPack stages its install there too.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
debs=("$work"/out/vlx_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { cat "$work/cpack.log"; echo "FAIL: no single vlx_*.deb"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

# Control fields: the version is the newest changelog entry's (the project's
# version with the changelog's revision); the Depends shows that dpkg-shlibdeps ran.
field() { dpkg-deb -f "$deb" "$1"; }
changelog_version=$(head -1 "$(dirname "$0")/../../resources/debian/changelog" | sed -E 's/^vlx \(([^)]*)\).*/\1/')
[ "$(field Version)" = "$changelog_version" ] ||
  fail "Version $(field Version) is not the changelog's $changelog_version"
while read -r name pattern; do
  [[ "$(field "$name")" =~ $pattern ]] || fail "$name is \"$(field "$name")\", expected /$pattern/"
done <<'FIELDS'
Package ^vlx$
Section ^utils$
Maintainer ^.+<.+@.+>$
Depends (^|, )libc6( |,|$)
Depends (^|, )libqt6gui6( |,|$)
Depends (^|, )libqt6qml6( |,|$)
Depends (^|, )libcanberra0( |,|$)
Depends (^|, )libsqlite3-0( |,|$)
Recommends fonts-wqy-microhei \| fonts-noto-cjk
Recommends qt6-translations-l10n
FIELDS

# Contents. The programs' folder is where /usr/bin/vlx-calc links to.
dpkg-deb -c "$deb" >"$work/contents"
link=$(awk '$6 == "./usr/bin/vlx-calc" { print $8 }' "$work/contents")
case "$link" in
  ../lib/*vlx/vlx-calc) pkgdir=usr/lib/${link#../lib/}; pkgdir=${pkgdir%/vlx-calc} ;;
  *) fail "/usr/bin/vlx-calc is no link into /usr/lib: \"$link\""; pkgdir=usr/lib/vlx ;;
esac
expected=(
  usr/bin/VLX usr/bin/vlx-calc
  "$pkgdir"/VLX "$pkgdir"/vlx-calc "$pkgdir"/vlx-evaluator "$pkgdir"/libiVorlinex.so
  "$pkgdir"/VorlinResource.db "$pkgdir"/VorlinMainResource.db
  "$pkgdir"/Vorlin1.wav "$pkgdir"/Vorlin13.wav "$pkgdir"/ding.wav "$pkgdir"/alarmonce.wav
  usr/share/applications/VLX.desktop usr/share/icons/hicolor/scalable/apps/vlx.svg
  usr/share/man/man1/vlx-calc.1.gz usr/share/man/man1/VLX.1.gz
  usr/share/doc/vlx/copyright usr/share/doc/vlx/changelog.Debian.gz
)
for path in "${expected[@]}"; do
  awk -v p="./$path" '$6 == p { found = 1 } END { exit !found }' "$work/contents" || fail "not in the package: /$path"
done

# Run from the unpacked package, through the links in usr/bin.
root=$work/root
dpkg-deb -x "$deb" "$root"
for program in VLX vlx-calc; do
  [ "$(readlink -f "$root/usr/bin/$program")" = "$root/$pkgdir/$program" ] ||
    fail "usr/bin/$program does not resolve to /$pkgdir/$program"
done
exec_line=$(grep '^Exec=' "$root/usr/share/applications/VLX.desktop")
[ "$exec_line" = "Exec=/usr/bin/VLX" ] || fail "the desktop entry has $exec_line"

# vlx-calc: each line, its output line; the label of a failed line comes from
# the text tables beside the program.
while IFS='|' read -r lines want_out want_status want_err; do
  read -ra args <<<"$lines"
  out=$("$root/usr/bin/vlx-calc" "${args[@]}" 2>"$work/err")
  status=$?
  [ "$status" = "$want_status" ] && [ "$out" = "$(printf '%b' "$want_out")" ] &&
    { [ -z "$want_err" ] || grep -q -- "$want_err" "$work/err"; } ||
    fail "vlx-calc $lines: status $status, output \"$out\", errors \"$(cat "$work/err")\""
done <<'CASES'
-e x=2 -e 2x+3|2\n7|0|
--lang en -e 2x+3 -e x=2 -e 2x+3|\n2\n7|1|^Warning: ReferenceError
--lang zh-CN -e y+1 -e 6/4|\n1.5|1|^警示: ReferenceError
CASES

# VLX: starts on the offscreen platform with a home of its own; once the
# calculator component is up it has written its history file. It must still run
# two seconds later and end on SIGTERM with status 0. (A VLX that misses its
# component waits in a message box: alive, but without a history file.)
home=$work/home
history=$home/data/brindlework/VorlinHistory.db
mkdir -p "$home/config/brindlework" "$home/data" && mkdir -m 0700 "$home/runtime"
# Not the first start, whose about box would wait for a click.
printf '[brindlework]\nVLX_everused=int:1\n' >"$home/config/brindlework/registry.conf"
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" QT_QPA_PLATFORM=offscreen \
  XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus" \
  "$root/usr/bin/VLX" >"$work/vlx.log" 2>&1 &
vlx_pid=$!
for _ in $(seq 150); do
  [ -s "$history" ] || ! kill -0 "$vlx_pid" 2>/dev/null && break
  sleep 0.2
done
[ -s "$history" ] || fail "VLX wrote no history file in XDG_DATA_HOME"
sleep 2
if kill -0 "$vlx_pid" 2>/dev/null; then
  kill -TERM "$vlx_pid"
  wait "$vlx_pid"
  status=$?
  [ "$status" = 0 ] || fail "VLX ended with status $status on SIGTERM"
else
  wait "$vlx_pid"
  fail "VLX ended by itself with status $?"
fi
vlx_pid=
[ $failures -eq 0 ] || { echo "VLX said:"; cat "$work/vlx.log"; }

# lintian: errors fail, the rest is shown.
lintian "$deb" >"$work/lintian" 2>&1
cat "$work/lintian"
grep -q '^E: ' "$work/lintian" && fail "lintian reports errors"

echo "contents:"
awk '{ print $6 ($7 == "->" ? " -> " $8 : "") }' "$work/contents"
[ $failures -eq 0 ] || { echo "$failures failed"; exit 1; }
