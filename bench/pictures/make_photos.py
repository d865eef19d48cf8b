#!/usr/bin/python3
"""Writes COUNT photos of 12 megapixels (4000x3000 JPEG) for the picture mode's speed row.

A few hundred bases are encoded (gnome-backgrounds' wallpapers, enlarged, shifted and grained
like a camera's picture); every further photo is a base with a comment segment of its own, so
that all files differ and each must be decoded. Pictures from one base form one group.

    bench/pictures/make_photos.py FOLDER [COUNT] [BASES]
"""
import glob
import os
import random
import sys

from PIL import Image, ImageChops, ImageEnhance

WIDTH, HEIGHT = 4000, 3000


def base_pictures(count):
    sources = sorted(glob.glob("/usr/share/backgrounds/gnome/*.webp"))
    if not sources:
        sys.exit("make_photos.py: no source pictures; install gnome-backgrounds")
    rng = random.Random(1)
    loaded = [Image.open(path).convert("RGB") for path in sources]
    grain = Image.effect_noise((WIDTH, HEIGHT), 10).convert("RGB")
    for number in range(count):
        source = loaded[number % len(loaded)]
        # A different window of the source for every base, so bases are different pictures.
        w, h = source.size
        side = rng.uniform(0.35, 0.6)
        cw, ch = int(w * side), int(w * side * 3 / 4)
        x, y = rng.randint(0, w - cw), rng.randint(0, max(0, h - ch))
        picture = source.crop((x, y, x + cw, y + ch)).resize((WIDTH, HEIGHT), Image.BICUBIC)
        picture = ImageEnhance.Color(picture).enhance(rng.uniform(0.7, 1.3))
        shift = (rng.randint(0, 500), rng.randint(0, 500))
        picture = ImageChops.add(picture, ImageChops.offset(grain, *shift), scale=1.0,
                                 offset=-5)
        yield picture


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    bases = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    os.makedirs(folder, exist_ok=True)
    encoded = []
    for number, picture in enumerate(base_pictures(bases)):
        path = os.path.join(folder, "base-%04d.jpg" % number)
        picture.save(path, quality=75)
        with open(path, "rb") as f:
            encoded.append(f.read())
    written = bases
    number = 0
    while written < count:
        data = encoded[number % bases]
        comment = b"copy %d of base %d" % (number, number % bases)
        segment = b"\xff\xfe" + (len(comment) + 2).to_bytes(2, "big") + comment
        sub = os.path.join(folder, "%03d" % (written // 1000))
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, "photo-%05d.jpg" % written), "wb") as f:
            f.write(data[:2] + segment + data[2:])
        written += 1
        number += 1
    total = sum(len(d) for d in encoded) * count // bases
    print("%d photos in %s, about %.1f GB" % (count, folder, total / 1e9))


if __name__ == "__main__":
    main()
