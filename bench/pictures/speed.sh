#!/usr/bin/env bash
# The picture mode's speed: 10,000 photos of 12 megapixels, first scan (empty digest cache) and
# rescan (every fingerprint from the cache). The photos are made by make_photos.py and removed
# afterwards unless KEEP=1.
# Env: TWINSCOUT_CLI, PICTURE_DIR (default /tmp/twinscout-pictures), PICTURE_COUNT (10000),
#      PICTURE_BASES (150), KEEP=1.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
cli=${TWINSCOUT_CLI:-build/bin/twinscout-cli}
[[ $cli == /* ]] || cli="$repo/$cli"
dir=${PICTURE_DIR:-/tmp/twinscout-pictures}
count=${PICTURE_COUNT:-10000}
bases=${PICTURE_BASES:-150}
photos=$dir/photos
if [[ ! -d $photos ]]; then
  /usr/bin/python3 "$here/make_photos.py" "$photos" "$count" "$bases"
fi
cache=$(mktemp -d)
trap 'rm -rf "$cache"; [[ ${KEEP:-0} == 1 ]] || rm -rf "$dir"' EXIT
files=$(find "$photos" -type f | wc -l)
bytes=$(du -sb "$photos" | cut -f1)
printf 'pictures: %d files, %.1f GB\n' "$files" "$(echo "$bytes / 1000000000" | bc -l)"
run() {
  local label=$1
  local out
  out=$(mktemp)
  /usr/bin/time -f '%e %M' -o "$out.time" env XDG_CACHE_HOME="$cache" \
    "$cli" scan --mode similar-images -q --format json -o "$out" "$photos" || true
  read -r seconds kb < "$out.time"
  /usr/bin/python3 - "$out" "$label" "$seconds" "$kb" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))
stats = report["stats"]
print("%-10s %8.1f s %7.0f MB peak  %d groups, %d decoded (%d from the cache), %d undecodable"
      % (sys.argv[2], float(sys.argv[3]), int(sys.argv[4]) / 1024, stats["groups"],
         stats["pictures_decoded"], stats["pictures_from_cache"],
         stats["pictures_undecodable"]))
PY
  rm -f "$out" "$out.time"
}
sync
run "first scan"
run "rescan"
