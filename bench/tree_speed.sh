#!/bin/sh
# kelbatch over a tree of 10,000 small pictures: a first run, then a re-run
# with --skip-done over the unchanged tree (goal: under 5 % of the first).
#
#   sh bench/tree_speed.sh [BUILD_DIR]
#
# BUILD_DIR (default build, a Release build) holds bin/kelbatch and
# bin/kelsamples. The tree is made once in $KB_TREE (default /tmp/kelbatch_tree):
# 100 folders of 100 JPEG pictures of 160 x 120, ten folders a level deeper.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
kelbatch=$build/bin/kelbatch
data=${KB_TREE:-/tmp/kelbatch_tree}
tree=$data/tree
if [ ! -d "$tree" ]; then
  mkdir -p "$data/seed"
  "$build/bin/kelsamples" "$data/seed" >/dev/null
  "$kelbatch" --out "$data/seed/small" --rule 7 --value 160 --value2 120 --quiet \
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
run() {
  start=$(date +%s%N)
  "$kelbatch" -r --out "$data/out" --rule 3 --value 80 --quiet --skip-done \
    --report "$data/report.json" "$tree" 2>/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
first=$(run)
again=$(run)
saved=$(grep -c '"status":"saved"' "$data/report.json" || true)
done_count=$(grep -c '"status":"skipped (done)"' "$data/report.json" || true)
echo "first run:           $first ms"
echo "--skip-done re-run:  $again ms ($done_count skipped (done), $saved saved)"
awk -v a="$again" -v f="$first" 'BEGIN { printf "ratio:               %.1f %% (goal: under 5 %%)\n", 100 * a / f }'
