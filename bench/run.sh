#!/usr/bin/env bash
# Times twinscout-cli against jdupes, fdupes, rdfind and rmlint on generated
# corpora and checks that they find the same duplicate groups.
#   bench/run.sh [big|small|both]
# Env: TWINSCOUT_CLI (default build/bin/twinscout-cli, relative to the repo),
#      BENCH_DIR (default /tmp/twinscout-bench), RUNS (default 3),
#      BENCH_FILES (file count instead of the preset's, for quick trials).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)

case "${1:-both}" in
  big | small) corpora=("$1") ;;
  both) corpora=(big small) ;;
  *) echo "usage: $0 [big|small|both]" >&2; exit 2 ;;
esac

cli=${TWINSCOUT_CLI:-build/bin/twinscout-cli}
[[ $cli == /* ]] || cli="$repo/$cli"
if [[ ! -x $cli ]]; then
  echo "run.sh: no twinscout CLI at $cli" >&2
  echo "        build it first, or point TWINSCOUT_CLI at it" >&2
  exit 1
fi
for t in jdupes fdupes rdfind rmlint python3 /usr/bin/time; do
  command -v "$t" >/dev/null || { echo "run.sh: $t is missing (scripts/install-deps.sh --bench)" >&2; exit 1; }
done

bench_dir=${BENCH_DIR:-/tmp/twinscout-bench}
mkdir -p "$bench_dir"
bench_dir=$(cd "$bench_dir" && pwd)
runs=${RUNS:-3}
tools=(twinscout jdupes fdupes rdfind rmlint)

# rmlint and rdfind write files into the working directory; keep them out of the repo and corpus.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

run_tool() {
  local tool=$1 root=$2 res=$3 run=$4 cmd
  case $tool in
    twinscout) cmd=("$cli" scan --mode full --quiet "$root") ;;
    jdupes) cmd=(jdupes -r -q "$root") ;;
    fdupes) cmd=(fdupes -r -q "$root") ;;
    # Defaults already skip empty files, keep one name per inode and do not follow symlinks.
    rdfind) cmd=(rdfind -dryrun true -outputname "$res/rdfind.txt" "$root") ;;
    # -T df: duplicate files only; -F: ignore symlinks; -L: one name per hard-linked inode.
    # --without-fiemap: virtual disks often claim to be rotational, and rmlint then
    # fsyncs and maps the extents of every file, which measures the disk, not the tool.
    rmlint) cmd=(rmlint -T df -F -L --without-fiemap -o "json:$res/rmlint.json" "$root") ;;
  esac
  local rc=0 wall rss
  (cd "$scratch" && /usr/bin/time -f '%e %M' -o "$res/$tool.time" "${cmd[@]}" \
    >"$res/$tool.out" 2>"$res/$tool.err") || rc=$?
  read -r wall rss < <(tail -n 1 "$res/$tool.time")
  printf '%s\t%s\t%s\t%s\t%s\n' "$tool" "$run" "$wall" "$rss" "$rc" >>"$res/timings.tsv"
  awk -v t="$tool" -v r="$run" -v w="$wall" -v m="$rss" -v rc="$rc" -v e="$res/$tool.err" 'BEGIN {
    printf "  %-10s run %s: %7.2f s %8.1f MB%s\n", t, r, w, m / 1024, rc ? "  (exit " rc ", see " e ")" : "" }'
}

status=0
for corpus in "${corpora[@]}"; do
  root="$bench_dir/$corpus"
  python3 "$here/make_corpus.py" --out "$root" --preset "$corpus" ${BENCH_FILES:+--files "$BENCH_FILES"}

  echo "warming the page cache for $root ..."
  sync # a fresh tree still being written back would slow the first runs
  find "$root" -type f -print0 | xargs -0 -r cat >/dev/null

  res="$bench_dir/results/$corpus"
  rm -rf "$res"
  mkdir -p "$res"
  # Interleave tools so any drift during the session hits all of them alike.
  for ((r = 1; r <= runs; r++)); do
    for tool in "${tools[@]}"; do
      run_tool "$tool" "$root" "$res" "$r"
    done
  done

  echo
  echo "== $corpus: $root (outputs in $res)"
  python3 "$here/compare_groups.py" --root "$root" --truth "$root.groups" --timings "$res/timings.tsv" \
    --tool twinscout lines "$res/twinscout.out" \
    --tool jdupes lines "$res/jdupes.out" \
    --tool fdupes lines "$res/fdupes.out" \
    --tool rdfind rdfind "$res/rdfind.txt" \
    --tool rmlint rmlint-json "$res/rmlint.json" || status=1
  echo
done
exit $status
