#!/bin/sh
# kelbatch over a tree of 10,000 small pictures: a first run, then a re-run
# with --skip-done over the unchanged tree (goal: under 5 % of the first).
#
#   sh bench/tree_speed.sh [BUILD_DIR] [WIDTH HEIGHT]
#
# BUILD_DIR (default build, a Release build) holds bin/kelbatch and
# bin/kelsamples; GNU time (package `time`) times the runs. The tree is made once in $KB_TREE (default /tmp/kelbatch_tree):
# 100 folders of 100 JPEG pictures of WIDTH x HEIGHT (default 160 x 120),
# ten folders a level deeper; each run shrinks them to 80 pixels.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
kelbatch=$build/bin/kelbatch
width=${2:-160}
height=${3:-120}
data=${KB_TREE:-/tmp/kelbatch_tree}/${width}x$height
tree=$data/tree
if [ ! -d "$tree" ]; then
  mkdir -p "$data/seed"
  "$build/bin/kelsamples" "$data/seed" >/dev/null
  "$kelbatch" --out "$data/seed/small" --rule 7 --value "$width" --value2 "$height" --quiet \
    "$data/seed/harbour.jpg" 2>/dev/null
  seed=$data/seed/small/t_harbour.jpg
  f=0
  while [ $f -lt 100 ]; do
    folder=$tree/$((f / 10))/$(printf %03d $f)
    mkdir -p "$folder"
    p=0
    while [ $p -lt 100 ]; do
      cp "$seed" "$folder/IMG_$(printf %04d $p).jpg"
      p=$((p + 1))
    done
    f=$((f + 1))
  done
fi
export HOME=$data/home XDG_CONFIG_HOME=$data/home/.config XDG_DATA_HOME=$data/home/.local/share
rm -rf "$data/out" "$data/report.json"
# "WALL CPU" in milliseconds: wall time, and processor time (user + system),
# which holds up better on a machine that other work keeps busy.
run() {
  /usr/bin/time -f '%e %U %S' -o "$data/time" "$kelbatch" -r --out "$data/out" --rule 3 \
    --value 80 --quiet --skip-done --report "$data/report.json" "$tree" 2>/dev/null || true
  awk '{ printf "%d %d\n", $1 * 1000, ($2 + $3) * 1000 }' "$data/time"
}
first=$(run)
again=$(run)
saved=$(grep -c '"status":"saved"' "$data/report.json" || true)
done_count=$(grep -c '"status":"skipped (done)"' "$data/report.json" || true)
set -- $first $again
echo "first run:           wall $1 ms, processor $2 ms"
echo "--skip-done re-run:  wall $3 ms, processor $4 ms ($done_count skipped (done), $saved saved)"
awk -v fw="$1" -v fc="$2" -v aw="$3" -v ac="$4" 'BEGIN {
  printf "ratio:               wall %.1f %%, processor %.1f %% (goal: under 5 %%)\n",
         100 * aw / fw, 100 * ac / fc }'
