#!/bin/sh
# Installs the Debian package with apt-get, starts kelmarin from its desktop
# entry under a virtual display with a picture, once for each of two homes,
# and checks that each home got its own data folder while nothing was
# written into the program folder; then removes the package and checks that
# none of its files is left. It changes the machine and needs root and apt,
# so it is not part of the default test run:
#   sh packaging/tests/package_test.sh "$(sh scripts/package | tail -n 1)"
set -u
deb=$(realpath "$1")
program_folder=/usr/lib/kestrin
fail() { echo "package test: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || { echo "package test: needs root" >&2; exit 77; }
work=$(mktemp -d)
installed=
# A failed check leaves the machine as it found it.
trap 'rm -rf "$work"; [ -n "$installed" ] && apt-get remove --purge -y -qq kestrin >/dev/null 2>&1' EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null 2>&1 ||
  fail "apt-get install $deb failed"
installed=yes
dpkg -L kestrin > "$work/files" || fail "dpkg does not know the package"
for f in /usr/bin/kelmarin /usr/bin/kelbatch $program_folder/kelmarin $program_folder/libzanto.so \
         $program_folder/libzanto_shell.so $program_folder/webp.spi $program_folder/tiff.spi \
         $program_folder/heif.spi $program_folder/jxl.spi \
         $program_folder/help/index.htm \
         /usr/share/applications/kelmarin.desktop /usr/share/icons/hicolor/scalable/apps/kestrin.svg; do
  [ -e "$f" ] || fail "$f was not installed"
done
grep -q '^MimeType=.*image/jpeg' /usr/share/applications/kelmarin.desktop ||
  fail "the editor's desktop entry names no picture types"

# A small picture to open: a 2 x 2 BMP.
python3 -c '
import struct, sys
rows = b"\x00\x00\xff\xff\x00\x00\x00\x00" * 2
head = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
sys.stdout.buffer.write(b"BM" + struct.pack("<IHHI", 14 + 40 + len(rows), 0, 0, 54) + head + rows)
' > "$work/small.bmp"
find $program_folder -newer "$work/files" > "$work/changed.before" 2>/dev/null
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/kelmarin.desktop | head -n 1)
command=${exec_line%% *}

for user in first second; do
  home="$work/$user"
  mkdir -p "$home/run" && chmod 700 "$home/run"
  env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u QT_QPA_PLATFORM \
      HOME="$home" XDG_RUNTIME_DIR="$home/run" PATH=/usr/bin:/bin \
      xvfb-run -a sh -c '
    "$0" "$1" &
    pid=$!
    tries=0
    until xwininfo -root -tree 2>/dev/null | grep -q "\"ケルマリン - .*small.bmp.*(\"kelmarin\""; do
      tries=$((tries + 1))
      [ $tries -gt 300 ] && { kill -9 $pid; exit 1; }
      sleep 0.1
    done
    kill -TERM $pid
    wait $pid' "$command" "$work/small.bmp" || fail "$command did not show its window for $user"
  [ -d "$home/.local/share/KESTRIN/Kelmarin" ] || fail "no data folder of its own for $user"
done
find $program_folder -newer "$work/files" > "$work/changed.after" 2>/dev/null
cmp -s "$work/changed.before" "$work/changed.after" || fail "something was written under $program_folder"

DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq kestrin >/dev/null 2>&1 ||
  fail "apt-get remove failed"
installed=
while read -r f; do
  [ -d "$f" ] && continue
  [ -e "$f" ] || [ -L "$f" ] && fail "$f is left after the removal"
done < "$work/files"
[ -e $program_folder ] && fail "$program_folder is left after the removal"
echo "package test: installed, started for two users and removed cleanly"
