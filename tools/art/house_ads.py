#!/usr/bin/python3
"""Draws the pictures of the house ads: content/HouseAds/<game>.png.

The local ad network advertises the studio's other games, all made up for
it: a pirate ship of pebbles, a bakery on a cloud and a mole with a hard hat.
Each picture is 512 x 512 in the game's cartoon style (thick dark outlines,
flat colours, one soft shade).

Usage: house_ads.py CONTENT_DIR
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import style as S  # noqa: E402
from style import shape, stroke, circle, ellipse, polygon, rounded_rect, star  # noqa: E402

SIZE = 512
SKY = S.hexcolor("#8fd3ff")
SEA = S.hexcolor("#2f7fd6")
WOOD = S.hexcolor("#a8642d")
SAIL = S.hexcolor("#fff4dc")
PEBBLE = S.hexcolor("#9aa0a8")
CLOUD = S.hexcolor("#ffffff")
CAKE = S.hexcolor("#f3b56b")
ICING = S.hexcolor("#ff8fc0")
CHERRY = S.hexcolor("#e0283c")
GRASS = S.hexcolor("#5cc152")
SOIL = S.hexcolor("#7a4a24")
MOLE = S.hexcolor("#6b5a52")
NOSE = S.hexcolor("#ff9aa8")


def canvas():
    surf = S.surface(SIZE, SIZE)
    ctx = S.context(surf)
    return surf, ctx


def backdrop(ctx, color):
    shape(ctx, rounded_rect(8, 8, SIZE - 16, SIZE - 16, 56), color, line=8, shade=False)


def pebble_pirates():
    surf, ctx = canvas()
    backdrop(ctx, SKY)
    shape(ctx, circle(410, 110, 46), S.YELLOW, shade=False)
    # The ship: a hull of wood, a mast and a sail with a pebble on it.
    shape(ctx, polygon([(92, 300), (420, 300), (372, 392), (140, 392)]), WOOD, line=8)
    stroke(ctx, lambda c: (c.move_to(120, 336), c.line_to(396, 336)), S.darker(WOOD), 6)
    shape(ctx, rounded_rect(246, 96, 18, 210, 8), S.darker(WOOD), line=6, shade=False)
    shape(ctx, polygon([(270, 110), (400, 262), (270, 262)]), SAIL, line=7)
    shape(ctx, polygon([(240, 130), (128, 262), (240, 262)]), SAIL, line=7)
    shape(ctx, ellipse(330, 214, 30, 24), PEBBLE, line=5)
    shape(ctx, polygon([(264, 72), (318, 86), (264, 100)]), S.RED, line=5, shade=False)
    # Waves over the lower hull.
    def waves(c):
        c.move_to(16, 380)
        for i in range(8):
            x = 16 + i * 60
            c.curve_to(x + 15, 350, x + 45, 350, x + 60, 380)
        c.line_to(SIZE - 16, SIZE - 16)
        c.line_to(16, SIZE - 16)
        c.close_path()
    ctx.save()
    ctx.new_path()
    rounded_rect(8, 8, SIZE - 16, SIZE - 16, 56)(ctx)
    ctx.clip()
    shape(ctx, waves, SEA, line=8, shade=False)
    for x, y, r in ((90, 440, 20), (200, 460, 14), (330, 444, 18), (430, 466, 12)):
        shape(ctx, ellipse(x, y, r * 1.3, r), PEBBLE, line=5)
    ctx.restore()
    return surf


def cloud_bakery():
    surf, ctx = canvas()
    backdrop(ctx, S.hexcolor("#c9b6ff"))
    for x, y, r in ((120, 120, 10), (400, 90, 14), (430, 210, 8), (80, 250, 9)):
        shape(ctx, star(x, y, r * 2.2, r), S.YELLOW, line=4, shade=False)
    # The cloud the bakery stands on.
    def cloud(c):
        for cx, cy, r in ((150, 380, 78), (256, 350, 100), (362, 380, 78), (256, 410, 90)):
            c.new_sub_path()
            c.arc(cx, cy, r, 0, 2 * math.pi)
    # Outlines first and the fill over them: one outline round the whole cloud.
    stroke(ctx, cloud, S.OUTLINE, 16)
    shape(ctx, cloud, CLOUD, line=0, shade=False)
    # A cupcake: its case, its icing and a cherry.
    shape(ctx, polygon([(176, 250), (336, 250), (314, 360), (198, 360)]), CAKE, line=8)
    for x in (212, 240, 268, 296):
        stroke(ctx, lambda c, x=x: (c.move_to(x, 258), c.line_to(x - 2 + (x - 256) * 0.1, 352)), S.darker(CAKE), 5)
    def icing(c):
        c.move_to(160, 256)
        c.curve_to(150, 200, 200, 170, 230, 176)
        c.curve_to(240, 130, 300, 130, 306, 176)
        c.curve_to(350, 170, 370, 220, 352, 256)
        c.close_path()
    shape(ctx, icing, ICING, line=8)
    shape(ctx, circle(268, 128, 22), CHERRY, line=6)
    stroke(ctx, lambda c: (c.move_to(270, 108), c.curve_to(276, 86, 292, 78, 304, 76)), S.OUTLINE, 6)
    return surf


def mole_mayhem():
    surf, ctx = canvas()
    backdrop(ctx, SKY)
    ctx.save()
    ctx.new_path()
    rounded_rect(8, 8, SIZE - 16, SIZE - 16, 56)(ctx)
    ctx.clip()
    shape(ctx, rounded_rect(0, 330, SIZE, 200, 0), GRASS, line=8, shade=False)
    ctx.restore()
    shape(ctx, ellipse(256, 400, 150, 44), SOIL, line=8, shade=False)
    # The mole rises out of its hole.
    def body(c):
        c.move_to(150, 400)
        c.curve_to(140, 230, 190, 170, 256, 170)
        c.curve_to(322, 170, 372, 230, 362, 400)
        c.close_path()
    shape(ctx, body, MOLE, line=8)
    shape(ctx, ellipse(256, 300, 58, 70), S.lighter(MOLE, 0.35), line=0, shade=False)
    for x in (220, 292):
        shape(ctx, circle(x, 236, 14), S.OUTLINE, line=0, shade=False)
        shape(ctx, circle(x + 4, 231, 5), S.WHITE, line=0, shade=False)
    shape(ctx, ellipse(256, 268, 22, 16), NOSE, line=5)
    stroke(ctx, lambda c: (c.move_to(236, 292), c.curve_to(246, 304, 266, 304, 276, 292)), S.OUTLINE, 5)
    for side in (-1, 1):
        for dy in (-8, 8):
            stroke(ctx, lambda c, side=side, dy=dy: (c.move_to(256 + side * 30, 272 + dy),
                                                      c.line_to(256 + side * 74, 266 + dy * 2)), S.OUTLINE, 4)
    # A yellow hard hat, a little askew.
    ctx.save()
    ctx.translate(256, 176)
    ctx.rotate(-0.12)
    shape(ctx, ellipse(0, 0, 92, 20), S.darker(S.YELLOW, 0.85), line=7, shade=False)
    def dome(c):
        c.move_to(-70, 0)
        c.curve_to(-70, -80, 70, -80, 70, 0)
        c.close_path()
    shape(ctx, dome, S.YELLOW, line=7)
    ctx.restore()
    # Paws on the rim of the hole.
    for x in (176, 336):
        shape(ctx, ellipse(x, 388, 30, 20), S.lighter(MOLE, 0.2), line=6)
    return surf


GAMES = {"pebble_pirates": pebble_pirates, "cloud_bakery": cloud_bakery, "mole_mayhem": mole_mayhem}


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder = os.path.join(argv[1], "HouseAds")
    for name, draw in GAMES.items():
        S.save_png(draw(), os.path.join(folder, f"{name}.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
