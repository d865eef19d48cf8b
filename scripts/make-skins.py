#!/usr/bin/env python3
"""Draws the skin pictures of the support and newsletter windows and stores them in the skin
form: a 4-byte little-endian size, then a zlib stream of a 32-bit top-down bitmap file.

    python3 scripts/make-skins.py [OUT_DIR]   (default resources/skins)

Each picture is a strip: per scale (1.0, 1.5, 2.0, left to right, top-aligned) one frame per
state. Python's standard library only; the output is the same on every run.
"""

import math
import os
import struct
import sys
import zlib

SCALES = (1.0, 1.5, 2.0)
SAMPLES = 4  # per axis, for smooth edges


def bitmap_file(width, height, pixels):
    """A bitmap file of 32-bit B, G, R, A pixels, rows top-down (negative height)."""
    data = bytearray()
    for r, g, b, a in pixels:
        data += bytes((b, g, r, a))
    info = struct.pack("<IiiHHIIiiII", 40, width, -height, 1, 32, 0, len(data), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    return header + info + bytes(data)


def stored(stream):
    return struct.pack("<I", len(stream)) + zlib.compress(stream, 6)


def strip(width, height, states, draw):
    """Frames of `width` x `height` at each scale, `states` per scale; `draw(state, x, y, s)`
    gives the colour (r, g, b, a floats 0..1) of a point in frame units at scale s."""
    sizes = [(round(width * s), round(height * s)) for s in SCALES]
    total_w = sum(w * states for w, _ in sizes)
    total_h = max(h for _, h in sizes)
    pixels = [(0, 0, 0, 0)] * (total_w * total_h)
    left = 0
    for scale, (w, h) in zip(SCALES, sizes):
        for state in range(states):
            for py in range(h):
                for px in range(w):
                    acc = [0.0, 0.0, 0.0, 0.0]
                    for sy in range(SAMPLES):
                        for sx in range(SAMPLES):
                            # The point in design units, whatever the scale.
                            x = (px + (sx + 0.5) / SAMPLES) / scale
                            y = (py + (sy + 0.5) / SAMPLES) / scale
                            r, g, b, a = draw(state, x, y, scale)
                            acc[0] += r * a
                            acc[1] += g * a
                            acc[2] += b * a
                            acc[3] += a
                    n = SAMPLES * SAMPLES
                    alpha = acc[3] / n
                    colour = (0, 0, 0) if alpha == 0 else tuple(c / acc[3] for c in acc[:3])
                    pixels[py * total_w + left + state * w + px] = (
                        round(colour[0] * 255), round(colour[1] * 255), round(colour[2] * 255),
                        round(alpha * 255))
        left += w * states
    return total_w, total_h, pixels


def distance_to_segment(x, y, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy))


def close_button(state, x, y, scale):
    """46 x 30: normal (a light cross on nothing), hover (red), pressed (dark red)."""
    backgrounds = ((0, 0, 0, 0), (0.91, 0.07, 0.14, 1), (0.62, 0.04, 0.10, 1))
    cross = (0.96, 0.96, 0.96, 1)
    # A cross of 10 x 10 design units in the middle, lines 1 unit wide.
    half = 0.5 + 0.35 / scale
    d = min(distance_to_segment(x, y, 18, 10, 28, 20), distance_to_segment(x, y, 28, 10, 18, 20))
    if d <= half:
        return cross
    return backgrounds[state]


def logo(state, x, y, scale):
    """16 x 16: two sheets, one behind the other, on a blue rounded square."""
    def inside_rounded(x, y, x0, y0, x1, y1, r):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return math.hypot(x - cx, y - cy) <= r
    if not inside_rounded(x, y, 0.5, 0.5, 15.5, 15.5, 3):
        return (0, 0, 0, 0)
    if 6 <= x <= 12 and 5 <= y <= 13:
        return (1, 1, 1, 1)
    if 3.5 <= x <= 9.5 and 2.5 <= y <= 10.5:
        return (0.80, 0.87, 0.95, 1)
    return (0.15, 0.43, 0.75, 1)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "resources", "skins")
    os.makedirs(out, exist_ok=True)
    for name, (w, h, states, draw) in {
        "close-button.skin": (46, 30, 3, close_button),
        "logo.skin": (16, 16, 1, logo),
    }.items():
        width, height, pixels = strip(w, h, states, draw)
        with open(os.path.join(out, name), "wb") as f:
            f.write(stored(bitmap_file(width, height, pixels)))
        print(f"{name}: {width} x {height}")


if __name__ == "__main__":
    main()
