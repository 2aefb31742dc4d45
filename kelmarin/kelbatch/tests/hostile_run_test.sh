#!/bin/sh
# The real kelbatch in unfriendly surroundings: special files given to --log
# and --report, a file size limit, termination signals and kills.
# Arguments: the kelbatch binary, the sample picture maker.
set -u
kelbatch=$1 samples=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
cd "$home" || exit 1
fail() {
  echo "kelbatch_hostile: $*" >&2
  exit 1
}
"$samples" "$home/samples" >/dev/null || fail "no sample pictures"
mkdir "$home/in"
for i in 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20; do
  cp "$home/samples/harbour.jpg" "$home/in/h$i.jpg"
done
one="$home/in/h01.jpg"

# A character device given to --log is still one afterwards. A device of our
# own, so that a fault never costs the machine its /dev/null.
if mknod "$home/null" c 1 3 2>/dev/null; then
  "$kelbatch" --out "$home/o1" --rule 1 --value 100 --quiet --log "$home/null" "$one" ||
    fail "--log to a device failed"
  [ -c "$home/null" ] || fail "--log replaced the device with a file"
fi

# --report - writes JSON lines to standard output, and no file named "-".
"$kelbatch" --out "$home/o2" --rule 1 --value 100 --quiet --report - "$one" >"$home/stdout" ||
  fail "--report - failed"
[ ! -e "$home/-" ] || fail "--report - made a file named -"
head -n 1 "$home/stdout" | grep -q '^{"type":"picture",.*"status":"saved"' ||
  fail "no picture line on standard output"
tail -n 1 "$home/stdout" | grep -q '^{"type":"summary","status":"completed"' ||
  fail "no summary line on standard output"

# A folder as the log is a usage error before anything runs.
"$kelbatch" --out "$home/o3" --rule 1 --value 100 --quiet --log "$home" "$one" 2>/dev/null
status=$?
[ $status -eq 64 ] || fail "--log FOLDER ended with $status, not 64"
[ ! -e "$home/o3" ] || fail "--log FOLDER: the run started"

# Under a file size limit the run ends with its log and the failure codes,
# and leaves nothing in the destination.
(
  ulimit -f 16
  exec "$kelbatch" --out "$home/o4" --rule 0 --value 100 --format bmp --on-small keep --quiet \
    --log "$home/limit.log" --report "$home/limit.jsonl" "$one" "$home/in/h02.jpg"
)
status=$?
[ $status -eq 1 ] || fail "under ulimit -f kelbatch ended with $status, not 1"
grep -q '(x)' "$home/limit.log" || fail "under ulimit -f: no failures in the log"
[ "$(grep -c '"status":"failed","codes":\[13\]' "$home/limit.jsonl")" -eq 2 ] ||
  fail "under ulimit -f: the report lacks the save failures"
[ -z "$(ls -A "$home/o4")" ] || fail "under ulimit -f files were left: $(ls -A "$home/o4")"

# SIGTERM after a few pictures: a stopped run whose report has a line for
# every picture saved and the "stopped" summary.
for signal in TERM HUP; do
  dest="$home/o5$signal"
  "$kelbatch" --out "$dest" --rule 1 --value 600 --jobs 1 --quiet \
    --report "$home/$signal.jsonl" --log "$home/$signal.log" "$home/in" &
  pid=$!
  tries=0
  until [ "$(ls "$dest" 2>/dev/null | wc -l)" -ge 3 ]; do
    tries=$((tries + 1))
    [ $tries -le 1200 ] || { kill -9 $pid; fail "SIG$signal: no pictures after 120 s"; }
    sleep 0.1
  done
  kill -$signal $pid
  wait $pid
  status=$?
  [ $status -eq 2 ] || fail "SIG$signal: kelbatch ended with $status, not 2"
  saved=$(grep -c '"status":"saved"' "$home/$signal.jsonl")
  [ "$saved" -eq "$(ls "$dest" | wc -l)" ] || fail "SIG$signal: $saved lines for $(ls "$dest" | wc -l) files"
  tail -n 1 "$home/$signal.jsonl" | grep -q '"type":"summary","status":"stopped"' ||
    fail "SIG$signal: no stopped summary"
  grep -q '(!)連続縮小処理を中断しました。' "$home/$signal.log" || fail "SIG$signal: no log"
done
# Kills at any point of runs that write beside their sources leave no file
# whose name the next run would read: it finds whole pictures only, and no
# work folder stays behind.
mkdir "$home/same"
for i in 01 02 03 04 05 06; do cp "$home/samples/harbour.jpg" "$home/same/s$i.jpg"; done
# One job: the run encodes each output itself beside its target.
for delay in 0.15 0.25 0.35 0.45 0.55 0.65 0.75 0.85 1.0 1.3; do
  "$kelbatch" --same-folder --rule 1 --value 1200 --jobs 1 --on-exists rename --quiet \
    "$home/same" >/dev/null 2>&1 &
  pid=$!
  sleep $delay
  kill -9 $pid 2>/dev/null
  wait $pid 2>/dev/null
done
"$kelbatch" --same-folder=after --rule 1 --value 100 --quiet --report "$home/after.jsonl" \
  "$home/same" >/dev/null 2>&1
status=$?
[ $status -eq 0 ] || fail "after kills the next run ended with $status: $(grep -v '"saved"' "$home/after.jsonl")"
data="$XDG_DATA_HOME/KESTRIN/Kelmarin"
[ -z "$(ls "$data" 2>/dev/null | grep -E '^[0-9]+$')" ] || fail "work folders left: $(ls "$data")"
exit 0
