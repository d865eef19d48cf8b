#!/usr/bin/env bash
# Times twinscout-cli against jdupes, fdupes, rdfind and rmlint on generated
# corpora and checks that they find the same duplicate groups.
#   bench/run.sh [big|small|million|folders|usr|disk|both|all|cold]
#   bench/run.sh window [start | scan FOLDER]   the desktop program (bench/window/run.sh)
#   bench/run.sh resume [million|big|small]      a scan killed at 80 %, then resumed
#                                                (bench/resume/run.sh)
#   bench/run.sh pictures           the picture mode on 10,000 photos of 12 MP
#                                   (bench/pictures/speed.sh; quality: bench/pictures/quality.py)
# big, small and million are generated trees; usr is /usr/share and /usr/lib of this machine;
# folders is the million files in 100,000 folders with copied subtrees, where the folder
# comparison (`scan --folders`) runs beside the plain scan; disk is the big tree again under
# DISK_DIR, a folder on a disk rather than a tmpfs. `cold` runs usr and disk with COLD=1.
# Beside the full scan (without the digest cache), twinscout runs as a rescan with a warm
# digest cache, in the partial mode and with plain reads instead of io_uring
# (twinscout-plain), and `find` lists the same tree for the partial mode's baseline. Not run
# by default: twinscout-firstcache (the first scan with an empty digest cache), twinscout-size
# (the walk and size prune alone) and readloop (bench/floor/readloop.c: walks like find, then
# opens, reads and closes every file, the least any reader of every file pays).
# Env: TWINSCOUT_CLI (default build/bin/twinscout-cli, relative to the repo),
#      BENCH_DIR (default /tmp/twinscout-bench), RUNS (default 3),
#      DISK_DIR (the disk corpus' folder, default /tmp/twinscout-disk; not a tmpfs),
#      BENCH_FILES (file count instead of the preset's, for quick trials),
#      TOOLS (the tools to run, space-separated; default all, million: twinscout and jdupes),
#      COLD=1 (drop the page cache before every run; needs root and a writable
#      /proc/sys/vm/drop_caches).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)

case "${1:-both}" in
  # The desktop program's start and memory: bench/window/run.sh start | scan FOLDER.
  window) shift; exec "$here/window/run.sh" "$@" ;;
  # A scan killed part way, then the same scan resumed from the digest cache.
  resume) shift; exec "$here/resume/run.sh" "$@" ;;
  pictures) shift; exec "$here/pictures/speed.sh" "$@" ;;
  big | small | million | folders | usr | disk) corpora=("$1") ;;
  both) corpora=(big small) ;;
  all) corpora=(big small million usr) ;;
  cold) corpora=(usr disk) && COLD=1 ;;
  *) echo "usage: $0 [big|small|million|folders|usr|disk|both|all|cold] | window [start | scan FOLDER] | resume [million|big|small]" >&2; exit 2 ;;
esac

