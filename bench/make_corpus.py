#!/usr/bin/env python3
"""Deterministic test-tree generator for the Twinscout benchmark.

Same arguments give the same tree: names, sizes, bytes, links and mtimes.
Besides DIR it writes DIR.groups (the duplicate groups it planted, paths
relative to DIR) and DIR.stamp (the arguments); both live next to DIR so
that no tool scans them.
"""

import argparse
import bisect
import hashlib
import json
import math
import os
import random
import shutil
import sys
import time

KiB = 1 << 10
MiB = 1 << 20
POOL_SIZE = 64 * MiB
CHUNK = 4 * MiB          # files above this are stitched from several pool slices
TINY = 32                # below this, content is checked for uniqueness byte by byte
MAX_DEPTH = 8
BASE_MTIME = 1_600_000_000

# Size bands: (weight, low, high), log-uniform inside a band.
PRESETS = {
    "big": {
        "files": 50_000,
        "seed": 20240601,
        "bands": [(0.70, 100, 4 * KiB), (0.24, 4 * KiB, 16 * KiB - 1),
                  (0.05, 16 * KiB, 100 * KiB), (0.01, 100 * KiB, 5 * MiB)],
        "near_mid_range": (100 * KiB, 5 * MiB),
        "near_mid_share": 0.1,
        "dup_frac": 0.12,
        # MiB; the counts scale with --files
        "large_unique": [150, 110, 90, 70, 45, 25],
        "large_dups": [(80, 2), (50, 3), (20, 2)],
        "large_near": [("last", 64, 2), ("middle", 32, 2), ("first", 24, 2)],
    },
    "small": {
        "files": 300_000,
        "seed": 20240602,
        "bands": [(0.80, 100, 4 * KiB), (0.17, 4 * KiB, 8 * KiB),
                  (0.025, 8 * KiB, 64 * KiB), (0.0005, 100 * KiB, 1 * MiB)],
        "near_mid_range": (100 * KiB, 1 * MiB),
        "near_mid_share": 0.02,
        "dup_frac": 0.25,
        "large_unique": [],
        "large_dups": [],
        "large_near": [],
    },
    # A million small files: the walk, the size prune and opening many same-size candidates.
    "million": {
        "files": 1_000_000,
        "seed": 20240603,
        "bands": [(0.85, 100, 2 * KiB), (0.15, 2 * KiB, 8 * KiB)],
        "near_mid_range": (4 * KiB, 8 * KiB),
        "near_mid_share": 0.0,
        "dup_frac": 0.25,
        "large_unique": [],
        "large_dups": [],
        "large_near": [],
    },
}
# The million files in 100,000 folders, some subtrees copied whole or all but one file, for
# comparing folders. DIR.groups lists the planted file groups only, not the copies' files.
PRESETS["folders"] = {**PRESETS["million"], "seed": 20240604, "files_per_dir": 10,
                      "copied_trees": 400}

WORDS = """alpha amber anchor apple archive atlas autumn backup beach birch
bridge budget canyon castle cedar chapter cloud coast copper coral draft
dune ember export falcon fern festival field final forest garden glacier
granite harbor holiday invoice island journal lake lantern ledger maple
meadow memo minutes mountain notes orbit paper photo pine planet project
quartz raven receipt report river saved scan school season shared sketch
slides spring stone summer sunset thesis timber travel tundra valley
village voyage winter work""".split()
EXTS = ["txt", "jpg", "png", "pdf", "dat", "bin", "csv", "json", "log", "mp3",
        "c", "h", "md", "html", "xml", "zip", "doc", "odt", "wav", "ini"]
COMMON_NAMES = ["README.md", "index.html", "config.json", "notes.txt", "Thumbs.db",
                "data.csv", "image.jpg", "main.c", "setup.ini", "report.pdf",
                "cover.jpg", "desktop.ini", "LICENSE", "Makefile", "log.txt"]
UNICODE_FILES = ["café résumé.txt", "Ñandú año.pdf", "日本語のファイル.txt",
                 "Ελληνικά αρχεία.dat", "Größe Übersicht.csv", "музыка 🎵.mp3"]
