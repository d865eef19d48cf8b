#!/usr/bin/env bash
# The desktop program's start and its memory, on a virtual display unless one is set:
#   bench/window/run.sh start        time from exec to the first paint of the window, and its
#                                    resident memory two idle seconds later (RUNS times)
#   bench/window/run.sh scan FOLDER  the window scans FOLDER (twinscout --scan), the list is
#                                    scrolled to its end; the window's peak memory beside the
#                                    CLI's for the same scan
# Env: TWINSCOUT (default build/bin/twinscout), TWINSCOUT_CLI (default build/bin/twinscout-cli),
#      RUNS (default 5). Each run gets a fresh HOME, so no settings or digest cache carry over.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
gui=${TWINSCOUT:-build/bin/twinscout}
cli=${TWINSCOUT_CLI:-build/bin/twinscout-cli}
[[ $gui == /* ]] || gui="$repo/$gui"
[[ $cli == /* ]] || cli="$repo/$cli"
runs=${RUNS:-5}

if [[ -z ${DISPLAY:-} && -z ${BENCH_WINDOW_INNER:-} ]]; then
  command -v xvfb-run >/dev/null || { echo "run.sh: no DISPLAY and no xvfb-run" >&2; exit 1; }
  exec env BENCH_WINDOW_INNER=1 xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fresh_home() {
  rm -rf "$scratch/home"
  mkdir -p "$scratch/home"
  # A runtime folder of its own, so that no other copy of the program takes the start over.
  mkdir -m 700 "$scratch/home/run"
  export HOME="$scratch/home" XDG_CACHE_HOME="$scratch/home/cache" \
    XDG_CONFIG_HOME="$scratch/home/config" XDG_RUNTIME_DIR="$scratch/home/run"
}
kb_of() { awk -v k="$1:" '$1 == k { print $2 }' "$2"; }

case ${1:-start} in
start)
  printf '%-4s %10s %12s\n' run first-paint idle-rss
  for ((r = 1; r <= runs; r++)); do
    fresh_home
    begin=$(date +%s%N)
    TWINSCOUT_FIRST_PAINT=1 "$gui" >"$scratch/probe" 2>/dev/null
    painted=$(awk '$1 == "first-paint-ns" { print $2 }' "$scratch/probe")
    rss=$(awk '$1 == "VmRSS:" { print $2 }' "$scratch/probe")
    printf '%-4s %7d ms %9.1f MB\n' "$r" $(((painted - begin) / 1000000)) "$(echo "$rss / 1024" | bc -l)"
  done
  ;;
scan)
  folder=${2:?scan needs a folder}
  fresh_home
  /usr/bin/time -f '%e %M' -o "$scratch/cli.time" "$cli" scan --mode full --quiet --no-cache \
    "$folder" >/dev/null
  read -r cli_wall cli_kb <"$scratch/cli.time"

  fresh_home
  # The CLI's full-content mode without the digest cache in the window too.
  mkdir -p "$XDG_CONFIG_HOME/Twinscout"
  printf '[General]\nDigestCache=0\n[AdvSettings]\nCompareMode=2\n' \
    >"$XDG_CONFIG_HOME/Twinscout/Config.ini"
  begin=$(date +%s.%N)
  "$gui" --scan "$folder" >/dev/null 2>&1 &
  pid=$!
  # Done when the process has used no processor time for three seconds after it began.
  ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
  last=$(ticks) idle=0 busy=0
  while ((idle < 6)); do
    kill -0 "$pid" 2>/dev/null || { echo "run.sh: the window ended before its scan did" >&2; exit 1; }
    sleep 0.5
    now=$(ticks)
    if ((now == last)); then ((busy)) && idle=$((idle + 1)); else busy=1 idle=0; fi
    last=$now
  done
  done_at=$(date +%s.%N)
  cp "/proc/$pid/status" "$scratch/after-scan"
  # The list to its end and back, a page at a time part of the way.
  window=$(xdotool search --pid "$pid" --onlyvisible | tail -1)
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key --window "$window" ctrl+End
  for _ in $(seq 20); do xdotool key --window "$window" Prior; done
  xdotool key --window "$window" ctrl+Home
  sleep 1
  kill -0 "$pid" || { echo "run.sh: the window ended during the scroll" >&2; exit 1; }
  [[ -n ${SHOT:-} ]] && import -window root "$SHOT"
  cp "/proc/$pid/status" "$scratch/after-scroll"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  gui_kb=$(kb_of VmHWM "$scratch/after-scroll")
  printf 'cli:    %6.2f s  peak %7.1f MB\n' "$cli_wall" "$(echo "$cli_kb / 1024" | bc -l)"
  printf 'window: %6.2f s  peak %7.1f MB (%.2fx the CLI), after the scroll %7.1f MB\n' \
    "$(echo "$done_at - $begin - 3" | bc -l)" "$(echo "$gui_kb / 1024" | bc -l)" \
    "$(echo "$gui_kb / $cli_kb" | bc -l)" "$(echo "$(kb_of VmRSS "$scratch/after-scroll") / 1024" | bc -l)"
  ;;
*)
  echo "usage: $0 start | scan FOLDER" >&2
  exit 2
  ;;
esac
