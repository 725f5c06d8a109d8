#!/usr/bin/env bash
# Installs the built game into a temporary prefix and checks that it is a
# desktop application: the program, its rules text, a valid desktop entry,
# the icon in the hicolor sizes and valid AppStream metainfo; the copyright,
# the changelog and the manual page.
#   check_install.sh <cmake> <build dir> <application id>
set -euo pipefail

cmake="$1"
build="$2"
id="$3"

prefix="$(mktemp -d)"
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT

failures=0
checks=0
check() {
  local what="$1"
  shift
  checks=$((checks + 1))
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAIL: $what"
    failures=$((failures + 1))
  fi
}

"$cmake" --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || {
  cat "$prefix.log"
  rm -f "$prefix.log"
  echo "FAIL: cmake --install"
  exit 1
}
rm -f "$prefix.log"

share="$prefix/share"
desktop="$share/applications/$id.desktop"
metainfo="$share/metainfo/$id.metainfo.xml"
rules="$share/doc/torvanel/Torvanel.txt"

check "bin/torvanel is an executable" test -x "$prefix/bin/torvanel"
check "the sound module lies where the program looks for it" test -f "$prefix/lib/torvanel/libtorvanel_sound.so"
check "the rules text is installed" test -s "$rules"
check "the rules text is UTF-8" iconv -f UTF-8 -t UTF-8 -o /dev/null "$rules"
check "the rules text names its game" grep -q "^TORVANEL" "$rules"

check "the desktop entry is installed" test -f "$desktop"
check "desktop-file-validate accepts the desktop entry" desktop-file-validate "$desktop"
check "the desktop entry starts the installed program, with a file to open" grep -qx "Exec=torvanel %f" "$desktop"
check "the desktop entry tries the program alone" grep -qx "TryExec=torvanel" "$desktop"
check "the desktop entry opens game records" grep -qx "MimeType=application/x-torvanel-record;" "$desktop"
check "the desktop entry names the icon" grep -qx "Icon=$id" "$desktop"
check "the desktop entry has French texts" grep -q "^Comment\[fr\]=" "$desktop"

mime="$share/mime/packages/$id.xml"
check "the file type of game records is installed" test -f "$mime"
# Silent when it finds nothing wrong (the prefix among the data folders, or
# it says so).
check "update-mime-database reads the file type" \
  bash -c "XDG_DATA_DIRS='$share' update-mime-database '$share/mime' 2>&1 | (! grep .)"
check "the file type names the suffix" grep -q '<glob pattern="\*.torvanel"/>' "$mime"
check "a record is known by its suffix" \
  grep -qx "application/x-torvanel-record:\*.torvanel" "$share/mime/globs"

check "the metainfo is installed" test -f "$metainfo"
check "appstreamcli accepts the metainfo" appstreamcli validate --no-net "$metainfo"
check "the metainfo launches the desktop entry" grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"

doc="$share/doc/torvanel"
man="$share/man/man6/torvanel.6.gz"
check "the copyright file is in Debian's machine-readable form" \
  grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$doc/copyright"
check "the copyright file names the licence" grep -q "^License: GPL-3+$" "$doc/copyright"
check "the changelog is compressed and names the game" bash -c "gzip -dc '$doc/changelog.gz' | grep -q '^torvanel ('"
check "the manual page is compressed, in section 6" bash -c "gzip -dc '$man' | grep -q '^\.TH TORVANEL 6 '"

png_size() { identify -format "%wx%h" "$1" 2>/dev/null; }
for size in 16 22 24 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/$id.png"
  check "the ${size}x${size} icon" test "$(png_size "$png")" = "${size}x${size}"
done
check "the scalable icon" grep -q "<svg" "$share/icons/hicolor/scalable/apps/$id.svg"

# The installed program starts and keeps running until it is closed; its
# settings and data folders are the test's own.
XDG_CONFIG_HOME="$prefix/config" XDG_DATA_HOME="$prefix/data" QT_QPA_PLATFORM=offscreen \
  "$prefix/bin/torvanel" >/dev/null 2>&1 &
game_pid=$!
sleep 2
check "the installed program runs" kill -0 "$game_pid"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
