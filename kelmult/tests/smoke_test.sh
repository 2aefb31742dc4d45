#!/bin/sh
# Starts the real multi-size program under a virtual display, once with a
# picture and once with a path that names none, waits for its main window
# each time and ends it.
# Arguments: the kelmult binary, the sample picture maker, the leak
# suppressions of system libraries.
set -u
kelmult=$1 samples=$2 suppressions=$3
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
export XDG_RUNTIME_DIR="$home/run" LSAN_OPTIONS="suppressions=$suppressions:fast_unwind_on_malloc=0"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
"$samples" "$home/pictures" >/dev/null || exit 1
picture=$(ls "$home"/pictures/*.jpg | head -n 1)

for argument in "$picture" "$home/missing.jpg"; do
  xvfb-run -a sh -c '
    "$0" "$1" &
    pid=$!
    tries=0
    # With a picture open the title goes on with its name and size.
    until xwininfo -root -tree 2>/dev/null | grep -qE "\"ケルマリンマルチサイズ( - [^\"]*)?\": \(\"kelmult\""; do
      tries=$((tries + 1))
      if [ $tries -gt 300 ] || ! kill -0 $pid 2>/dev/null; then
        echo "smoke: no main window after $((tries / 10)) s" >&2
        kill -9 $pid 2>/dev/null
        exit 1
      fi
      sleep 0.1
    done
    kill -TERM $pid
    wait $pid
    status=$?
    # Ended by the signal or by itself: both are a clean end here.
    [ $status -eq 0 ] || [ $status -eq 143 ]
  ' "$kelmult" "$argument" || { echo "smoke: kelmult $argument failed" >&2; exit 1; }
done
echo "smoke: kelmult started with a picture and with a missing one"
