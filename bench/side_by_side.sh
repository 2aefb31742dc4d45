#!/usr/bin/env bash
# kelbatch side by side with a codec floor and a peer thumbnailer, on a set
# of photographs that the benchmark makes itself.
#
#   bench/side_by_side.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR (default build-bench: a Release build with -DKESTRIN_BENCH=ON)
# holds bin/kelbatch and bench/bench_photo_set; RUNS (default 3) timed runs
# per job, the median is printed. Needs djpeg and cjpeg (Debian
# libjpeg-turbo-progs) and GNU time (`time`); vipsthumbnail (libvips-tools)
# is the peer where it is installed. The photographs (25 of 1680 to 6028 px
# and one 60 MP baseline JPEG) are made once in $KB_PHOTOS (default
# /tmp/kestrin_photos). Every job shrinks to a 1600-pixel long side at
# quality 85:
#
#   floor     djpeg of each photograph (full decode) + cjpeg of its ready
#             1600-pixel result (optimised tables, 4:2:0)
#   peer      vipsthumbnail --size 1600 with 2 threads
#   kelbatch  --jobs 1 and --jobs 2, exact and --fast-load
#
# Times are wall clock and processor (user + system) medians; the ratios are
# of processor time to the floor's and of wall time to the peer's. Peak is
# the largest resident set of the job's processes. On a busy machine trust
# the processor times more than the wall times.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
runs=${2:-3}
kelbatch_bin=$build/bin/kelbatch
photo_set=$build/bench/bench_photo_set
photos=${KB_PHOTOS:-/tmp/kestrin_photos}

for tool in djpeg cjpeg /usr/bin/time "$kelbatch_bin" "$photo_set"; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
peer=$(command -v vipsthumbnail || true)

mkdir -p "$photos/set" "$photos/huge"
"$photo_set" "$photos/set"
"$photo_set" "$photos/huge" --huge

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/data" "$scratch/ready"
: >"$scratch/settings.ini"

# kelbatch OUT JOBS [OPTION...] SOURCE: settings, home and work folders in
# the scratch folder, never the user's own; an empty output folder each time.
kelbatch() {
  local out=$1 jobs=$2
  shift 2
  rm -rf "$out"
  HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data \
    "$kelbatch_bin" --settings "$scratch/settings.ini" --out "$out" --rule 3 --value 1600 \
    --quality 85 --mode 0 --jobs "$jobs" --on-exists overwrite --quiet "$@"
}

floor() {
  local src
  for src in "$1"/*.jpg; do
    djpeg -outfile /dev/null "$src"
    cjpeg -quality 85 -optimize -sample 2x2 -outfile /dev/null \
      "$scratch/ready/$(basename "$src" .jpg).ppm"
  done
}

peer_run() {
  rm -rf "$scratch/peer" && mkdir -p "$scratch/peer"
  VIPS_CONCURRENCY=2 "$peer" --size 1600 -o "$scratch/peer/%s.jpg[Q=85,optimize_coding]" "$1"/*.jpg
}

# GNU time runs the jobs in a shell of their own.
export scratch peer kelbatch_bin
export -f kelbatch floor peer_run

# "WALL CPU PEAK" of "$@": medians of $runs runs after a warm-up (which also
# fills the page cache), in milliseconds and KiB.
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
measure() {
  local log=$scratch/time.log all=$scratch/all.log
  "$@" >/dev/null 2>&1
  : >"$all"
  for ((i = 0; i < runs; ++i)); do
    /usr/bin/time -f '%e %U %S %M' -o "$log" bash -c '"$@"' job "$@" >/dev/null 2>&1
    cat "$log" >>"$all"
  done
  echo "$(awk '{print int($1 * 1000)}' "$all" | median)" \
    "$(awk '{print int(($2 + $3) * 1000)}' "$all" | median)" "$(awk '{print $4}' "$all" | median)"
}

report() {  # NAME WALL CPU PEAK FLOOR_CPU PEER_WALL
  awk -v n="$1" -v w="$2" -v c="$3" -v p="$4" -v f="$5" -v q="$6" 'BEGIN {
    ratio = (f > 0) ? c / f : 0
    versus_peer = (q > 0) ? sprintf("%.2f", w / q) : "-"
    printf "%-24s %8d ms %8d ms %7.2f %7s %6d MiB\n", n, w, c, ratio, versus_peer, p / 1024 }'
}

run_set() {  # FOLDER TITLE
  local set=$1
  echo
  echo "== $2"
  # The ready 1600-pixel results that the floor encodes: kelbatch's own.
  rm -f "$scratch/ready"/*
  kelbatch "$scratch/exact" 1 "$set"
  for f in "$scratch/exact"/*.jpg; do
    djpeg -outfile "$scratch/ready/$(basename "$f" .jpg | sed 's/^t_//').ppm" "$f"
  done
  read -r fw fc fp < <(measure floor "$set")
  local pw=0 pc=0 pp=0
  if [[ -n $peer ]]; then read -r pw pc pp < <(measure peer_run "$set"); fi
  printf '%-24s %11s %11s %7s %7s %10s\n' job wall cpu 'cpu/flr' 'wall/pr' peak
  report "floor (djpeg + cjpeg)" "$fw" "$fc" "$fp" "$fc" "$pw"
  if [[ -n $peer ]]; then
    report "vipsthumbnail, 2 threads" "$pw" "$pc" "$pp" "$fc" "$pw"
  else
    echo "vipsthumbnail            not installed (Debian libvips-tools): no peer ratios"
  fi
  local jobs fast
  for fast in "" --fast-load; do
    for jobs in 1 2; do
      read -r w c p < <(measure kelbatch "$scratch/out" "$jobs" $fast "$set")
      report "kelbatch -j$jobs ${fast:-exact}" "$w" "$c" "$p" "$fc" "$pw"
    done
    if [[ -n $fast ]]; then
      kelbatch "$scratch/fast" 1 --fast-load "$set"
      "$photo_set" --psnr "$scratch/exact" "$scratch/fast" | tail -1
    fi
  done
}

run_set "$photos/set" "25 photographs, 1680 to 6028 px, to 1600 px"
run_set "$photos/huge" "one 60 MP baseline JPEG (10321 x 5805) to 1600 px"
