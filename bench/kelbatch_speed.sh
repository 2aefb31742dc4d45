#!/usr/bin/env bash
# kelbatch against libjpeg-turbo's own tools on camera-sized JPEGs.
#
#   bench/kelbatch_speed.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR (default build-speed, a Release build) holds bin/kelbatch; RUNS
# (default 5) timed runs per command, the median is printed. Needs djpeg and
# cjpeg (libjpeg-turbo-progs), ImageMagick's convert and identify, and GNU time
# (package `time`). Test pictures are made once in $KB_DATA (default
# /tmp/kelbatch_speed). Run it on an otherwise idle machine: the wall times
# are the goal's figures, the processor times hold up better under load.
#
# Per picture it prints the time of djpeg (full decode of the source) plus
# cjpeg of a ready 1600-pixel result with the options kelbatch writes by
# default (quality 85, optimised Huffman tables, 4:2:0), then kelbatch shrinking the
# picture to a 1600-pixel long side at quality 85 with mode 0 (area average)
# and mode 3 (exact-area shrink and sharpening), the ratio of each to the
# reference (goal: at most 1.25), and kelbatch's peak RSS against one decoded
# picture (w × h × 3; goal: below three).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-speed}
runs=${2:-5}
kelbatch=$build/bin/kelbatch
data=${KB_DATA:-/tmp/kelbatch_speed}
convert=/usr/bin/convert

for tool in djpeg cjpeg "$convert" /usr/bin/time "$kelbatch"; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
mkdir -p "$data"

# A camera-like JPEG: fractal plasma with sensor-like noise, 4:2:0 at quality
# 92, and an Exif APP1 block of about 20 KB right after SOI as cameras write it.
make_picture() {
  local out=$1 size=$2
  [[ -s $out ]] && return
  echo "making $out ($size)" >&2
  "$convert" -size "$size" -seed 7 plasma:fractal -blur 0x1 -attenuate 0.25 +noise Gaussian \
    -sampling-factor 2x2 -quality 92 "$data/plain.jpg"
  {
    printf '\xff\xd8'
    # APP1 length 2 + 6 + 8 + 6 + 20000 = 20022 = 0x4e36
    printf '\xff\xe1\x4e\x36Exif\x00\x00'
    printf 'II*\x00\x08\x00\x00\x00'          # TIFF header, IFD0 at 8
    printf '\x00\x00\x00\x00\x00\x00'          # no entries, no next IFD
    head -c 20000 /dev/zero                    # where a camera keeps its thumbnail
    tail -c +3 "$data/plain.jpg"
  } >"$out.part"
  mv "$out.part" "$out"
  rm -f "$data/plain.jpg"
}

# "WALL CPU": the median wall time and the median processor time (user +
# system) in milliseconds of running "$@" $runs times, after one warm-up run
# that also fills the page cache. The processor time is the fairer figure on a
# machine that other work keeps busy.
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
timed() {
  local log=$scratch/times.log TIMEFORMAT='%3R %3U %3S'
  "$@" >/dev/null 2>&1
  : >"$log"
  for ((i = 0; i < runs; ++i)); do
    { time "$@" >/dev/null 2>&1; } 2>>"$log"
  done
  echo "$(awk '{print int($1 * 1000)}' "$log" | median) $(awk '{print int(($2 + $3) * 1000)}' "$log" | median)"
}

reference() {
  djpeg -outfile /dev/null "$1"
  cjpeg -quality 85 -optimize -sample 2x2 -outfile /dev/null "$2"
}

# Settings, home and work folders of kelbatch in a scratch folder, never the
# user's own; every run writes into an empty output folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/config" "$scratch/data"
: >"$scratch/settings.ini"
run_kelbatch() {
  local mode=$1 src=$2
  rm -rf "$scratch/out"
  HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data \
    "$kelbatch" --settings "$scratch/settings.ini" --out "$scratch/out" --rule 3 --value 1600 \
    --quality 85 --mode "$mode" --jobs 1 --on-exists overwrite --quiet "$src"
}

