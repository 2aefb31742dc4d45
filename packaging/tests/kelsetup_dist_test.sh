#!/bin/sh
# Installs from a copy of the distribution folder (scripts/dist) with the
# real kelsetup under a virtual display, driven by the keyboard, into a
# temporary home, then removes it with "/r" and checks that nothing it made
# is left. Run as root it makes the menu entries for every user, and the
# removal takes them away again. Not part of scripts/test (it needs a
# release build and a display server):
#   sh packaging/tests/kelsetup_dist_test.sh "$(sh scripts/dist | tail -n 1)"
set -u
dist=$1
w=$(mktemp -d)
trap 'rm -rf "$w"' EXIT
fail() { echo "kelsetup test: $*" >&2; exit 1; }
cp -a "$dist" "$w/dist"
mkdir -p "$w/home/run"
chmod 700 "$w/home/run"
export HOME="$w/home" XDG_RUNTIME_DIR="$w/home/run" XDG_DATA_HOME="$w/home/.local/share" \
       XDG_CONFIG_HOME="$w/home/.config"
unset QT_QPA_PLATFORM
menus="$w/home/.local/share/applications /usr/local/share/applications"
xvfb-run -a sh -c '
  w=$0
  # Waits for a window whose title holds $1, then puts the mouse on it so
  # that it has the keyboard (there is no window manager).
  window() {
    t=0
    until xwininfo -root -tree 2>/dev/null | grep -q "$1"; do
      t=$((t + 1)); [ $t -gt 200 ] && { echo "no window $1" >&2; return 1; }; sleep 0.1
    done
    sleep 1
    xdotool mousemove 630 420 click 1
  }
  "$w/dist/kelsetup" & pid=$!
  window "のインストール\": (" || exit 1
  xdotool key ctrl+a; xdotool type --delay 5 "$w/inst/"; xdotool key Return
  sleep 1; xdotool key Return
  t=0; until [ -f "$w/home/.config/kelsetup/uninstall.ini" ]; do
    t=$((t + 1)); [ $t -gt 100 ] && { echo "the copying did not finish" >&2; exit 1; }; sleep 0.1
  done
  sleep 1; xdotool key Return
  wait $pid || { echo "the wizard did not finish" >&2; exit 1; }
  # Finish started the program; it is not what this test looks at.
  t=0; until pkill -x -f "$w/inst/kelmarin"; do
    t=$((t + 1)); [ $t -gt 100 ] && { echo "Finish did not start the program" >&2; exit 1; }; sleep 0.1
  done
  sleep 1
  find "$w/inst" -type f | sort > "$w/installed"
  "$w/inst/kelsetup" /r & pid=$!
  window "\"ケルマリン\": (" || exit 1
  xdotool key Return
  wait $pid || { echo "the removal request failed" >&2; exit 1; }
  window "の削除\": (" || exit 1
  sleep 2
  xdotool key Return
  sleep 1
' "$w" || fail "the wizard or the removal window did not go as expected"
[ -s "$w/installed" ] || fail "nothing was installed"
grep -q "/inst/kelmarin$" "$w/installed" || fail "the program was not installed"
[ -e "$w/inst" ] && fail "the installation folder is left: $(find "$w/inst" | head -n 5)"
for m in $menus; do
  [ -e "$m/ケルマリン" ] && fail "the menu group in $m is left"
done
[ -s "$w/home/.config/kelsetup/uninstall.ini" ] && fail "the uninstall entry is left"
[ -e "$w/dist/kelsetup" ] && fail "the distribution was not used up"
echo "kelsetup test: installed from the distribution and removed cleanly"