cli=${TWINSCOUT_CLI:-build/bin/twinscout-cli}
[[ $cli == /* ]] || cli="$repo/$cli"
if [[ ! -x $cli ]]; then
  echo "run.sh: no twinscout CLI at $cli" >&2
  echo "        build it first, or point TWINSCOUT_CLI at it" >&2
  exit 1
fi
for t in jdupes fdupes rdfind rmlint python3 find /usr/bin/time; do
  command -v "$t" >/dev/null || { echo "run.sh: $t is missing (scripts/install-deps.sh --bench)" >&2; exit 1; }
done

bench_dir=${BENCH_DIR:-/tmp/twinscout-bench}
mkdir -p "$bench_dir"
bench_dir=$(cd "$bench_dir" && pwd)
disk_dir=${DISK_DIR:-/tmp/twinscout-disk}
runs=${RUNS:-3}
cold=${COLD:-0}
if [[ $cold == 1 ]] && ! { sync && echo 3 >/proc/sys/vm/drop_caches; } 2>/dev/null; then
  echo "run.sh: COLD=1 needs root and a writable /proc/sys/vm/drop_caches; running warm" >&2
  cold=0
fi

cold_flag=()
[[ $cold == 1 ]] && cold_flag=(--cold)

# rmlint and rdfind write files into the working directory; keep them out of the repo and corpus.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
readloop="$scratch/readloop"
cc -O2 -pthread -o "$readloop" "$here/floor/readloop.c" || { echo "run.sh: cannot build readloop (cc)" >&2; exit 1; }

# The folders a corpus scans ("roots") and the folder its groups are compared under.
roots_of() {
  case $1 in
    usr) echo /usr/share /usr/lib ;;
    disk) echo "$disk_dir/big" ;;
    *) echo "$bench_dir/$1" ;;
  esac
}

run_tool() {
  local tool=$1 res=$2 run=$3 cache=$4 cmd
  shift 4
  local roots=("$@")
  case $tool in
    twinscout) cmd=("$cli" scan --mode full --quiet --no-cache "${roots[@]}") ;;
    twinscout-rescan) cmd=(env XDG_CACHE_HOME="$cache" "$cli" scan --mode full --quiet "${roots[@]}") ;;
    twinscout-partial) cmd=("$cli" scan --mode partial --quiet --no-cache "${roots[@]}") ;;
    twinscout-folders) cmd=("$cli" scan --mode full --folders --format json --quiet --no-cache "${roots[@]}") ;;
    twinscout-plain) cmd=(env TWINSCOUT_IO=plain "$cli" scan --mode full --quiet --no-cache "${roots[@]}") ;;
    # The first scan with the digest cache on: an empty cache, filled as it goes.
    twinscout-firstcache)
      rm -rf "$scratch/first-cache" && mkdir -p "$scratch/first-cache"
      cmd=(env XDG_CACHE_HOME="$scratch/first-cache" "$cli" scan --mode full --quiet "${roots[@]}") ;;
    # The walk and the size prune alone: what a rescan pays before it looks at the cache.
    twinscout-size) cmd=("$cli" scan --mode size --quiet "${roots[@]}") ;;
    # A plain C program that walks the same way and opens, reads and closes every file.
    readloop) cmd=("$readloop" -t "$(nproc)" "${roots[@]}") ;;
    find) cmd=(find "${roots[@]}" -type f -printf '%s\n') ;;
    jdupes) cmd=(jdupes -r -q "${roots[@]}") ;;
    fdupes) cmd=(fdupes -r -q "${roots[@]}") ;;
    # Defaults already skip empty files, keep one name per inode and do not follow symlinks.
    rdfind) cmd=(rdfind -dryrun true -outputname "$res/rdfind.txt" "${roots[@]}") ;;
    # -T df: duplicate files only; -F: ignore symlinks; -L: one name per hard-linked inode.
    # --without-fiemap: virtual disks often claim to be rotational, and rmlint then
    # fsyncs and maps the extents of every file, which measures the disk, not the tool.
    rmlint) cmd=(rmlint -T df -F -L --without-fiemap -o "json:$res/rmlint.json" "${roots[@]}") ;;
  esac
  if [[ $cold == 1 ]]; then
    sync
    echo 3 >/proc/sys/vm/drop_caches
  fi
  local rc=0 wall rss
  (cd "$scratch" && /usr/bin/time -f '%e %M' -o "$res/$tool.time" "${cmd[@]}" \
    >"$res/$tool.out" 2>"$res/$tool.err") || rc=$?
  read -r wall rss < <(tail -n 1 "$res/$tool.time")
  printf '%s\t%s\t%s\t%s\t%s\n' "$tool" "$run" "$wall" "$rss" "$rc" >>"$res/timings.tsv"
  awk -v t="$tool" -v r="$run" -v w="$wall" -v m="$rss" -v rc="$rc" -v e="$res/$tool.err" 'BEGIN {
    printf "  %-18s run %s: %7.2f s %8.1f MB%s\n", t, r, w, m / 1024, rc ? "  (exit " rc ", see " e ")" : "" }'
}

status=0
for corpus in "${corpora[@]}"; do
  read -r -a roots <<<"$(roots_of "$corpus")"
  if [[ $corpus == usr ]]; then
    root=/usr
    truth=()
  else
    root=${roots[0]}
    preset=$corpus
    [[ $corpus == disk ]] && preset=big && mkdir -p "$disk_dir"
    python3 "$here/make_corpus.py" --out "$root" --preset "$preset" ${BENCH_FILES:+--files "$BENCH_FILES"}
    truth=(--truth "$root.groups")
    # The copied subtrees' files are duplicates that the planted groups do not list.
    [[ $corpus == folders ]] && truth=()
  fi
  default_tools="twinscout twinscout-plain twinscout-rescan twinscout-partial find jdupes fdupes rdfind rmlint"
  [[ $corpus == million ]] && default_tools="twinscout twinscout-plain twinscout-rescan twinscout-partial find jdupes"
  [[ $corpus == folders ]] && default_tools="twinscout twinscout-folders jdupes"
  read -r -a tools <<<"${TOOLS:-$default_tools}"

  if [[ $cold != 1 ]]; then
    echo "warming the page cache for ${roots[*]} ..."
    sync # a fresh tree still being written back would slow the first runs
    find "${roots[@]}" -type f -print0 | xargs -0 -r cat >/dev/null 2>&1 || true
  fi

  res="$bench_dir/results/$corpus"
  rm -rf "$res"
  mkdir -p "$res"
  # The rescan reads a digest cache that one untimed scan filled.
  cache="$bench_dir/cache-$corpus"
  rm -rf "$cache"
  mkdir -p "$cache"
  if [[ " ${tools[*]} " == *" twinscout-rescan "* ]]; then
    XDG_CACHE_HOME="$cache" "$cli" scan --mode full --quiet "${roots[@]}" >/dev/null 2>&1 || true
  fi
  # Interleave tools so any drift during the session hits all of them alike.
  for ((r = 1; r <= runs; r++)); do
    for tool in "${tools[@]}"; do
      run_tool "$tool" "$res" "$r" "$cache" "${roots[@]}"
    done
  done

  echo
  echo "== $corpus: ${roots[*]} (outputs in $res)"
  compare=()
  for tool in "${tools[@]}"; do
    case $tool in
      twinscout | twinscout-rescan | twinscout-plain | twinscout-firstcache) compare+=(--tool "$tool" escaped-lines "$res/$tool.out") ;;
      jdupes | fdupes) compare+=(--tool "$tool" lines "$res/$tool.out") ;;
      rdfind) compare+=(--tool rdfind rdfind "$res/rdfind.txt") ;;
      rmlint) compare+=(--tool rmlint rmlint-json "$res/rmlint.json") ;;
    esac
  done
  python3 "$here/compare_groups.py" --root "$root" "${truth[@]}" ${cold_flag[@]+"${cold_flag[@]}"} --timings "$res/timings.tsv" \
    "${compare[@]}" || status=1
  echo
done
exit $status
