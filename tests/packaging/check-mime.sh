#!/bin/bash
# The MIME type of saved results: the database the desktop builds from it maps *.tsresult to it.
set -eu
xml=$1
command -v update-mime-database >/dev/null || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/packages"
cp "$xml" "$work/packages/"
update-mime-database "$work"
grep -q '^50:application/x-twinscout-result:\*\.tsresult$' "$work/globs2"
echo "ok: *.tsresult is application/x-twinscout-result"
