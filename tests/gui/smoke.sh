#!/usr/bin/env bash
# Starts the desktop program on a virtual display, then starts it again: the second start must
# hand over to the first and end at once, and the first must still be running.
set -u
exe=$1
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing"; exit 77; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
  XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb
# shellcheck disable=SC2016
xvfb-run -a bash -c '
  "$0" & first=$!
  for _ in $(seq 50); do [[ -S "$XDG_RUNTIME_DIR/TSCMutex2012" ]] && break; sleep 0.1; done
  [[ -S "$XDG_RUNTIME_DIR/TSCMutex2012" ]] || { echo "the first start never listened"; kill $first; exit 1; }
  timeout 10 "$0"; second=$?
  alive=0; kill -0 $first 2>/dev/null && alive=1
  kill $first 2>/dev/null; wait $first 2>/dev/null
  [[ $second -eq 0 ]] || { echo "the second start did not end by itself ($second)"; exit 1; }
  [[ $alive -eq 1 ]] || { echo "the first start ended"; exit 1; }
' "$exe"
