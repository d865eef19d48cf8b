#!/usr/bin/env bash
# Installs what is missing, builds and starts the program. Until the desktop program exists
# that is the command line scanning the folders given (default: the home folder).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2
if (($# == 0)); then set -- "$HOME"; fi
exec build/src/cli/twinscout-cli scan "$@"
