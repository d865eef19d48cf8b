#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the benchmark need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools
  libzip-dev zipcmp zipmerge ziptool  # libzip's CMake config names its tools
  zlib1g-dev
  libxlsxwriter-dev                  # the xlsx export
  libsqlite3-dev                     # the digest cache kept between runs
  liburing-dev                       # reading many candidates per system call
  qt6-pdf-dev qt6-image-formats-plugins      # the preview pane: PDF pages, WebP, TIFF and more
  libffmpegthumbnailer-dev libavformat-dev   # the preview pane: video frames, audio tags
  libavcodec-dev                     # the tests write their video fixtures with it
  libgl-dev
  qt6-webengine-dev qt6-webchannel-dev libqt6webenginecore6-bin  # the news and support windows' web pages
  qt6-qpa-plugins fonts-dejavu-core  # the desktop program on X11/Wayland, and a font for offscreen tests
  xvfb xauth                         # the program's smoke run without a display
  librsvg2-bin file                  # the package: icons rendered from the drawing, CPack's file test
  desktop-file-utils appstream       # the package: validators of the desktop entry and metainfo
  mandoc man-db                      # the manual pages' checks
  zsh fish                           # the shell completions' syntax checks
  btrfs-progs xfsprogs               # the link tests' btrfs and xfs images (reflinks)
  python3
)
# The picture mode's quality and speed rows make their pictures from gnome-backgrounds with PIL.
bench_packages=(jdupes fdupes rdfind rmlint hyperfine time gnome-backgrounds python3-pil bc)
want=("${packages[@]}")
if [[ "${1:-}" == "--bench" ]]; then want+=("${bench_packages[@]}"); fi
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