# A run over a folder of $batch copies with both cores (--jobs 2), against the
# reference done once per copy.
batch=6
run_batch() {
  rm -rf "$scratch/out"
  HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data \
    "$kelbatch" --settings "$scratch/settings.ini" --out "$scratch/out" --rule 3 --value 1600 \
    --quality 85 --mode "$1" --jobs 2 --on-exists overwrite --quiet "$scratch/batch"
}
reference_batch() {
  for ((k = 0; k < batch; ++k)); do reference "$1" "$2"; done
}

# Peak resident set in KiB of one kelbatch run.
peak_kib() {
  local log=$scratch/time.log
  rm -rf "$scratch/out"
  HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data \
    /usr/bin/time -v -o "$log" "$kelbatch" --settings "$scratch/settings.ini" \
    --out "$scratch/out" --rule 3 --value 1600 --quality 85 --mode "$1" --jobs 1 \
    --on-exists overwrite --quiet "$2" >/dev/null 2>&1
  awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}' "$log"
}

make_picture "$data/camera_12mp.jpg" 4000x3000
make_picture "$data/camera_24mp.jpg" 6000x4000

printf '%-12s %-5s %11s %11s %11s %10s %10s\n' picture time 'djpeg+cjpeg' 'kelbatch 0' 'kelbatch 3' \
  'peak RSS 0' 'peak RSS 3'
for src in "$data/camera_12mp.jpg" "$data/camera_24mp.jpg"; do
  name=$(basename "$src" .jpg)
  read -r w h < <(/usr/bin/identify -ping -format '%w %h\n' "$src")
  small=$data/${name}_1600.ppm
  [[ -s $small ]] || djpeg "$src" | "$convert" ppm:- -filter box -resize 1600x1600 "$small"

  for mode in 0 3; do
    if ! run_kelbatch "$mode" "$src" >/dev/null 2>&1 || [[ -z $(ls -A "$scratch/out") ]]; then
      echo "kelbatch --mode $mode wrote nothing for $src" >&2
      exit 1
    fi
  done
  read -r ref ref_cpu < <(timed reference "$src" "$small")
  read -r m0 m0_cpu < <(timed run_kelbatch 0 "$src")
  read -r m3 m3_cpu < <(timed run_kelbatch 3 "$src")
  decoded_kib=$((w * h * 3 / 1024))
  r0=$(peak_kib 0 "$src")
  r3=$(peak_kib 3 "$src")
  # Ratios against the reference; peak RSS in MB and in decoded pictures.
  awk -v n="$name" -v ref="$ref" -v m0="$m0" -v m3="$m3" -v rc="$ref_cpu" -v c0="$m0_cpu" \
    -v c3="$m3_cpu" -v r0="$r0" -v r3="$r3" -v d="$decoded_kib" 'BEGIN {
      printf "%-12s %-5s %8d ms %5d ms %4.2f %5d ms %4.2f %4d MB %4.2f %4d MB %4.2f\n",
             n, "wall", ref, m0, m0 / ref, m3, m3 / ref, r0 / 1024, r0 / d, r3 / 1024, r3 / d
      printf "%-12s %-5s %8d ms %5d ms %4.2f %5d ms %4.2f\n",
             "", "cpu", rc, c0, c0 / rc, c3, c3 / rc }'

  # Both cores: wall time per picture of a run over several pictures.
  rm -rf "$scratch/batch" && mkdir -p "$scratch/batch"
  for ((k = 0; k < batch; ++k)); do ln -s "$src" "$scratch/batch/copy$k.jpg"; done
  read -r refb _ < <(timed reference_batch "$src" "$small")
  read -r b0 _ < <(timed run_batch 0)
  read -r b3 _ < <(timed run_batch 3)
  awk -v n="" -v ref="$refb" -v b0="$b0" -v b3="$b3" -v k="$batch" 'BEGIN {
      printf "%-12s %-5s %8d ms %5d ms %4.2f %5d ms %4.2f   (per picture, %d pictures, --jobs 2)\n",
             n, "jobs2", ref / k, b0 / k, b0 / ref, b3 / k, b3 / ref, k }'
done
