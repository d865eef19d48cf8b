#!/usr/bin/python3
"""Precision and recall of the picture mode on pictures that Debian packages ship.

Each source picture (gnome-backgrounds' wallpapers, see scripts/install-deps.sh) becomes an
original JPEG and its copies: resized to 50 %, recompressed at JPEG quality 60, converted to
PNG, with other EXIF tags, rotated by its EXIF orientation, and cropped by 5 %. The light and
dark versions of one wallpaper are different pictures of like composition and colour, which
must not be grouped. twinscout-cli's JSON is read at each similarity setting; a pair counts as
found when both pictures share a group.

    bench/pictures/quality.py [--cli build/bin/twinscout-cli] [--work DIR] [--sources DIR...]
"""
import argparse
import glob
import io
import itertools
import json
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

TRANSFORMS = ["resized", "q60", "png", "exif", "rotated", "crop"]
# What the normal setting must find without fail.
MUST = {"resized", "q60", "png", "exif"}
SETTINGS = ["strict", "normal", "loose"] + [str(n) for n in (2, 6, 8, 12, 14, 16, 20, 24)]
LONGEST_SIDE = 1600


def exif_bytes(make, orientation=1):
    exif = Image.Exif()
    exif[0x010F] = make  # Make
    exif[0x0132] = "2024:05:01 12:00:00"  # DateTime
    exif[0x0112] = orientation
    return exif.tobytes()


def make_fixtures(sources, out):
    """Writes the fixture tree; returns {path: original id}."""
    truth = {}
    for number, source in enumerate(sources):
        picture = Image.open(source).convert("RGB")
        scale = LONGEST_SIDE / max(picture.size)
        if scale < 1:
            picture = picture.resize(
                (round(picture.width * scale), round(picture.height * scale)), Image.LANCZOS)
        name = "%02d-%s" % (number, os.path.splitext(os.path.basename(source))[0])
        folder = os.path.join(out, name)
        os.makedirs(folder)

        def save(kind, image, suffix="jpg", **options):
            path = os.path.join(folder, "%s.%s" % (kind, suffix))
            image.save(path, **options)
            truth[path] = (name, kind)

        save("original", picture, quality=92, exif=exif_bytes("Original camera"))
        save("resized", picture.resize((picture.width // 2, picture.height // 2), Image.LANCZOS),
             quality=90)
        save("q60", picture, quality=60)
        save("png", picture, "png")
        save("exif", picture, quality=92, exif=exif_bytes("Another camera"))
        # Stored turned a quarter to the left; orientation 6 turns it back on display.
        save("rotated", picture.transpose(Image.ROTATE_90), quality=92,
             exif=exif_bytes("Original camera", 6))
        w, h = picture.size
        dx, dy = round(w * 0.025), round(h * 0.025)
        save("crop", picture.crop((dx, dy, w - dx, h - dy)), quality=92)
    return truth


def scan(cli, folder, setting):
    env = dict(os.environ)
    result = subprocess.run(
        [cli, "scan", "--mode", "similar-images", "--similarity", setting, "--format", "json",
         "--no-cache", "-q", folder], capture_output=True, text=True, env=env)
    if result.returncode not in (0, 1) or not result.stdout:
        sys.exit("quality.py: the scan failed: %s" % result.stderr)
    return json.loads(result.stdout)


def measure(truth, report):
    group_of = {}
    for number, group in enumerate(report["groups"]):
        for member in group["files"]:
            group_of[member["path"]] = number
    paths = sorted(truth)
    tp = fp = fn = 0
    for a, b in itertools.combinations(paths, 2):
        same = truth[a][0] == truth[b][0]
        found = a in group_of and group_of.get(a) == group_of.get(b)
        tp += same and found
        fp += found and not same
        fn += same and not found
    # Per kind: the copy shares the original's group.
    found_kind = {kind: 0 for kind in TRANSFORMS}
    originals = {truth[p][0]: p for p in paths if truth[p][1] == "original"}
    for path in paths:
        name, kind = truth[path]
        if kind != "original" and path in group_of and \
                group_of[path] == group_of.get(originals[name]):
            found_kind[kind] += 1
    false_groups = sum(1 for g in report["groups"]
                       if len({truth[m["path"]][0] for m in g["files"]}) > 1)
    precision = tp / (tp + fp) if tp + fp else 1.0
    recall = tp / (tp + fn) if tp + fn else 1.0
    return precision, recall, found_kind, false_groups


def main():
    parser = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--cli", default=os.path.join(here, "..", "..", "build", "bin",
                                                      "twinscout-cli"))
    parser.add_argument("--work")
    parser.add_argument("--sources", nargs="*",
                        default=sorted(glob.glob("/usr/share/backgrounds/gnome/*.webp")))
    args = parser.parse_args()
    if not args.sources:
        sys.exit("quality.py: no source pictures; install gnome-backgrounds")
    work = args.work or tempfile.mkdtemp(prefix="twinscout-pictures-")
    fixtures = os.path.join(work, "fixtures")
    shutil.rmtree(fixtures, ignore_errors=True)
    truth = make_fixtures(args.sources, fixtures)
    originals = len(args.sources)
    print("%d pictures: %d originals, each with %s" % (len(truth), originals,
                                                       ", ".join(TRANSFORMS)))
    print("%-8s %9s %7s %12s  %s" % ("setting", "precision", "recall", "false groups",
                                     "copies found per kind (of %d)" % originals))
    failed = False
    for setting in SETTINGS:
        precision, recall, kinds, false_groups = measure(truth, scan(args.cli, fixtures, setting))
        print("%-8s %9.3f %7.3f %12d  %s" % (setting, precision, recall, false_groups,
                                             " ".join("%s %d" % kv for kv in kinds.items())))
        if setting == "normal" and (false_groups or any(kinds[k] < originals for k in MUST)):
            failed = True
    if not args.work:
        shutil.rmtree(work)
    if failed:
        print("normal missed a copy it must find, or grouped different pictures")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
