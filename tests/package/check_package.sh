#!/usr/bin/env bash
# The Debian package as a player meets it: lintian finds no error; apt-get
# installs it; the installed program tells its version without a display
# and shows its window under Xvfb; apt-get removes it and nothing it
# installed stays on disk. It installs and removes system packages: run it
# as root (or with sudo) on a machine where torvanel is not installed.
#   check_package.sh [package build dir]
# PACKAGE_CHECK_DISPLAY=91 runs Xvfb on :91 instead of a free display.
set -euo pipefail
cd "$(dirname "$0")/../.."

build="${1:-build-package}"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "--- $*"; }

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || fail "needs root (or sudo) to install the package"
  sudo="sudo"
fi

version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake" 2>/dev/null || true)"
[ -n "$version" ] || fail "no package build in $build: run make package first"
deb="$PWD/torvanel_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "$deb is missing: run make package first"

installed() { dpkg-query -W -f='${Status}' torvanel 2>/dev/null | grep -q "install ok installed"; }
installed && fail "torvanel is already installed and this check ends by purging it: apt-get remove --purge torvanel first"

work="$(mktemp -d)"
xvfb=""
game_pid=""
we_installed=0
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  if ((we_installed)) && installed; then
    echo "removing the package after the failure"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get remove --purge -y -qq torvanel >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# --- the package file ---------------------------------------------------------

step "lintian $(basename "$deb")"
lintian_status=0
lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 || lintian_status=$?
# Lintian warns when it runs as root; the check does not mind.
grep -v 'running with root privileges' "$work/lintian.txt" || true
grep -q '^E: ' "$work/lintian.txt" && fail "lintian reports errors"
((lintian_status == 0)) || fail "lintian failed with status $lintian_status"
echo "no lintian error"

depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for lib in libc6 libqt6widgets6 libqt6svg6 libqt6multimedia6; do
  grep -q "\b$lib\b" <<<"$depends" || fail "the dependencies do not name $lib"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section is not games"

# --- installed ----------------------------------------------------------------

step "apt-get install $(basename "$deb")"
we_installed=1
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$deb" >"$work/install.log" 2>&1 || {
  cat "$work/install.log"
  fail "apt-get install"
}
installed || fail "dpkg does not list torvanel as installed"
dpkg -L torvanel >"$work/files.txt"
echo "$(wc -l <"$work/files.txt") paths installed"

game=/usr/games/torvanel
[ -x "$game" ] || fail "$game is not an executable"
desktop=/usr/share/applications/org.torvanel.Torvanel.desktop
grep -qx "Exec=$game %f" "$desktop" || fail "the desktop entry does not start $game: $(grep '^Exec=' "$desktop")"
for doc in copyright changelog.gz Torvanel.txt; do
  [ -s "/usr/share/doc/torvanel/$doc" ] || fail "/usr/share/doc/torvanel/$doc is missing"
done

# Where Qt finds no window system: the version must not need one.
bare=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE)
out="$(cd "$work" && "${bare[@]}" "$game" --version 2>"$work/version.err")" || fail "$game --version failed: $(cat "$work/version.err")"
[ "$out" = "torvanel $version" ] || fail "$game --version printed '$out', expected 'torvanel $version'"
[ ! -s "$work/version.err" ] || fail "$game --version wrote on stderr: $(cat "$work/version.err")"
echo "$game --version: $out"

# --- the window -----------------------------------------------------------------

step "the installed game under Xvfb"
displayfile="$work/display"
display_arg=()
if [ -n "${PACKAGE_CHECK_DISPLAY:-}" ]; then
  [ ! -e "/tmp/.X${PACKAGE_CHECK_DISPLAY}-lock" ] || fail "display :$PACKAGE_CHECK_DISPLAY is in use"
  display_arg=(":$PACKAGE_CHECK_DISPLAY")
fi
# Xvfb writes the display's number once it accepts clients; it exits when
# the display asked for is taken.
Xvfb "${display_arg[@]}" -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$displayfile" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$displayfile" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
[ -s "$displayfile" ] && kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display=":$(head -n1 "$displayfile")"

# A home and a runtime directory of its own, so that whatever the game keeps
# for its player does not stay behind on the machine.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
(cd "$work" && exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME \
  -u XDG_CACHE_HOME -u XDG_STATE_HOME DISPLAY="$display" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
  "$game") >"$work/game.log" 2>&1 &
game_pid=$!

win=""
for _ in $(seq 200); do
  win=$(DISPLAY="$display" xdotool search --onlyvisible --name '^Torvanel$' 2>/dev/null | head -n1 || true)
  [ -n "$win" ] && break
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended before showing its window: $(cat "$work/game.log")"
  sleep 0.1
done
[ -n "$win" ] || fail "no window titled Torvanel after 20 s: $(cat "$work/game.log")"
[ "$(DISPLAY="$display" xdotool getwindowpid "$win")" = "$game_pid" ] || fail "the window is not the installed game's"
eval "$(DISPLAY="$display" xdotool getwindowgeometry --shell "$win")"
echo "its window: ${WIDTH}x${HEIGHT} at ${X},${Y}"

# Its own close button, at (682, 10) of the 700 x 480 design.
sleep 1
DISPLAY="$display" xdotool mousemove $((X + 682 * WIDTH / 700)) $((Y + 10 * HEIGHT / 480)) click 1
for _ in $(seq 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then
  echo "the game still runs 10 s after its close button: ended with SIGTERM"
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
else
  status=0
  wait "$game_pid" || status=$?
  [ "$status" -eq 0 ] || fail "the game ended with status $status after its close button: $(cat "$work/game.log")"
  echo "closed by its close button"
fi
game_pid=""
kill "$xvfb" 2>/dev/null || true
wait "$xvfb" 2>/dev/null || true
xvfb=""

# --- removed --------------------------------------------------------------------

step "apt-get remove --purge torvanel"
DEBIAN_FRONTEND=noninteractive $sudo apt-get remove --purge -y -qq torvanel >"$work/remove.log" 2>&1 || {
  cat "$work/remove.log"
  fail "apt-get remove --purge"
}
installed && fail "dpkg still lists torvanel as installed"
we_installed=0
dpkg-query -W -f='${Status}\n' torvanel 2>/dev/null | grep -qv "not-installed" && fail "dpkg still knows torvanel: $(dpkg-query -W -f='${Status}' torvanel)"

left=0
while IFS= read -r path; do
  [ "$path" = "/." ] && continue
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    # A directory stays when another package owns it too, or when files of
    # others lie in it.
    dpkg-query -S "$path" >/dev/null 2>&1 && continue
    if [ -n "$(ls -A "$path")" ]; then
      echo "note: $path stays, holding files of others: $(ls -A "$path" | head -n 5 | tr '\n' ' ')"
      continue
    fi
    echo "left behind: the empty directory $path"
    left=$((left + 1))
  elif [ -e "$path" ] || [ -L "$path" ]; then
    echo "left behind: $path"
    left=$((left + 1))
  fi
done <"$work/files.txt"
# Nothing of it elsewhere either: dpkg's own records, files made after the
# installation.
while IFS= read -r path; do
  echo "left behind: $path"
  left=$((left + 1))
done < <(find /usr/games /usr/bin /usr/lib /usr/share /etc /var/lib/dpkg/info -iname '*torvanel*' 2>/dev/null)
((left == 0)) || fail "$left paths of the package are still on disk"
echo "$(wc -l <"$work/files.txt") paths of the package, none left on disk"
echo "package check passed"
