#!/usr/bin/python3
"""Draws the game's own icon: content/Icons/trapdoor_<N>.png for the desktop sizes.

A character drops through an open trapdoor, the moment every match is about: a wooden
trap frame on the blue tile of the interface's buttons, its door swung down into the
dark, a surprised face halfway in, and motion strokes above it. Each size is drawn
from the shapes, never scaled from another picture, so the outline keeps a whole
number of pixels; the smallest sizes leave out the details that would only blur.

Usage: app_icon.py CONTENT_DIR
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import style as S  # noqa: E402
from style import shape, stroke, circle, ellipse, polygon, rounded_rect  # noqa: E402

# The hicolor theme's usual sizes; the window icon is one of them.
SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
WINDOW_ICON = 128
UNIT = 512.0  # the icon is drawn on a 512-unit square, then scaled to each size

TILE = S.hexcolor("#3a8ee6")
FLOOR = S.hexcolor("#a8662e")
DOOR = S.hexcolor("#c98a4b")
HOLE = S.hexcolor("#2a1c18")
SKIN = S.SKIN["IsWhite"]
HAIR = S.HAIR["Ginger"]
SHIRT = S.hexcolor("#e24a4a")


def outline_units(size, px):
    """An outline of `px` pixels at `size`, in drawing units."""
    return px * UNIT / size


def outline_px(size):
    # Thick lines are the style; at 16 px one pixel is all a shape can spare.
    return max(1.0, round(size / 48.0 * 2) / 2)


def tile_path():
    return rounded_rect(20, 20, 472, 472, 104)


def draw_tile(ctx, line):
    shape(ctx, tile_path(), TILE, line=0)
    stroke(ctx, rounded_rect(44, 44, 424, 424, 84), S.lighter(TILE, 0.35), line * 0.5)


def hole_path():
    return polygon([(92, 292), (420, 292), (448, 446), (64, 446)])


def draw_floor(ctx, line, detailed):
    # The hall's wooden floor fills the lower part of the tile.
    ctx.save()
    ctx.new_path()
    tile_path()(ctx)
    ctx.clip()
    shape(ctx, polygon([(0, 262), (UNIT, 262), (UNIT, UNIT), (0, UNIT)]), FLOOR, line=line)
    if detailed:
        for x0, x1 in ((150, 110), (362, 402)):
            stroke(ctx, lambda c, x0=x0, x1=x1: (c.move_to(x0, 262), c.line_to(x1, 292)), S.darker(FLOOR), line * 0.5)
    ctx.restore()


def draw_trap(ctx, line, detailed):
    shape(ctx, hole_path(), HOLE, line=line, shade=False)
    if not detailed:
        return
    # The door hangs from its hinge at the far edge, down the back of the hole.
    shape(ctx, polygon([(100, 298), (412, 298), (402, 372), (110, 372)]), DOOR, line=line * 0.8)
    for x in (178, 256, 334):
        stroke(ctx, lambda c, x=x: (c.move_to(x, 302), c.line_to(x - (x - 256) * 0.03, 368)), S.darker(DOOR), line * 0.5)
    for x in (140, 372):
        shape(ctx, circle(x, 290, 10), S.GREY, line=line * 0.5, shade=False)


def draw_character(ctx, line, size):
    """The falling character; below 64 px its face is two dots, below 32 px it has no arms."""
    detailed, armed = size >= 64, size >= 32
    # Below the floor only what the open hole shows is seen: the character is halfway down.
    ctx.save()
    ctx.new_path()
    ctx.rectangle(0, 0, UNIT, 292)
    hole_path()(ctx)
    ctx.clip()
    cx, cy, r = (256.0, 236.0, 96.0) if armed else (256.0, 226.0, 136.0)
    shape(ctx, polygon([(cx - 78, 334), (cx + 78, 334), (cx + 96, 470), (cx - 96, 470)]), SHIRT, line=line)
    if armed:
        # Arms thrown up: the drop has just begun.
        for side in (-1, 1):
            arm = polygon([(cx + side * 52, 360), (cx + side * 124, 136), (cx + side * 158, 148),
                           (cx + side * 100, 372)])
            shape(ctx, arm, SHIRT, line=line)
            shape(ctx, circle(cx + side * 144, 124, 30), SKIN, line=line)
    shape(ctx, circle(cx, cy, r), SKIN, line=line)
    # A ginger tuft on top of the head.
    k = r / 96.0

    def tuft(c):
        c.move_to(cx - 62 * k, cy - 72 * k)
        c.curve_to(cx - 52 * k, cy - 132 * k, cx + 4 * k, cy - 130 * k, cx - 6 * k, cy - 100 * k)
        c.curve_to(cx + 26 * k, cy - 140 * k, cx + 84 * k, cy - 104 * k, cx + 62 * k, cy - 72 * k)
        c.curve_to(cx + 28 * k, cy - 92 * k, cx - 28 * k, cy - 92 * k, cx - 62 * k, cy - 72 * k)
        c.close_path()
    shape(ctx, tuft, HAIR, line=line)
    for side in (-1, 1):
        ex = cx + side * 36 * k
        if not detailed:
            shape(ctx, ellipse(ex, cy - 4 * k, 15 * k, 19 * k), S.OUTLINE, line=0, shade=False)
            continue
        shape(ctx, ellipse(ex, cy - 4, 26, 31), S.WHITE, line=line, shade=False)
        shape(ctx, circle(ex + side * 2, cy, 13), S.OUTLINE, line=0, shade=False)
        shape(ctx, circle(ex + side * 2 - 4, cy - 6, 4.5), S.WHITE, line=0, shade=False)
        # Brows raised high: surprised.
        stroke(ctx, lambda c, ex=ex: c.arc(ex, cy - 40, 24, math.pi * 1.2, math.pi * 1.8), S.OUTLINE, line * 0.9)
    # The round "oh" of a surprised mouth.
    shape(ctx, ellipse(cx, cy + 54 * k, 16 * k, 20 * k), S.hexcolor("#8a2a2a"),
          line=line * 0.9 if detailed else 0, shade=False)
    ctx.restore()
    # The near rim of the hole stays in front of everything that went down.
    stroke(ctx, lambda c: (c.move_to(92, 292), c.line_to(64, 446), c.line_to(448, 446), c.line_to(420, 292)),
           S.OUTLINE, line)


def draw_motion(ctx, line):
    for x, top in ((196, 58), (316, 58)):
        stroke(ctx, lambda c, x=x, top=top: (c.move_to(x, top), c.line_to(x, top + 44)), S.WHITE, line * 1.1)


def icon(size):
    surf = S.surface(size, size)
    ctx = S.context(surf)
    ctx.scale(size / UNIT, size / UNIT)
    line = outline_units(size, outline_px(size))
    detailed = size >= 48
    draw_tile(ctx, line)
    draw_floor(ctx, line, detailed)
    draw_trap(ctx, line, detailed)
    draw_character(ctx, line, size)
    if detailed:
        draw_motion(ctx, line)
    stroke(ctx, tile_path(), S.OUTLINE, line)
    return surf


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    out = os.path.join(argv[1], "Icons")
    for size in SIZES:
        S.save_png(icon(size), os.path.join(out, f"trapdoor_{size}.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
