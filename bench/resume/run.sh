#!/usr/bin/env bash
# A scan killed with SIGKILL part way through its reading and the same scan run again (the
# resume), against a full scan. Each run starts from an empty digest cache:
#   full     the whole scan (timed), which fills a cache of its own;
#   killed   the scan again with another empty cache, killed with SIGKILL as soon as KILL_AT
#            percent of its files to digest are digested (what its progress shows); the digests
#            it wrote in parts stay in its cache;
#   resumed  the same scan on that cache (timed); its groups must equal the full scan's.
#   bench/run.sh resume [million|big|small]   (default million)
# Env: TWINSCOUT_CLI, BENCH_DIR, RUNS (default 3), KILL_AT (10..90 in tens, default 80),
# BENCH_FILES;
# COLD=1 empties the page cache (as root) before the full and the killed scan, as on a disk not
# read since boot; the resume then finds what the stopped scan left in memory, as when the
# user stops and resumes; COLD=2 empties it before the resume too, as after a reboot.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
corpus=${1:-million}
case $corpus in
  million | big | small) ;;
  *) echo "usage: bench/run.sh resume [million|big|small]" >&2; exit 2 ;;
esac
cli=${TWINSCOUT_CLI:-build/bin/twinscout-cli}
[[ $cli == /* ]] || cli="$repo/$cli"
[[ -x $cli ]] || { echo "resume: no twinscout CLI at $cli" >&2; exit 1; }
bench_dir=${BENCH_DIR:-/tmp/twinscout-bench}
runs=${RUNS:-3}
kill_at=${KILL_AT:-80}
cold=${COLD:-0}
root="$bench_dir/$corpus"
mkdir -p "$bench_dir"
python3 "$here/../make_corpus.py" --out "$root" --preset "$corpus" ${BENCH_FILES:+--files "$BENCH_FILES"}
if [[ $cold == 0 ]]; then
  echo "warming the page cache for $root ..."
  sync
  find "$root" -type f -print0 | xargs -0 -r cat >/dev/null 2>&1 || true
fi

drop_caches() {
  sync
  echo 3 >/proc/sys/vm/drop_caches 2>/dev/null || { echo "resume: COLD needs root" >&2; exit 1; }
}

res="$bench_dir/results/resume-$corpus"
rm -rf "$res"
mkdir -p "$res"
scan=("$cli" scan --mode full --format json --quiet "$root")
export TWINSCOUT_PHASE_TIMES=1

# Seconds from one phase line of a TWINSCOUT_PHASE_TIMES trace to another.
phase_at() {
  awk -v p="$2" '$2 == "s" && substr($0, index($0, "s  ") + 3) == p { print $1; exit }' "$1"
}

# Wall seconds of a command, its standard output to $1.
timed() {
  local out=$1 start end
  shift
  start=$(date +%s.%N)
  "$@" >"$out" 2>"$out.trace" || true
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

entries() {
  XDG_CACHE_HOME=$1 "$cli" cache | awk '/^entries:/ { print $2 }'
}

same_groups() {
  python3 - "$1" "$2" <<'PY'
import json, sys
def groups(path):
    data = json.load(open(path))
    return sorted(sorted(f["path"] for f in g["files"]) for g in data["groups"])
a, b = groups(sys.argv[1]), groups(sys.argv[2])
print("equal" if a == b else f"DIFFER ({len(a)} against {len(b)} groups)")
PY
}

printf 'run\tfull_s\tkilled_at_s\tkept_digests\tfull_digests\tresumed_s\tresumed_read\tfull_read\tgroups\n' \
  >"$res/timings.tsv"
for ((r = 1; r <= runs; r++)); do
  caches=$(mktemp -d)
  [[ $cold == 0 ]] || drop_caches
  full_s=$(XDG_CACHE_HOME="$caches/full" timed "$res/full.json" "${scan[@]}")
  full_entries=$(entries "$caches/full")
  [[ $cold == 0 ]] || drop_caches
  XDG_CACHE_HOME="$caches/resume" "${scan[@]}" >/dev/null 2>"$res/killed.trace" &
  pid=$!
  until grep -q "  hash $kill_at %\$" "$res/killed.trace" 2>/dev/null || ! kill -0 "$pid" 2>/dev/null; do
    sleep 0.01
  done
  kill -9 "$pid" 2>/dev/null || echo "resume: the scan ended before it was killed" >&2
  kill_s=$(phase_at "$res/killed.trace" "hash $kill_at %")
  wait "$pid" 2>/dev/null || true
  [[ $cold != 2 ]] || drop_caches
  kept=$(entries "$caches/resume")
  resumed_s=$(XDG_CACHE_HOME="$caches/resume" timed "$res/resumed.json" "${scan[@]}")
  read_full=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["stats"]["files_read"])' "$res/full.json")
  read_resumed=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["stats"]["files_read"])' "$res/resumed.json")
  verdict=$(same_groups "$res/full.json" "$res/resumed.json")
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$r" "$full_s" "$kill_s" "$kept" "$full_entries" \
    "$resumed_s" "$read_resumed" "$read_full" "$verdict" >>"$res/timings.tsv"
  awk -v r="$r" -v f="$full_s" -v k="$kill_s" -v e="$kept" -v fe="$full_entries" -v s="$resumed_s" \
    -v rr="$read_resumed" -v rf="$read_full" -v v="$verdict" 'BEGIN {
    printf "  run %s: full %.2f s; killed at %.2f s with %d of %d digests kept (%.0f %%); resumed %.2f s = %.2fx, read %d of %d files; groups %s\n",
      r, f, k, e, fe, fe ? 100 * e / fe : 0, s, f ? s / f : 0, rr, rf, v }'
  rm -rf "$caches"
done
echo
echo "== resume, $corpus ($root, outputs in $res)"
python3 - "$res/timings.tsv" <<'PY'
import statistics, sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1])][1:]
full = statistics.median(float(r[1]) for r in rows)
resumed = statistics.median(float(r[5]) for r in rows)
kept = statistics.median(100 * int(r[3]) / max(1, int(r[4])) for r in rows)
print(f"median: full {full:.2f} s, killed with {kept:.0f} % of the digests kept, "
      f"resumed {resumed:.2f} s, resumed / full = {resumed / full:.2f}x (goal <= 0.33x)")
PY
grep -q DIFFER "$res/timings.tsv" && { echo "resume: groups differ from the full scan's" >&2; exit 1; }
exit 0
