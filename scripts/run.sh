#!/usr/bin/env bash
# Installs what is missing, builds and starts the desktop program. Without a display it scans
# the home folder from the command line instead and says how to open the window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only the two programs: the test programs would double the first build.
cmake --build build -j2 --target twinscout twinscout-cli
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display here: scanning $HOME from the command line (Ctrl-C stops and shows what was found)." >&2
  # Folders that cannot be read are listed, but they do not make this a failure.
  build/bin/twinscout-cli scan --quiet-skips "$HOME" || true
  cat >&2 <<TEXT

To open the window, start it in a desktop session:  bash scripts/run.sh
or on a virtual display:                            xvfb-run -a build/bin/twinscout
More on the command line:                           build/bin/twinscout-cli scan --help
TEXT
  exit 0
fi
exec build/bin/twinscout "$@"
