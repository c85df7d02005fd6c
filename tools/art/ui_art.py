#!/usr/bin/python3
"""Draws the interface pictures: content/UI/*.png (+ nine-slice sidecars).

A stretchable picture (frame, button, panel, ribbon, gauge, bubble) gets
<name>.sprite.json with the border that must not stretch, so corners and
the darker bottom edge of a button keep their shape at any size.

Usage: ui_art.py CONTENT_DIR
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import style as S  # noqa: E402
from style import shape, stroke, circle, ellipse, polygon, rounded_rect, star  # noqa: E402

CARD_W, CARD_H = 320, 400
FRAME_KINDS = {
    "normal": (S.hexcolor("#4d8ee0"), None),
    "special": (S.hexcolor("#9a4fd6"), "gems"),
    "daily": (S.hexcolor("#2fb37a"), "suns"),
    "tournament": (S.hexcolor("#f0b323"), "stars"),
}
BUTTONS = {"green": S.hexcolor("#4cbf4a"), "blue": S.hexcolor("#3a8ee6"),
           "red": S.hexcolor("#e24a4a"), "yellow": S.hexcolor("#f6c12b")}
ICON = 128


def sprite_json(path, left, top, right, bottom):
    with open(path, "w", encoding="utf-8") as f:
        json.dump({"border": {"left": left, "top": top, "right": right, "bottom": bottom},
                   "pivot": {"x": 0.5, "y": 0.5}, "pixelsPerUnit": 100}, f, indent=2)
        f.write("\n")


class Writer:
    def __init__(self, out_dir):
        self.dir = os.path.join(out_dir, "UI")

    def png(self, name, surf, border=None):
        S.save_png(surf, os.path.join(self.dir, f"{name}.png"))
        if border:
            sprite_json(os.path.join(self.dir, f"{name}.sprite.json"), *border)


def canvas(w, h):
    surf = S.surface(w, h)
    return surf, S.context(surf)


# ---------------------------------------------------------------- cards

def card_back():
    surf, ctx = canvas(CARD_W, CARD_H)
    shape(ctx, rounded_rect(6, 6, CARD_W - 12, CARD_H - 12, 28), S.hexcolor("#2f5fb3"), line=8, shade=False)
    ctx.save()
    rounded_rect(20, 20, CARD_W - 40, CARD_H - 40, 18)(ctx)
    ctx.clip()
    for i in range(-10, 20):
        stroke(ctx, lambda c, i=i: (c.move_to(i * 30, 0), c.line_to(i * 30 + 400, 400)),
               S.hexcolor("#3b6fc6"), 10)
    ctx.restore()
    stroke(ctx, rounded_rect(20, 20, CARD_W - 40, CARD_H - 40, 18), S.GOLD, 6)
    # A big question mark made of shapes (no font), the mystery of the hidden face.
    cx, cy = CARD_W / 2, CARD_H / 2
    shape(ctx, circle(cx, cy, 80), S.hexcolor("#f6c12b"), line=7)
    stroke(ctx, lambda c: (c.arc(cx, cy - 20, 30, math.pi * 1.05, math.pi * 2.25),
                           c.line_to(cx, cy + 22)), S.OUTLINE, 22)
    stroke(ctx, lambda c: (c.arc(cx, cy - 20, 30, math.pi * 1.05, math.pi * 2.25),
                           c.line_to(cx, cy + 22)), S.WHITE, 11)
    shape(ctx, circle(cx, cy + 48, 10), S.WHITE, line=5)
    return surf


def card_frame(kind):
    color, ornament = FRAME_KINDS[kind]
    surf, ctx = canvas(CARD_W, CARD_H)

    def ring(c):
        rounded_rect(4, 4, CARD_W - 8, CARD_H - 8, 30)(c)
        rounded_rect(24, 24, CARD_W - 48, CARD_H - 48, 16)(c)
    ctx.set_fill_rule(1)  # even-odd: the frame is a ring, the middle stays clear
    ctx.save()
    ctx.new_path()
    ring(ctx)
    ctx.set_source_rgb(*color)
    ctx.fill()
    ctx.restore()
    stroke(ctx, rounded_rect(4, 4, CARD_W - 8, CARD_H - 8, 30), S.OUTLINE, 6)
    stroke(ctx, rounded_rect(24, 24, CARD_W - 48, CARD_H - 48, 16), S.OUTLINE, 5)
    stroke(ctx, rounded_rect(13, 13, CARD_W - 26, CARD_H - 26, 22), S.lighter(color, 0.5), 3)
    corners = [(14, 14), (CARD_W - 14, 14), (14, CARD_H - 14), (CARD_W - 14, CARD_H - 14)]
    for x, y in corners:
        if ornament == "gems":
            shape(ctx, polygon([(x, y - 13), (x + 11, y), (x, y + 13), (x - 11, y)]),
                  S.hexcolor("#ff5fa2"), line=4)
        elif ornament == "suns":
            shape(ctx, star(x, y, 14, 8, n=8), S.YELLOW, line=3)
        elif ornament == "stars":
            shape(ctx, star(x, y, 16, 7), S.WHITE, line=3)
        else:
            shape(ctx, circle(x, y, 7), S.WHITE, line=3)
    return surf


# ---------------------------------------------------------------- small items

def coin(size=ICON):
    surf, ctx = canvas(size, size)
    ctx.scale(size / ICON, size / ICON)
    draw_coin(ctx, 64, 64, 54)
    return surf


def draw_coin(ctx, x, y, r):
    shape(ctx, circle(x, y + r * 0.08, r), S.hexcolor("#d99a12"), line=r * 0.11)
    shape(ctx, circle(x, y, r), S.GOLD, line=r * 0.11)
    stroke(ctx, circle(x, y, r * 0.72), S.hexcolor("#e2a61a"), r * 0.08)
    shape(ctx, star(x, y, r * 0.45, r * 0.2), S.hexcolor("#fff1a8"), line=r * 0.06, shade=False)


def coin_stack():
    surf, ctx = canvas(ICON, ICON)
    for i, (dx, dy) in enumerate(((0, 40), (0, 26), (0, 12), (0, -2))):
        shape(ctx, ellipse(64 + dx, 80 + dy - 20, 46, 16), S.hexcolor("#d99a12"), line=5)
        shape(ctx, ellipse(64 + dx, 72 + dy - 20, 46, 16), S.GOLD, line=5)
    draw_coin(ctx, 92, 40, 26)
    return surf


def key():
    surf, ctx = canvas(ICON, ICON)
    ctx.translate(64, 64)
    ctx.rotate(-math.pi / 4)
    shape(ctx, rounded_rect(-8, -8, 60, 16, 5), S.GOLD, line=5)
    shape(ctx, polygon([(30, 6), (40, 6), (40, 22), (30, 22)]), S.GOLD, line=5)
    shape(ctx, polygon([(44, 6), (52, 6), (52, 18), (44, 18)]), S.GOLD, line=5)
    shape(ctx, circle(-26, 0, 26), S.GOLD, line=6)
    shape(ctx, circle(-26, 0, 10), (0, 0, 0), line=0, shade=False, alpha=0.0)
    ctx.set_operator(0)  # clear: the hole of the bow
    circle(-26, 0, 9)(ctx)
    ctx.fill()
    ctx.set_operator(2)
    stroke(ctx, circle(-26, 0, 9), S.OUTLINE, 5)
    return surf


def gift(state):
    surf, ctx = canvas(ICON, ICON)
    special = state == "special"
    box = S.hexcolor("#9a4fd6") if special else S.hexcolor("#e24a4a")
    ribbon = S.GOLD if special else S.hexcolor("#fff0a0")
    shape(ctx, rounded_rect(20, 58, 88, 62, 8), box)
    shape(ctx, polygon([(56, 58), (72, 58), (72, 120), (56, 120)]), ribbon, line=4, shade=False)
    if state == "open":
        shape(ctx, rounded_rect(10, 14, 70, 24, 6), S.lighter(box, 0.2))
        for i in range(5):
            a = -math.pi / 2 + (i - 2) * 0.45
            shape(ctx, star(64 + 44 * math.cos(a), 52 + 44 * math.sin(a), 9, 4), S.YELLOW, line=3)
        return surf
    shape(ctx, rounded_rect(14, 40, 100, 24, 6), S.lighter(box, 0.2))
    shape(ctx, polygon([(56, 40), (72, 40), (72, 64), (56, 64)]), ribbon, line=4, shade=False)
    for side in (-1, 1):
        shape(ctx, ellipse(64 + side * 18, 30, 18, 11), ribbon, line=4)
    shape(ctx, circle(64, 34, 8), ribbon, line=4)
    if special:
        shape(ctx, star(64, 90, 18, 8), S.WHITE, line=4)
    return surf


def bonus(name):
    surf, ctx = canvas(ICON, ICON)
    if name == "life":
        def heart(c):
            c.move_to(64, 112)
            c.curve_to(10, 76, 10, 20, 44, 22)
            c.curve_to(56, 22, 62, 32, 64, 40)
            c.curve_to(66, 32, 72, 22, 84, 22)
            c.curve_to(118, 20, 118, 76, 64, 112)
            c.close_path()
        shape(ctx, heart, S.hexcolor("#ff4d6d"), line=7)
        shape(ctx, ellipse(42, 44, 10, 7), S.WHITE, line=0, shade=False, alpha=0.7)
    elif name == "half":
        # Half the board: a disc cut in two, one half dropping.
        shape(ctx, lambda c: c.arc(60, 64, 46, math.pi / 2, 3 * math.pi / 2), S.BLUE, line=6)
        shape(ctx, lambda c: (c.arc(72, 74, 46, -math.pi / 2, math.pi / 2), c.close_path()),
              S.lighter(S.BLUE, 0.5), line=6)
        stroke(ctx, lambda c: (c.move_to(66, 10), c.line_to(66, 118)), S.OUTLINE, 4)
    else:
        stroke(ctx, lambda c: c.arc(64, 66, 38, -0.3, math.pi * 1.45), S.OUTLINE, 22)
        stroke(ctx, lambda c: c.arc(64, 66, 38, -0.3, math.pi * 1.45), S.GREEN, 12)
        shape(ctx, polygon([(96, 16), (112, 58), (72, 50)]), S.GREEN, line=6)
    return surf


def lock():
    surf, ctx = canvas(ICON, ICON)
    stroke(ctx, lambda c: (c.move_to(38, 62), c.line_to(38, 42), c.arc(64, 42, 26, math.pi, 0),
                           c.line_to(90, 62)), S.OUTLINE, 20)
    stroke(ctx, lambda c: (c.move_to(38, 62), c.line_to(38, 42), c.arc(64, 42, 26, math.pi, 0),
                           c.line_to(90, 62)), S.GREY, 10)
    shape(ctx, rounded_rect(22, 58, 84, 60, 12), S.GOLD, line=6)
    shape(ctx, circle(64, 82, 9), S.OUTLINE, line=0, shade=False)
    shape(ctx, polygon([(59, 84), (69, 84), (72, 104), (56, 104)]), S.OUTLINE, line=0, shade=False)
    return surf


def check_mark(color=S.GREEN):
    surf, ctx = canvas(ICON, ICON)
    tick = lambda c: (c.move_to(24, 66), c.line_to(52, 94), c.line_to(106, 34))
    stroke(ctx, tick, S.OUTLINE, 30)
    stroke(ctx, tick, color, 18)
    return surf


def cross_mark():
    surf, ctx = canvas(ICON, ICON)
    for a, b in (((30, 30), (98, 98)), ((98, 30), (30, 98))):
        line = lambda c, a=a, b=b: (c.move_to(*a), c.line_to(*b))
        stroke(ctx, line, S.OUTLINE, 30)
    for a, b in (((30, 30), (98, 98)), ((98, 30), (30, 98))):
        line = lambda c, a=a, b=b: (c.move_to(*a), c.line_to(*b))
        stroke(ctx, line, S.RED, 18)
    return surf


def star_icon():
    surf, ctx = canvas(ICON, ICON)
    shape(ctx, star(64, 68, 58, 26), S.GOLD, line=7)
    return surf


# ---------------------------------------------------------------- frames and widgets

def button(color, w=256, h=112):
    surf, ctx = canvas(w, h)
    shape(ctx, rounded_rect(4, 14, w - 8, h - 18, 34), S.darker(color, 0.7), line=6, shade=False)
    shape(ctx, rounded_rect(4, 4, w - 8, h - 22, 34), color, line=6, shade=False)
    shape(ctx, rounded_rect(22, 14, w - 44, 18, 9), S.lighter(color, 0.5), line=0, shade=False, alpha=0.8)
    return surf


def round_button(color, size=128):
    surf, ctx = canvas(size, size)
    r = size / 2 - 6
    shape(ctx, circle(size / 2, size / 2 + 4, r - 2), S.darker(color, 0.7), line=6, shade=False)
    shape(ctx, circle(size / 2, size / 2 - 4, r - 4), color, line=6, shade=False)
    shape(ctx, ellipse(size / 2 - r * 0.3, size / 2 - r * 0.45, r * 0.35, r * 0.18), S.WHITE,
          line=0, shade=False, alpha=0.6)
    return surf


def panel(w=256, h=256):
    surf, ctx = canvas(w, h)
    shape(ctx, rounded_rect(4, 4, w - 8, h - 8, 40), S.hexcolor("#fff7e6"), line=8, shade=False)
    stroke(ctx, rounded_rect(18, 18, w - 36, h - 36, 28), S.hexcolor("#f0d8a8"), 5)
    return surf


def ribbon(w=512, h=128):
    surf, ctx = canvas(w, h)
    color = S.hexcolor("#e24a4a")
    for side in (-1, 1):
        x = w / 2 + side * (w / 2 - 40)
        pts = [(x - side * 10, 40), (x + side * 36, 40), (x + side * 20, 76), (x + side * 36, 112),
               (x - side * 10, 112)]
        shape(ctx, polygon(pts), S.darker(color, 0.7), line=6, shade=False)
    shape(ctx, rounded_rect(44, 14, w - 88, 84, 14), color, line=6, shade=False)
    shape(ctx, rounded_rect(60, 22, w - 120, 12, 6), S.lighter(color, 0.4), line=0, shade=False)
    return surf


def gauge_frame(w=256, h=64):
    surf, ctx = canvas(w, h)
    shape(ctx, rounded_rect(3, 3, w - 6, h - 6, (h - 6) / 2), S.hexcolor("#3b3350"), line=6, shade=False)
    return surf


def gauge_fill(w=248, h=48):
    surf, ctx = canvas(w, h)
    shape(ctx, rounded_rect(2, 2, w - 4, h - 4, (h - 4) / 2), S.GREEN, line=0, shade=False)
    shape(ctx, rounded_rect(14, 8, w - 28, 10, 5), S.lighter(S.GREEN, 0.5), line=0, shade=False)
    return surf


def speech_bubble(w=256, h=192):
    surf, ctx = canvas(w, h)

    def bubble(c):
        rr = 44
        x, y, bw, bh = 6, 6, w - 12, h - 52
        c.new_sub_path()
        c.arc(x + bw - rr, y + rr, rr, -math.pi / 2, 0)
        c.arc(x + bw - rr, y + bh - rr, rr, 0, math.pi / 2)
        c.line_to(w / 2 + 20, y + bh)
        c.line_to(w / 2 - 10, h - 6)
        c.line_to(w / 2 - 20, y + bh)
        c.arc(x + rr, y + bh - rr, rr, math.pi / 2, math.pi)
        c.arc(x + rr, y + rr, rr, math.pi, 1.5 * math.pi)
        c.close_path()
    shape(ctx, bubble, S.WHITE, line=7, shade=False)
    return surf


# ---------------------------------------------------------------- icons

def icon(draw):
    surf, ctx = canvas(ICON, ICON)
    draw(ctx)
    return surf


def gear(ctx):
    teeth = []
    for i in range(16):
        r = 52 if i % 2 == 0 else 40
        for d in (-0.14, 0.14):
            a = i * math.pi / 8 + d
            teeth.append((64 + r * math.cos(a), 64 + r * math.sin(a)))
    shape(ctx, polygon(teeth), S.GREY, line=6)
    shape(ctx, circle(64, 64, 16), S.WHITE, line=6)


def cards(ctx):
    for i, col in enumerate((S.hexcolor("#9a4fd6"), S.hexcolor("#2fb37a"), S.hexcolor("#4d8ee0"))):
        ctx.save()
        ctx.translate(64 + (i - 1) * 22, 78)
        ctx.rotate((i - 1) * 0.3)
        shape(ctx, rounded_rect(-30, -50, 60, 84, 9), col, line=6)
        shape(ctx, circle(0, -16, 14), S.lighter(col, 0.6), line=4, shade=False)
        ctx.restore()


def arrow_left(ctx):
    shape(ctx, polygon([(18, 64), (62, 22), (62, 46), (110, 46), (110, 82), (62, 82), (62, 106)]),
          S.WHITE, line=7)


def door(ctx):
    shape(ctx, rounded_rect(22, 14, 56, 100, 6), S.hexcolor("#a0703c"), line=6)
    shape(ctx, circle(66, 66, 5), S.GOLD, line=3)
    shape(ctx, polygon([(78, 52), (98, 52), (98, 40), (120, 64), (98, 88), (98, 76), (78, 76)]), S.RED, line=5)


def house(ctx):
    shape(ctx, polygon([(64, 14), (116, 62), (100, 62), (100, 112), (28, 112), (28, 62), (12, 62)]),
          S.WHITE, line=7)
    shape(ctx, rounded_rect(52, 74, 24, 38, 4), S.hexcolor("#a0703c"), line=5, shade=False)


def ad_screen(ctx):
    shape(ctx, rounded_rect(10, 24, 108, 76, 12), S.WHITE, line=7)
    shape(ctx, polygon([(52, 42), (84, 62), (52, 82)]), S.RED, line=5, shade=False)
    shape(ctx, rounded_rect(44, 100, 40, 14, 4), S.WHITE, line=5, shade=False)


def skip(ctx):
    for dx in (0, 40):
        shape(ctx, polygon([(14 + dx, 24), (62 + dx, 64), (14 + dx, 104)]), S.WHITE, line=6)
    shape(ctx, rounded_rect(100, 24, 14, 80, 4), S.WHITE, line=6)


def speaker(ctx, on):
    shape(ctx, polygon([(14, 48), (38, 48), (66, 20), (66, 108), (38, 80), (14, 80)]), S.WHITE, line=6)
    if on:
        for r in (22, 40):
            stroke(ctx, lambda c, r=r: c.arc(66, 64, r, -0.8, 0.8), S.OUTLINE, 12)
            stroke(ctx, lambda c, r=r: c.arc(66, 64, r, -0.8, 0.8), S.WHITE, 5)
    else:
        slash(ctx)


def note(ctx, on):
    shape(ctx, polygon([(44, 30), (104, 16), (104, 30), (44, 44)]), S.WHITE, line=6)
    shape(ctx, rounded_rect(42, 30, 10, 66, 3), S.WHITE, line=5)
    shape(ctx, rounded_rect(96, 16, 10, 70, 3), S.WHITE, line=5)
    shape(ctx, ellipse(36, 98, 18, 13), S.WHITE, line=6)
    shape(ctx, ellipse(90, 88, 18, 13), S.WHITE, line=6)
    if not on:
        slash(ctx)


def phone(ctx, on):
    shape(ctx, rounded_rect(40, 14, 48, 100, 10), S.WHITE, line=6)
    shape(ctx, rounded_rect(48, 26, 32, 64, 4), S.hexcolor("#8ec8ff"), line=3, shade=False)
    if on:
        for side in (-1, 1):
            for k in (0, 1):
                x = 64 + side * (34 + 12 * k)
                stroke(ctx, lambda c, x=x: (c.move_to(x, 40), c.line_to(x - 6, 52), c.line_to(x + 6, 64),
                                            c.line_to(x - 6, 76), c.line_to(x, 88)), S.OUTLINE, 9)
                stroke(ctx, lambda c, x=x: (c.move_to(x, 40), c.line_to(x - 6, 52), c.line_to(x + 6, 64),
                                            c.line_to(x - 6, 76), c.line_to(x, 88)), S.WHITE, 4)
    else:
        slash(ctx)


def slash(ctx):
    line = lambda c: (c.move_to(18, 110), c.line_to(110, 18))
    stroke(ctx, line, S.OUTLINE, 20)
    stroke(ctx, line, S.RED, 10)


# ---------------------------------------------------------------- all

def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    w = Writer(argv[1])
    w.png("card_back", card_back())
    for kind in FRAME_KINDS:
        w.png(f"card_frame_{kind}", card_frame(kind), (34, 34, 34, 34))
    w.png("key", key())
    w.png("coin", coin())
    w.png("coin_stack", coin_stack())
    for state in ("closed", "open", "special"):
        w.png(f"gift_{state}", gift(state))
    for name in ("life", "half", "reload"):
        w.png(f"bonus_{name}", bonus(name))
    w.png("lock", lock())
    w.png("check", check_mark())
    w.png("star", star_icon())
    for name, color in BUTTONS.items():
        w.png(f"button_{name}", button(color), (40, 40, 40, 48))
        w.png(f"button_round_{name}", round_button(color))
    w.png("panel", panel(), (48, 48, 48, 48))
    w.png("ribbon", ribbon(), (90, 40, 90, 40))
    w.png("gauge_frame", gauge_frame(), (30, 30, 30, 30))
    w.png("gauge_fill", gauge_fill(), (24, 22, 24, 22))
    w.png("speech_bubble", speech_bubble(), (50, 50, 50, 90))
    w.png("icon_yes", check_mark())
    w.png("icon_no", cross_mark())
    w.png("icon_settings", icon(gear))
    w.png("icon_collection", icon(cards))
    w.png("icon_back", icon(arrow_left))
    w.png("icon_quit", icon(door))
    w.png("icon_skip", icon(skip))
    w.png("icon_home", icon(house))
    w.png("icon_ad", icon(ad_screen))
    for on in (True, False):
        state = "on" if on else "off"
        w.png(f"icon_sound_{state}", icon(lambda c, on=on: speaker(c, on)))
        w.png(f"icon_music_{state}", icon(lambda c, on=on: note(c, on)))
        w.png(f"icon_vibration_{state}", icon(lambda c, on=on: phone(c, on)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
