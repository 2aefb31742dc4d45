#!/bin/sh
# Starts the real program under a virtual display, in a fresh home that has
# no ~/.local/share yet: first with a picture, asked to quit as the system
# does at logout; then with a folder, whose list is closed from its own menu
# with the mouse. Checks that it ended cleanly, made its data folder private
# to the user, left no scratch files and wrote nothing into its own folder.
# Arguments: the kelmarin binary, the sample picture maker, the leak
# suppressions of system libraries.
set -u
kelmarin=$1 samples=$2 suppressions=$3
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME QT_QPA_PLATFORM
export HOME="$home" XDG_RUNTIME_DIR="$home/run" LSAN_OPTIONS="suppressions=$suppressions:fast_unwind_on_malloc=0"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$samples" "$home/pictures" >/dev/null || exit 1
picture=$(ls "$home"/pictures/*.jpg | head -n 1)
program_folder=$(dirname "$kelmarin")
touch "$home/started"

xvfb-run -a sh -c '
  wait_for() {
    tries=0
    until xwininfo -root -tree 2>/dev/null | grep -Eq "\"$1\": \(\"kelmarin\""; do
      tries=$((tries + 1))
      if [ $tries -gt 300 ]; then
        echo "smoke: no window \"$1\" after 30 s" >&2
        kill -9 $pid
        exit 1
      fi
      sleep 0.1
    done
  }
  "$0" "$1" &
  pid=$!
  # The bare title, or already the caption of the open picture.
  wait_for "ケルマリン( - [^\"]*)?"
  kill -TERM $pid
  wait $pid || exit 1

  # The list of a folder, closed through its menu: right-click, then N.
  "$0" "$2" &
  pid=$!
  wait_for "ケルマリン - 縮小したい画像の一覧（ [0-9]*枚 ）"
  sleep 1
  window=$(xdotool search --name "縮小したい画像の一覧" | head -n 1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + 60)) $((Y + 120)) click 3
  sleep 1
  xdotool key n
  wait_for "ケルマリン"
  if ! kill -0 $pid 2>/dev/null; then
    echo "smoke: closing the list from its menu ended the program" >&2
    wait $pid
    exit 1
  fi
  kill -TERM $pid
  wait $pid
' "$kelmarin" "$picture" "$home/pictures"
status=$?
if [ $status -ne 0 ]; then
  echo "smoke: kelmarin ended with $status" >&2
  exit 1
fi
data="$home/.local/share/KESTRIN/Kelmarin"
if [ ! -d "$data" ]; then
  echo "smoke: the data folder was not made under a fresh home" >&2
  exit 1
fi
for folder in "$home/.local" "$home/.local/share" "$data"; do
  if [ "$(stat -c %a "$folder")" != 700 ]; then
    echo "smoke: $folder is not private to the user" >&2
    exit 1
  fi
done
if [ -e "$data/TEMP.JPG" ] || ls "$data"/temp/*.tmp "$data"/temp/*.tmo >/dev/null 2>&1; then
  echo "smoke: scratch files left in $data" >&2
  exit 1
fi
if ! grep -q "WndSt" "$home/.config/KESTRIN/KESTRIN.ini" 2>/dev/null; then
  echo "smoke: the window placement was not stored" >&2
  exit 1
fi
written=$(find "$program_folder" -newer "$home/started" -print)
if [ -n "$written" ]; then
  echo "smoke: written into the program's folder: $written" >&2
  exit 1
fi
echo "smoke: kelmarin started, showed its windows, closed its list and quit cleanly"