UNICODE_DIRS = ["Données été", "写真"]


class Content:
    """Bytes described as pool slices plus XOR patches, materialised on write."""
    __slots__ = ("size", "offs", "patches", "raw")

    def __init__(self, size, offs=(), patches=(), raw=None):
        self.size = size
        self.offs = offs
        self.patches = patches
        self.raw = raw


class Place:
    __slots__ = ("content", "dir", "name", "links")

    def __init__(self, content):
        self.content = content
        self.dir = None
        self.name = None
        self.links = []          # hard-link (dir, name) pairs


class Dir:
    __slots__ = ("path", "depth", "parent", "names")

    def __init__(self, path, depth, parent):
        self.path = path
        self.depth = depth
        self.parent = parent
        self.names = set()


class Planner:
    def __init__(self, cfg, files, seed):
        self.cfg = cfg
        self.n = files
        self.scale = files / cfg["files"]
        self.rng = random.Random(seed)
        self.used_keys = set()
        self.used_raw = set()
        self.dirs = []
        self.units = []          # lists of Place that belong together
        self.groups = []         # planted duplicate groups: lists of Place
        self.symlinks = []       # (dir index, name, target rel to root, is_dir)
        self.placed = 0
        bands = cfg["bands"]
        total = sum(b[0] for b in bands)
        acc, self.band_cum = 0.0, []
        for w, _, _ in bands:
            acc += w / total
            self.band_cum.append(acc)

    def count(self, base):
        return int(round(base * self.scale))

    def per_file(self, rate, least=1):
        return max(least, int(round(rate * self.n)))

    def pick_list(self, items):
        return [items[i % len(items)] for i in range(self.count(len(items)))] if items else []

    # ---- sizes and content ------------------------------------------------

    def log_uniform(self, lo, hi):
        return int(math.exp(self.rng.uniform(math.log(lo), math.log(hi + 1)))) if hi > lo else lo

    def sample_size(self):
        i = bisect.bisect_left(self.band_cum, self.rng.random())
        _, lo, hi = self.cfg["bands"][min(i, len(self.cfg["bands"]) - 1)]
        return max(lo, min(hi, self.log_uniform(lo, hi)))

    def new_content(self, size):
        rng = self.rng
        if size < TINY:
            while True:
                raw = rng.randbytes(size)
                if raw not in self.used_raw:
                    self.used_raw.add(raw)
                    return Content(size, raw=raw)
        while True:
            if size <= CHUNK:
                offs = (rng.randrange(POOL_SIZE - size + 1),)
            else:
                offs = tuple(rng.randrange(POOL_SIZE - CHUNK + 1)
                             for _ in range((size + CHUNK - 1) // CHUNK))
            # Distinct start offsets on a random pool make accidental twins impossible.
            key = (size, offs[0])
            if key not in self.used_keys:
                self.used_keys.add(key)
                return Content(size, offs)

    # ---- tree -------------------------------------------------------------

    def fresh_name(self, d):
        rng = self.rng
        while True:
            r = rng.random()
            ext = rng.choice(EXTS)
            if r < 0.2:
                name = f"IMG_{rng.randrange(10000):04d}.jpg"
            elif r < 0.5:
                name = f"{rng.choice(WORDS)}_{rng.choice(WORDS)}.{ext}"
            elif r < 0.75:
                name = f"{rng.choice(WORDS)}-{rng.randrange(1990, 2025)}-{rng.randrange(1, 13):02d}.{ext}"
            elif r < 0.9:
                name = f"{rng.choice(WORDS)} {rng.randrange(1000)}.{ext}"
            else:
                name = f"{rng.choice(WORDS)}{rng.randrange(100000)}.{ext}"
            if name not in d.names:
                d.names.add(name)
                return name

    @staticmethod
    def claim(d, name):
        """Take name in d, adding ' (n)' before the extension if it is taken."""
        if name not in d.names:
            d.names.add(name)
            return name
        stem, ext = os.path.splitext(name)
        k = 2
        while f"{stem} ({k}){ext}" in d.names:
            k += 1
        name = f"{stem} ({k}){ext}"
        d.names.add(name)
        return name

    def make_dirs(self):
        rng = self.rng
        n_dirs = max(4, math.ceil(self.n / self.cfg.get("files_per_dir", 50)))
        self.dirs = [Dir("", 0, None)]
        top = min(8, n_dirs - 1)
        unicode_dirs = list(UNICODE_DIRS)
        for i in range(1, n_dirs):
            if i <= top:
                parent = 0
            else:
                while True:
                    parent = rng.randrange(i)
                    if self.dirs[parent].depth < MAX_DEPTH:
                        break
            p = self.dirs[parent]
            if unicode_dirs and i in (top + 1, n_dirs // 2):
                name = self.claim(p, unicode_dirs.pop(0))
            else:
                while True:
                    r = rng.random()
                    if r < 0.5:
                        name = rng.choice(WORDS)
                    elif r < 0.8:
                        name = f"{rng.choice(WORDS)}_{rng.randrange(100)}"
                    else:
                        name = str(rng.randrange(1995, 2025))
                    if name not in p.names:
                        p.names.add(name)
                        break
            self.dirs.append(Dir(os.path.join(p.path, name), p.depth + 1, parent))
        # Weighted by 10..100 so folders hold roughly that many files.
        acc, self.dir_cum = 0, []
        for i in range(n_dirs):
            acc += 3 if i == 0 else rng.randint(10, 100)
            self.dir_cum.append(acc)

    def pick_dir(self, avoid=()):
        for _ in range(50):
            i = bisect.bisect_right(self.dir_cum, self.rng.random() * self.dir_cum[-1])
            i = min(i, len(self.dirs) - 1)
            if i not in avoid:
                return i
        return i

    # ---- plan -------------------------------------------------------------

    def add_unit(self, places, distinct_dirs=True, same_dir_ok=False):
        self.units.append((places, distinct_dirs, same_dir_ok))
        self.placed += len(places)
        return places

    def dup_group(self, content, copies, forced_names=None):
        places = [Place(content) for _ in range(copies)]
        if forced_names:
            for p, nm in zip(places, forced_names):
                p.name = nm
        self.add_unit(places, same_dir_ok=self.rng.random() < 0.1)
        self.groups.append(places)
        return places

    def copies_count(self):
        return self.rng.choices((2, 3, 4, 5), weights=(50, 25, 15, 10))[0]

    def near_set(self, kind, size, members, with_twin):
        """Same size, bytes differ only at the start, middle or end."""
        rng = self.rng
        assert size >= TINY
        base = self.new_content(size)
        span = rng.randint(1, max(1, min(16, size // 8)))
        if kind == "first":
            start = 0
        elif kind == "middle":
            start = size // 2 - span // 2
        else:
            start = size - span
        positions = range(start, start + span)
        places = []
        for v in range(members):
            # Distinct XOR values keep every variant distinct from the others.
            c = base if v == 0 else Content(size, base.offs, tuple((p, v) for p in positions))
            places.append(Place(c))
        self.add_unit(places, distinct_dirs=False)
        if with_twin:
            # A real duplicate hiding among near-duplicates.
            src = rng.choice(places)
            twin = Place(src.content)
            self.add_unit([twin])
            self.groups.append([src, twin])

    def plan(self):
        rng, cfg = self.rng, self.cfg
        self.make_dirs()

        # Unicode names: one duplicate group, the rest single files.
        c = self.new_content(rng.randint(200, 9000))
        self.dup_group(c, 3, [UNICODE_FILES[0], UNICODE_FILES[0], UNICODE_FILES[1]])
        for nm in UNICODE_FILES[2:]:
            p = Place(self.new_content(rng.randint(200, 9000)))
            p.name = nm
            self.add_unit([p])

        # Large files.
        for mib in self.pick_list(cfg["large_unique"]):
            self.add_unit([Place(self.new_content(mib * MiB + rng.randrange(MiB)))])
        for mib, copies in self.pick_list(cfg["large_dups"]):
            self.dup_group(self.new_content(mib * MiB + rng.randrange(MiB)), copies)
        for kind, mib, members in self.pick_list(cfg["large_near"]):
            self.near_set(kind, mib * MiB + rng.randrange(MiB), members, False)

        # Tiny files, unique and duplicated.
        for _ in range(self.per_file(0.002, 2)):
            self.add_unit([Place(self.new_content(rng.randint(1, TINY - 1)))])
        for raw in (b"\n", b"ok\n", b"TODO\n"):
            self.used_raw.add(raw)
            self.dup_group(Content(len(raw), raw=raw), self.copies_count())

        # Empty files, a few sharing a name across folders.
        n_empty = self.per_file(0.004, 3)
        for i in range(n_empty):
            p = Place(None)
            if i % 10 == 0:
                p.name = "__init__.py"
            self.add_unit([p])

        # Near-duplicate sets: same size, differing only at the start/middle/end.
        lo_mid, hi_mid = cfg["near_mid_range"]
        for kind in ("first", "middle", "last"):
            for _ in range(self.per_file(0.0015)):
                size = self.log_uniform(lo_mid, hi_mid) if rng.random() < cfg["near_mid_share"] else max(64, self.sample_size())
                self.near_set(kind, size, rng.randint(2, 4), rng.random() < 0.25)

        # Same name, different sizes, in different folders.
        for i in range(self.per_file(0.003)):
            name = COMMON_NAMES[i % len(COMMON_NAMES)] if i < 2 * len(COMMON_NAMES) else None
            k = rng.randint(2, 5)
            sizes = set()
            while len(sizes) < k:
                sizes.add(self.sample_size())
            places = [Place(self.new_content(s)) for s in sorted(sizes)]
            nm = name or self.fresh_name(Dir("", 0, None))
            for p in places:
                p.name = nm
            self.add_unit(places)

        # Plain duplicate groups up to the wanted share of files.
        want = int(cfg["dup_frac"] * self.n)
        in_groups = sum(len(g) for g in self.groups)
        while in_groups < want:
            k = self.copies_count()
            self.dup_group(self.new_content(self.sample_size()), k)
            in_groups += k

        # Unique files fill the rest.
        while self.placed < self.n:
            self.add_unit([Place(self.new_content(self.sample_size()))])

        self.place_all()
        self.add_links()

    def place_all(self):
        rng = self.rng
        order = list(range(len(self.units)))
        rng.shuffle(order)
        for ui in order:
            places, distinct, same_dir_ok = self.units[ui]
            used = []
            for j, p in enumerate(places):
                if j == 1 and same_dir_ok:
                    di = used[0]
                elif distinct:
                    di = self.pick_dir(used)
                else:
                    di = self.pick_dir()
                used.append(di)
                d = self.dirs[di]
                p.dir = di
                if p.name is not None:
                    p.name = self.claim(d, p.name)
                elif j > 0 and places[0].content is p.content:
                    p.name = self.copy_name(d, places[0].name)
                else:
                    p.name = self.fresh_name(d)

    def copy_name(self, d, base):
        r = self.rng.random()
        stem, ext = os.path.splitext(base)
        if r < 0.55:
            return self.claim(d, base)
        if r < 0.70:
            return self.claim(d, f"{stem} - Copy{ext}")
        if r < 0.80:
            return self.claim(d, f"{stem}_backup{ext}")
        if r < 0.85:
            return self.claim(d, f"Copy of {base}")
        return self.fresh_name(d)

    def add_links(self):
        rng = self.rng
        all_places = [p for u in self.units for p in u[0] if p.content is not None]
        grouped = [p for g in self.groups for p in g]
        grouped_ids = {id(p) for p in grouped}
        singles = [p for p in all_places if id(p) not in grouped_ids]

        # Hard links: to lone files (must not be reported) and to group members.
        n_hard = self.per_file(0.003, 3)
        for i in range(n_hard):
            src = rng.choice(singles if i % 3 == 0 else grouped)
            if src.content.size == 0:
                continue
            for _ in range(2 if i % 25 == 0 else 1):
                di = src.dir if rng.random() < 0.2 else self.pick_dir()
                d = self.dirs[di]
                name = self.claim(d, src.name) if rng.random() < 0.5 and di != src.dir else self.fresh_name(d)
                src.links.append((di, name))

        # Symbolic links: to files, to folders, and one dangling.
        for i in range(self.per_file(0.002, 3)):
            src = rng.choice(grouped if i % 2 else all_places)
            di = self.pick_dir()
            target = os.path.join(self.dirs[src.dir].path, src.name)
            self.symlinks.append((di, self.fresh_name(self.dirs[di]), target, False))
        deep = [i for i, d in enumerate(self.dirs) if d.depth >= 2] or [len(self.dirs) - 1]
        for k in range(2):
            di = rng.choice(deep)
            if k == 0:
                # Points to a folder outside its own ancestry.
                target_di = self.pick_dir()
                anc, a = set(), di
                while a is not None:
                    anc.add(a)
                    a = self.dirs[a].parent
                if target_di in anc:
                    target_di = next((t for t in range(len(self.dirs)) if t not in anc), 0)
            else:
                # Points to an ancestor: a loop for anyone who follows links.
                target_di = self.dirs[self.dirs[di].parent].parent or 0
            self.symlinks.append((di, self.claim(self.dirs[di], f"link to {rng.choice(WORDS)}"),
                                  self.dirs[target_di].path, True))
        di = self.pick_dir()
        self.symlinks.append((di, self.claim(self.dirs[di], "broken link.txt"),
                              "no/such/file.txt", False))


def write_content(path, c, pool):
    with open(path, "wb") as f:
        if c is None:
            return
        if c.raw is not None:
            f.write(c.raw)
            return
        pos, left = 0, c.size
        patches = c.patches
        for off in c.offs:
            n = min(CHUNK, left)
            piece = pool[off:off + n]
            hit = [(p - pos, x) for p, x in patches if pos <= p < pos + n]
            if hit:
                buf = bytearray(piece)
                for p, x in hit:
                    buf[p] ^= x
                piece = buf
            f.write(piece)
            pos += n
            left -= n


def copy_trees(out, dirs, count, seed):
    """Copies `count` folders beside themselves: even ones whole, odd ones without their first
    file, so that the copy lies inside the original."""
    rng = random.Random(seed * 31 + 7)
    deep = [i for i, d in enumerate(dirs) if d.depth >= 3]
    chosen = sorted(rng.sample(deep, min(count, len(deep))), key=lambda i: -dirs[i].depth)
    copied = 0
    for k, i in enumerate(chosen):
        src = os.path.join(out, dirs[i].path)
        dst = src + " copy"
        if os.path.exists(dst):
            continue
        shutil.copytree(src, dst, symlinks=True)
        files = sorted(n for n in os.listdir(dst) if os.path.isfile(os.path.join(dst, n))
                       and not os.path.islink(os.path.join(dst, n)))
        if k % 2 and files:
            os.remove(os.path.join(dst, files[0]))
        for root, subdirs, names in os.walk(dst):
            for n in names:
                os.utime(os.path.join(root, n), (BASE_MTIME, BASE_MTIME), follow_symlinks=False)
            os.utime(root, (BASE_MTIME, BASE_MTIME))
        copied += 1
    return copied


def generate(out, cfg, files, seed):
    t0 = time.monotonic()
    planner = Planner(cfg, files, seed)
    planner.plan()
    pool = memoryview(random.Random(seed * 7919 + 17).randbytes(POOL_SIZE))

    dirs = planner.dirs
    for d in dirs:
        os.makedirs(os.path.join(out, d.path), exist_ok=True)

    places = [p for u in planner.units for p in u[0]]
    places.sort(key=lambda p: (p.dir, p.name))
    mtime = BASE_MTIME
    total = n_files = n_hard = 0
    for p in places:
        path = os.path.join(out, dirs[p.dir].path, p.name)
        write_content(path, p.content, pool)
        mtime += 7
        os.utime(path, (mtime, mtime))
        total += p.content.size if p.content else 0
        n_files += 1
        for di, name in p.links:
            os.link(path, os.path.join(out, dirs[di].path, name))
            n_hard += 1
    for di, name, target, _ in planner.symlinks:
        link_dir = dirs[di].path
        path = os.path.join(out, link_dir, name)
        os.symlink(os.path.relpath(target or ".", link_dir or "."), path)
        os.utime(path, (BASE_MTIME, BASE_MTIME), follow_symlinks=False)
    n_copied = copy_trees(out, dirs, cfg.get("copied_trees", 0), seed)
    # Deepest first, so writing children does not bump parents afterwards.
    for d in sorted(dirs, key=lambda d: -d.depth):
        os.utime(os.path.join(out, d.path), (BASE_MTIME, BASE_MTIME))

    dup_bytes = 0
    lines = []
    for g in sorted(planner.groups, key=lambda g: min((g_.dir, g_.name) for g_ in g)):
        paths = []
        for p in g:
            paths.append(os.path.join(dirs[p.dir].path, p.name))
            paths.extend(os.path.join(dirs[di].path, nm) for di, nm in p.links)
        dup_bytes += g[0].content.size * len(g)
        lines.extend(sorted(paths))
        lines.append("")
    stats = {
        "files": n_files, "hard_links": n_hard, "symlinks": len(planner.symlinks),
        "copied_trees": n_copied,
        "dirs": len(dirs), "bytes": total, "dup_groups": len(planner.groups),
        "files_in_dup_groups": sum(len(g) for g in planner.groups), "dup_bytes": dup_bytes,
        "seconds": round(time.monotonic() - t0, 1),
    }
    return "\n".join(lines), stats


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, help="folder to create")
    ap.add_argument("--preset", choices=sorted(PRESETS), default="big")
    ap.add_argument("--files", type=int, help="number of regular files (default from preset)")
    ap.add_argument("--seed", type=int, help="random seed (default from preset)")
    args = ap.parse_args()

    cfg = PRESETS[args.preset]
    files = args.files if args.files is not None else cfg["files"]
    seed = args.seed if args.seed is not None else cfg["seed"]
    if files < 20:
        ap.error("--files must be at least 20")

    out = os.path.abspath(args.out)
    stamp_path, groups_path, staging = out + ".stamp", out + ".groups", out + ".new"
    with open(__file__, "rb") as f:
        generator = hashlib.sha256(f.read()).hexdigest()[:16]
    want = {"preset": args.preset, "files": files, "seed": seed, "generator": generator}

    if os.path.exists(stamp_path):
        with open(stamp_path) as f:
            have = json.load(f)
        if {k: have.get(k) for k in want} == want and os.path.isdir(out):
            print(f"{out}: up to date ({args.preset}, {files} files, seed {seed})")
            return 0
        # The stamp proves we made this folder, so it is ours to replace.
        os.remove(stamp_path)
        shutil.rmtree(out, ignore_errors=True)
    elif os.path.exists(out) and (not os.path.isdir(out) or os.listdir(out)):
        sys.exit(f"{out} exists and was not made by this script; refusing to overwrite it")
    elif os.path.isdir(out):
        os.rmdir(out)

    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)
    print(f"generating {out} ({args.preset}, {files} files, seed {seed}) ...", flush=True)
    groups_text, stats = generate(staging, cfg, files, seed)
    os.rename(staging, out)
    with open(groups_path, "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write(groups_text)
    with open(stamp_path, "w") as f:
        json.dump({**want, "stats": stats}, f, indent=1)
        f.write("\n")
    print(f"  {stats['files']} files ({stats['bytes'] / 1e6:.0f} MB) in {stats['dirs']} folders, "
          f"{stats['hard_links']} hard links, {stats['symlinks']} symlinks")
    print(f"  {stats['dup_groups']} duplicate groups, {stats['files_in_dup_groups']} files, "
          f"{stats['dup_bytes'] / 1e6:.0f} MB; took {stats['seconds']} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
