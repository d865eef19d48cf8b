#!/usr/bin/env bash
# The Debian package's round trip: build it, install it with apt-get, run both programs from
# /usr/bin, remove and purge it, and check that none of its files is left.
#   bash scripts/package-roundtrip.sh [BUILD_DIR]   (default build-deb; an existing build folder
#                                                    is reused, so CI packs what it just built)
# Needs root or sudo. A twinscout package installed beforehand is left alone: nothing is done.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
# Quiet unless it fails; waits for another apt or dpkg run to end.
quiet() { "$@" >"$log" 2>&1 || { cat "$log"; return 1; }; }
apt_get() {
    quiet env DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -y -q \
        -o DPkg::Lock::Timeout=120 "$@"
}
started=$SECONDS
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# dpkg still holds the package, installed or as configuration files.
known() {
    dpkg-query -W -f='${Status}\n' twinscout 2>/dev/null |
        grep -qE ' (installed|config-files|unpacked|half-installed|half-configured)$'
}

if known; then
    echo "package round trip skipped: twinscout is installed here, and the round trip would remove it"
    exit 0
fi
work=$(mktemp -d)
log=$work/log
# Whatever happens, the system is left without the package.
trap 'if known; then apt_get purge twinscout; fi; rm -rf "$work"' EXIT
bash scripts/install-deps.sh
if [[ ! -f $build/CMakeCache.txt ]]; then
    quiet cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
fi
# What the package holds; the "package" target would build the tests and benchmarks as well.
quiet nice -n 19 cmake --build "$build" ${JOBS:+-j"$JOBS"} \
    --target twinscout twinscout-cli twinscout-man twinscout-icons
rm -f "$build"/twinscout_*.deb
(cd "$build" && quiet cpack -G DEB)
deb=$(realpath "$build"/twinscout_*.deb)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
echo "package: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB)"
echo "depends: $(dpkg-deb -f "$deb" Depends)"

apt_get install "$deb"
dpkg -L twinscout | sort >"$work/files"
echo "installed: $(grep -c . "$work/files") paths"

for path in /usr/bin/twinscout /usr/bin/twinscout-cli \
    /usr/share/twinscout/Languages/English.ini /usr/share/twinscout/Languages/German.ini \
    /usr/share/twinscout/filters.json \
    /usr/share/applications/io.github.twinscout.Twinscout.desktop \
    /usr/share/metainfo/io.github.twinscout.Twinscout.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/twinscout.svg \
    /usr/share/man/man1/twinscout.1.gz /usr/share/man/man1/twinscout-cli.1.gz \
    /usr/share/bash-completion/completions/twinscout-cli \
    /usr/share/bash-completion/completions/twinscout \
    /usr/share/zsh/vendor-completions/_twinscout-cli \
    /usr/share/fish/vendor_completions.d/twinscout-cli.fish \
    /usr/share/fish/vendor_completions.d/twinscout.fish \
    /usr/share/doc/twinscout/copyright; do
    [[ -f $path ]] || fail "missing $path"
done
for size in 16 22 24 32 48 64 128 256 512; do
    [[ -f /usr/share/icons/hicolor/${size}x${size}/apps/twinscout.png ]] || fail "no ${size}px icon"
done
[[ $(/usr/bin/twinscout-cli --version) == "twinscout-cli $version" ]] || fail "twinscout-cli --version"
[[ $(/usr/bin/twinscout --version) == "twinscout $version" ]] || fail "twinscout --version"
[[ $(man -w twinscout-cli 2>/dev/null) == /usr/share/man/man1/twinscout-cli.1.gz ]] ||
    fail "man cannot find twinscout-cli(1)"

# Copies of programs from /usr/bin, one of them twice; settings and cache stay in the tree.
mkdir -p "$work/tree/a" "$work/tree/b/c" "$work/home"
cp /usr/bin/ls /usr/bin/cat "$work/tree/a/"
cp /usr/bin/ls "$work/tree/b/ls-copy"
cp /usr/bin/cat "$work/tree/b/c/cat"
cp /usr/bin/cat "$work/tree/b/c/cat-again"
cp /usr/bin/env "$work/tree/b/"
scan() {
    HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache \
        /usr/bin/twinscout-cli "$@"
}
json=$(scan scan --format json "$work/tree" 2>"$work/err") || fail "scan failed: $(cat "$work/err")"
grep -q '"groups":2,"duplicates":3,' <<<"$json" || fail "scan found other groups: $json"
# The language files are found beside the program's share folder.
scan --lang German scan "$work/tree" 2>&1 >/dev/null | grep -q "2 Gruppen" ||
    fail "no German summary: the languages in /usr/share/twinscout were not found"
echo "scan of $work/tree: $(tail -2 "$work/err" | tr '\n' ' ')"

apt_get remove twinscout
# Without configuration files the removal has forgotten it already.
if known; then apt_get purge twinscout; fi
known && fail "dpkg still holds twinscout"
left=0
while read -r path; do
    [[ -e $path || -L $path ]] || continue
    # A folder other packages share stays, and so does one holding files of others.
    if [[ -d $path && ! -L $path ]] && { dpkg -S "$path" >/dev/null 2>&1 || [[ -n $(ls -A "$path") ]]; }; then
        continue
    fi
    fail "left behind: $path"
    left=$((left + 1))
done <"$work/files"
echo "removed: $(grep -c . "$work/files") paths checked, $left left behind"

if ((failures)); then
    echo "package round trip: $failures failure(s) in $((SECONDS - started)) s"
    exit 1
fi
echo "package round trip: passed in $((SECONDS - started)) s"
