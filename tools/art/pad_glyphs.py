#!/usr/bin/python3
"""Draws the game controller's button glyphs: content/UI/Pad/*.png.

The hints on screen show these while a pad is in use: the face buttons A
(green) and B (red) as round buttons, the shoulder buttons LB and RB as
bumpers, and Start as a small pill with three lines. Letters are drawn as
strokes, not with a font, so the pictures do not depend on the fonts of the
machine that draws them.

Usage: pad_glyphs.py [NAME] CONTENT_DIR
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import style as S  # noqa: E402
from style import shape, stroke, circle, rounded_rect  # noqa: E402

FACE = 96
BUMPER_W, BUMPER_H = 144, 80
START_W, START_H = 128, 72

# Letter strokes in a box of 0..1 (x right, y down), as polylines and arcs.
LETTERS = {
    "A": [("line", [(0.08, 1.0), (0.5, 0.0), (0.92, 1.0)]), ("line", [(0.25, 0.62), (0.75, 0.62)])],
    "B": [("line", [(0.12, 0.0), (0.12, 1.0)]),
          ("bump", (0.12, 0.0, 0.5, 0.46)), ("bump", (0.12, 0.46, 0.54, 1.0))],
    "L": [("line", [(0.2, 0.0), (0.2, 1.0), (0.9, 1.0)])],
    "R": [("line", [(0.12, 1.0), (0.12, 0.0)]), ("bump", (0.12, 0.0, 0.5, 0.52)),
          ("line", [(0.42, 0.52), (0.9, 1.0)])],
}


def letter_path(ch, x, y, w, h):
    def p(ctx):
        for kind, data in LETTERS[ch]:
            if kind == "line":
                ctx.move_to(x + data[0][0] * w, y + data[0][1] * h)
                for px, py in data[1:]:
                    ctx.line_to(x + px * w, y + py * h)
            else:
                # A bow to the right: from (x0, y0) out to the width, back to (x0, y1).
                x0, y0, reach, y1 = data
                top, bottom = y + y0 * h, y + y1 * h
                r = (bottom - top) / 2
                left = x + x0 * w
                straight = x + reach * w - r
                ctx.move_to(left, top)
                ctx.line_to(straight, top)
                ctx.arc(straight, top + r, r, -math.pi / 2, math.pi / 2)
                ctx.line_to(left, bottom)
    return p


def letters(ctx, text, cx, cy, height, width=None):
    """Letters side by side, centred on (cx, cy): a dark outline under white strokes."""
    w = width or height * 0.72
    gap = height * 0.16
    total = len(text) * w + (len(text) - 1) * gap
    x = cx - total / 2
    paths = []
    for ch in text:
        paths.append(letter_path(ch, x, cy - height / 2, w, height))
        x += w + gap
    for p in paths:
        stroke(ctx, p, S.OUTLINE, height * 0.34)
    for p in paths:
        stroke(ctx, p, S.WHITE, height * 0.17)


def face_button(letter, color):
    surf = S.surface(FACE, FACE)
    ctx = S.context(surf)
    c = FACE / 2
    # The button's side, then its top: a round button pressed into the pad.
    shape(ctx, circle(c, c + 4, c - 6), S.darker(color, 0.6), line=5, shade=False)
    shape(ctx, circle(c, c - 1, c - 8), color, line=5)
    shape(ctx, circle(c - 12, c - 16, 9), S.lighter(color, 0.6), line=0, shade=False, alpha=0.7)
    letters(ctx, letter, c, c - 1, FACE * 0.42)
    return surf


def bumper(text):
    surf = S.surface(BUMPER_W, BUMPER_H)
    ctx = S.context(surf)
    color = S.hexcolor("#5b6270")
    left = text[0] == "L"

    def body(dy):
        def p(ctx):
            # Rounder on the outer side, as a shoulder button sits on the pad's corner.
            x, y, w, h = 6, 8 + dy, BUMPER_W - 12, BUMPER_H - 20
            big, small = 30, 14
            ctx.new_sub_path()
            ctx.arc(x + w - (small if left else big), y + (small if left else big), small if left else big,
                    -math.pi / 2, 0)
            ctx.arc(x + w - small, y + h - small, small, 0, math.pi / 2)
            ctx.arc(x + small, y + h - small, small, math.pi / 2, math.pi)
            ctx.arc(x + (big if left else small), y + (big if left else small), big if left else small,
                    math.pi, 1.5 * math.pi)
            ctx.close_path()
        return p

    shape(ctx, body(6), S.darker(color, 0.6), line=5, shade=False)
    shape(ctx, body(0), color, line=5)
    letters(ctx, text, BUMPER_W / 2, 8 + (BUMPER_H - 20) / 2, 30, 22)
    return surf


def start_button():
    surf = S.surface(START_W, START_H)
    ctx = S.context(surf)
    color = S.hexcolor("#3a3f4b")
    h = START_H - 18
    shape(ctx, rounded_rect(6, 12, START_W - 12, h, h / 2), S.darker(color, 0.6), line=5, shade=False)
    shape(ctx, rounded_rect(6, 6, START_W - 12, h, h / 2), color, line=5)
    cx, cy = START_W / 2, 6 + h / 2
    for dy in (-11, 0, 11):
        stroke(ctx, lambda c, dy=dy: (c.move_to(cx - 20, cy + dy), c.line_to(cx + 20, cy + dy)), S.WHITE, 6)
    return surf


def main(argv):
    out = argv[-1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    folder = os.path.join(out, "UI", "Pad")
    pictures = {
        "pad_a": face_button("A", S.hexcolor("#4cbf4a")),
        "pad_b": face_button("B", S.hexcolor("#e24a4a")),
        "pad_lb": bumper("LB"),
        "pad_rb": bumper("RB"),
        "pad_start": start_button(),
    }
    for name, surf in pictures.items():
        S.save_png(surf, os.path.join(folder, f"{name}.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
