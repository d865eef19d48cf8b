#!/usr/bin/env python3
"""Compare duplicate groups found by twinscout and its peers; print the timing table.

Every tool's output is reduced to a set of groups (frozensets of paths
relative to the root) by the same rules, so that differences in how tools
treat hard links and empty files do not count as disagreements:
  - empty files are dropped;
  - every path is replaced by the first (in sorted order) of all names of
    its inode under the root, so a file reached by several hard links counts
    once whichever name a tool chose to print;
  - groups left with fewer than two members are dropped.
Exit status: 1 if twinscout's groups differ from jdupes' or from its own other runs
(twinscout-plain, twinscout-rescan), 2 on missing input.
"""

import argparse
import json
import os
import stat
import statistics
import sys
from collections import defaultdict

REFERENCE = "jdupes"
SUBJECT = "twinscout"


def read_lines_format(path, root, decode=lambda raw: raw):
    """Paths one per line, groups separated by blank lines (fdupes style)."""
    with open(path, "rb") as f:
        data = f.read()
    groups, cur, stray = [], [], 0
    for raw in data.split(b"\n"):
        line = os.fsdecode(decode(raw))
        if not line:
            if cur:
                groups.append(cur)
                cur = []
        elif line.startswith(root + "/") or line == root:
            cur.append(line)
        else:
            stray += 1
    if cur:
        groups.append(cur)
    return groups, stray


def unescape(raw):
    r"""Undoes the CLI's `ls --quoting-style=escape` names: \\, \ (space), \n, \t, \NNN octal."""
    out, i = bytearray(), 0
    simple = {ord("\\"): b"\\", ord(" "): b" ", ord("n"): b"\n", ord("t"): b"\t"}
    while i < len(raw):
        c = raw[i]
        if c == ord("\\") and i + 1 < len(raw):
            nxt = raw[i + 1]
            if nxt in simple:
                out += simple[nxt]
                i += 2
                continue
            digits = raw[i + 1:i + 4]
            if len(digits) == 3 and all(ord("0") <= d <= ord("7") for d in digits):
                out.append(int(digits, 8))
                i += 4
                continue
        out.append(c)
        i += 1
    return bytes(out)


def read_escaped_lines(path, root):
    """twinscout's text output: the lines format with escaped names."""
    groups, stray = read_lines_format(path, root, decode=unescape)
    return groups, stray


def read_rdfind(path, root):
    """rdfind results.txt: '# comments', then 'duptype id depth size dev inode prio name'."""
    by_id = defaultdict(list)
    stray = 0
    with open(path, "rb") as f:
        for raw in f.read().split(b"\n"):
            if not raw or raw.startswith(b"#"):
                continue
            fields = raw.split(b" ", 7)
            if len(fields) != 8:
                stray += 1
                continue
            by_id[abs(int(fields[1]))].append(os.fsdecode(fields[7]))
    return list(by_id.values()), stray


def read_rmlint_json(path, root):
    with open(path, "rb") as f:
        items = json.loads(f.read().decode("utf-8", "surrogateescape"))
    by_sum = defaultdict(list)
    stray = 0
    for it in items:
        if it.get("type") == "duplicate_file":
            by_sum[(it["size"], it["checksum"])].append(it["path"])
        elif "type" in it:
            stray += 1
    return list(by_sum.values()), stray


READERS = {"lines": read_lines_format, "escaped-lines": read_escaped_lines, "rdfind": read_rdfind, "rmlint-json": read_rmlint_json}


def scan_root(root):
    """Map every regular file (not reached through a symlink) to (size, canonical name)."""
    files, first_name = {}, {}
    for dirpath, dirnames, filenames in os.walk(root):
        for name in filenames:
            full = os.path.join(dirpath, name)
            st = os.lstat(full)
            if not stat.S_ISREG(st.st_mode):
                continue
            rel = os.path.relpath(full, root)
            key = (st.st_dev, st.st_ino)
            files[rel] = (st.st_size, key)
            if key not in first_name or rel < first_name[key]:
                first_name[key] = rel
    return {rel: (size, first_name[key]) for rel, (size, key) in files.items()}


