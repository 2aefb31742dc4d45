#!/bin/sh
# Starts the real program under a virtual display with a picture, waits for
# its main window, asks it to quit as the system does at logout, and checks
# that it ended cleanly and left no scratch files.
# Arguments: the kelmarin binary, the sample picture maker, the leak
# suppressions of system libraries.
set -u
kelmarin=$1 samples=$2 suppressions=$3
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
export XDG_RUNTIME_DIR="$home/run" LSAN_OPTIONS="suppressions=$suppressions"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
"$samples" "$home/pictures" >/dev/null || exit 1
picture=$(ls "$home"/pictures/*.jpg | head -n 1)

xvfb-run -a sh -c '
  "$0" "$1" &
  pid=$!
  tries=0
  until xwininfo -root -tree 2>/dev/null | grep -q "\"ケルマリン\": (\"kelmarin\""; do
    tries=$((tries + 1))
    if [ $tries -gt 300 ]; then
      echo "smoke: no main window after 30 s" >&2
      kill -9 $pid
      exit 1
    fi
    sleep 0.1
  done
  kill -TERM $pid
  wait $pid
' "$kelmarin" "$picture"
status=$?
if [ $status -ne 0 ]; then
  echo "smoke: kelmarin ended with $status" >&2
  exit 1
fi
data="$XDG_DATA_HOME/KESTRIN/Kelmarin"
if [ -e "$data/TEMP.JPG" ] || ls "$data"/temp/*.tmp "$data"/temp/*.tmo >/dev/null 2>&1; then
  echo "smoke: scratch files left in $data" >&2
  exit 1
fi
if ! grep -q "WndSt" "$XDG_CONFIG_HOME/KESTRIN/KESTRIN.ini" 2>/dev/null; then
  echo "smoke: the window placement was not stored" >&2
  ls -R "$XDG_CONFIG_HOME" >&2
  exit 1
fi
echo "smoke: kelmarin started, showed its window and quit cleanly"
