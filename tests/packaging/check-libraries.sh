#!/usr/bin/env bash
# What the programs load at start, where a library only a few commands or windows need would
# cost every run its memory and start time:
#   check-libraries.sh cli CLI       a scan maps no network or TLS library, no archive or
#                                    workbook library, and no Qt Gui (only pictures need it)
#   check-libraries.sh window GUI    the window links no web engine, no media or archive library,
#                                    and exports its symbols to the libraries it loads
set -euo pipefail
mode=$1 program=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

case $mode in
cli)
    tree=$(mktemp -d)
    trap 'rm -rf "$tree"' EXIT
    mkdir -p "$tree/a" "$tree/b" "$tree/home"
    printf 'same content\n' >"$tree/a/one"
    printf 'same content\n' >"$tree/b/one"
    # Every library the run maps, from the dynamic loader itself: linked or opened later.
    loaded=$(HOME="$tree/home" XDG_CACHE_HOME="$tree/home" LD_DEBUG=files \
        "$program" scan --mode full --format csv "$tree/a" "$tree/b" 2>&1 >/dev/null |
        sed -n 's/.*file=\([^ ]*\) .*/\1/p' | sort -u)
    # Without the loader's report the check below would pass for nothing.
    grep -q 'libQt6Core' <<<"$loaded" || { echo "no LD_DEBUG report from $program"; exit 1; }
    for library in libQt6Network libQt6Gui libssl libcrypto libgnutls libzip libxlsxwriter; do
        if grep -q "^$library" <<<"$loaded"; then
            fail "a scan loads $(grep "^$library" <<<"$loaded" | head -1)"
        fi
    done
    ;;
window)
    linked=$(ldd "$program")
    grep -q 'libQt6Widgets' <<<"$linked" || { echo "no ldd report for $program"; exit 1; }
    for library in libQt6WebEngine libQt6Quick libavformat libavcodec libffmpegthumbnailer \
        libzip libxlsxwriter; do
        if grep -q "$library" <<<"$linked"; then
            fail "the window links $(grep -o "$library[^ ]*" <<<"$linked" | head -1)"
        fi
    done
    # libtwinscout-web.so meets the program's language table, settings and types only through
    # the program's exported symbols; without them it would use copies of its own.
    exported=$(nm -D --defined-only "$program")
    grep -q ' _Z14LanguageTablesv$' <<<"$exported" ||
        fail "the window exports no symbols for libtwinscout-web.so"
    ;;
*)
    echo "usage: $0 cli|window PROGRAM" >&2
    exit 2
    ;;
esac
[[ $failures -eq 0 ]] || exit 1
echo "ok"