def normalise(groups, root, files):
    out, unknown, repeated = set(), [], 0
    seen = set()
    for g in groups:
        members = set()
        for p in g:
            rel = os.path.relpath(os.path.normpath(os.path.join(root, p)), root)
            info = files.get(rel)
            if info is None:
                # Not a regular file on a symlink-free walk: keep it so it shows up.
                unknown.append(rel)
                members.add("<not a plain file> " + rel)
                continue
            size, canon = info
            if size == 0:
                continue
            members.add(canon)
        repeated += len(members & seen)
        seen |= members
        if len(members) >= 2:
            out.add(frozenset(members))
    return out, unknown, repeated


def describe(g, limit=4):
    names = sorted(g)
    shown = ", ".join(names[:limit])
    return f"[{len(names)}] {shown}" + (", ..." if len(names) > limit else "")


def compare(name_a, a, name_b, b, examples):
    only_a, only_b = a - b, b - a
    if not only_a and not only_b:
        print(f"  {name_a} == {name_b}: same {len(a)} groups")
        return True
    print(f"  {name_a} != {name_b}: {len(only_a)} groups only in {name_a}, {len(only_b)} only in {name_b}")
    # Pair each differing group with the other side's group sharing most files.
    index_b = {}
    for g in only_b:
        for p in g:
            index_b[p] = g
    shown = set()
    for g in sorted(only_a, key=sorted)[:examples]:
        near = {index_b[p] for p in g if p in index_b}
        print(f"    {name_a}: {describe(g)}")
        for h in sorted(near, key=sorted):
            print(f"    {name_b}: {describe(h)}")
        if not near:
            print(f"    {name_b}: (no differing group holds these files)")
        shown |= near
    for h in sorted(only_b - shown, key=sorted)[:examples]:
        print(f"    only {name_b}: {describe(h)}")
    return False


def load_timings(path):
    runs = defaultdict(list)
    with open(path) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 5:
                continue
            tool, _run, wall, rss_kb, rc = fields
            runs[tool].append((float(wall), int(rss_kb), int(rc)))
    return runs


def fmt_ratio(x, best):
    return f"{x / best:.2f}x" if best and x is not None else "-"


