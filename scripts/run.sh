#!/usr/bin/env bash
# Installs what is missing, builds and starts the desktop program. Without a display it says
# how to use the command line or a virtual display instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  cat >&2 <<TEXT
No display here, so the desktop program cannot open its window. Either
  scan from the command line:   build/bin/twinscout-cli scan ~/Pictures
  or use a virtual display:     xvfb-run -a build/bin/twinscout
TEXT
  exit 1
fi
exec build/bin/twinscout "$@"