def main():
    ap = argparse.ArgumentParser(description="Normalise and compare duplicate groups of several tools.")
    ap.add_argument("--root", required=True, help="the scanned folder (absolute, as passed to the tools)")
    ap.add_argument("--tool", nargs=3, action="append", default=[], metavar=("NAME", "FORMAT", "FILE"),
                    help=f"a tool's output; FORMAT is one of {', '.join(READERS)}")
    ap.add_argument("--truth", help="groups planted by make_corpus.py (paths relative to root)")
    ap.add_argument("--timings", help="TSV lines: tool, run, wall seconds, peak RSS KiB, exit code")
    ap.add_argument("--examples", type=int, default=3)
    ap.add_argument("--cold", action="store_true", help="the page cache was dropped before every run")
    args = ap.parse_args()

    root = os.path.abspath(args.root).rstrip("/") or "/"
    files = scan_root(root)
    results, raw_counts = {}, {}
    for name, fmt, path in args.tool:
        if fmt not in READERS:
            ap.error(f"unknown format {fmt}")
        if not os.path.exists(path):
            print(f"{name}: no output file {path}", file=sys.stderr)
            continue
        groups, stray = READERS[fmt](path, root)
        norm, unknown, repeated = normalise(groups, root, files)
        results[name] = norm
        raw_counts[name] = (len(groups), sum(len(g) for g in groups))
        if stray:
            print(f"note: {name}: ignored {stray} lines/items that are not duplicate paths")
        if unknown:
            print(f"note: {name}: {len(unknown)} paths are not plain files (symlinks followed?), "
                  f"e.g. {unknown[0]}")
        if repeated:
            print(f"note: {name}: {repeated} files appear in more than one group")
    if args.truth:
        truth_groups = []
        cur = []
        with open(args.truth, "rb") as f:
            for raw in f.read().split(b"\n"):
                if raw:
                    cur.append(os.fsdecode(raw))
                elif cur:
                    truth_groups.append(cur)
                    cur = []
        if cur:
            truth_groups.append(cur)
        results["planted"], _, _ = normalise(truth_groups, root, files)

    if args.timings:
        runs = load_timings(args.timings)
        rows = {}
        for tool, rs in runs.items():
            ok = [r for r in rs if r[2] == 0]
            wall = statistics.median(r[0] for r in ok) if ok else None
            rss = max(r[1] for r in ok) / 1024 if ok else None
            rows[tool] = (wall, rss, len(ok), len(rs))
        # Our other rows (rescan, partial) and the plain walk are not peers.
        peers = [t for t in rows if not t.startswith(SUBJECT) and t not in ("find", "readloop")
                 and rows[t][0] is not None]
        best_wall = min((rows[t][0] for t in peers), default=None)
        best_rss = min((rows[t][1] for t in peers), default=None)
        n_runs = max((len(rs) for rs in runs.values()), default=0)
        print(f"\nwall = median of {n_runs} runs ({'cold' if args.cold else 'warm'} cache); peak MB = largest max RSS of those runs;"
              f"\nratios are against the fastest / leanest peer; groups and files as each tool printed them")
        head = f"{'tool':<18} {'wall s':>8} {'peak MB':>8} {'wall/best':>9} {'mem/best':>9} {'groups':>7} {'files':>7} {'norm grp':>8}"
        print(head)
        print("-" * len(head))
        for tool in [SUBJECT] + sorted(t for t in rows if t != SUBJECT):
            if tool not in rows:
                continue
            wall, rss, ok, total = rows[tool]
            g, n = raw_counts.get(tool, ("-", "-"))
            ng = len(results[tool]) if tool in results else "-"
            if wall is None:
                print(f"{tool:<18} {'failed':>8} {'':>8} {'':>9} {'':>9} {g:>7} {n:>7} {ng:>8}")
                continue
            fail = f"  ({total - ok} failed runs)" if ok < total else ""
            print(f"{tool:<18} {wall:>8.2f} {rss:>8.1f} {fmt_ratio(wall, best_wall):>9} "
                  f"{fmt_ratio(rss, best_rss):>9} {g:>7} {n:>7} {ng:>8}{fail}")
        if "planted" in results:
            print(f"{'(planted)':<18} {'':>8} {'':>8} {'':>9} {'':>9} {'':>7} {'':>7} {len(results['planted']):>8}")
        # The goals are ratios to one named tool.
        for ours, other in ((SUBJECT, REFERENCE), (SUBJECT + "-plain", REFERENCE),
                            (SUBJECT + "-rescan", REFERENCE), (SUBJECT + "-partial", "find"),
                            (SUBJECT + "-firstcache", REFERENCE), (SUBJECT + "-size", "find"),
                            (SUBJECT + "-partial", "readloop"), ("readloop", "find"),
                            (SUBJECT + "-folders", SUBJECT)):
            if rows.get(ours, (None,))[0] and rows.get(other, (None,))[0]:
                print(f"{ours} / {other}: time {rows[ours][0] / rows[other][0]:.2f}x, "
                      f"memory {rows[ours][1] / rows[other][1]:.2f}x")

    print("\nnormalised groups (empty files dropped, hard links counted once):")
    if SUBJECT not in results:
        print(f"  no {SUBJECT} output to compare")
        return 2
    agree = {}
    for other in sorted(t for t in results if t != SUBJECT):
        agree[other] = compare(SUBJECT, results[SUBJECT], other, results[other], args.examples)
    if REFERENCE not in agree:
        print(f"  no {REFERENCE} output to compare against")
        return 2
    if not agree[REFERENCE]:
        print(f"FAIL: {SUBJECT} disagrees with {REFERENCE}")
        return 1
    # Its other ways of reading must find what it found.
    for other in sorted(t for t in agree if t.startswith(SUBJECT + "-") and not agree[t]):
        print(f"FAIL: {SUBJECT} disagrees with {other}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
