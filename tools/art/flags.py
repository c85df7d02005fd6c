#!/usr/bin/python3
"""Draws the language flags: content/Flags/<CODE>.png, simple flat flags.

Usage: flags.py CONTENT_DIR
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import style as S  # noqa: E402

W, H = 120, 80
BORDER = 4


def stripes(ctx, colors, vertical, weights=None):
    weights = weights or [1] * len(colors)
    total = sum(weights)
    pos = 0.0
    for color, w in zip(colors, weights):
        size = (W if vertical else H) * w / total
        ctx.set_source_rgb(*S.hexcolor(color))
        if vertical:
            ctx.rectangle(pos, 0, size + 0.5, H)
        else:
            ctx.rectangle(0, pos, W, size + 0.5)
        ctx.fill()
        pos += size


def union_jack(ctx):
    ctx.set_source_rgb(*S.hexcolor("#012169"))
    ctx.paint()
    for width, color in ((16, "#ffffff"), (6, "#c8102e")):
        ctx.set_source_rgb(*S.hexcolor(color))
        ctx.set_line_width(width)
        ctx.move_to(0, 0)
        ctx.line_to(W, H)
        ctx.move_to(W, 0)
        ctx.line_to(0, H)
        ctx.stroke()
    for width, color in ((26, "#ffffff"), (14, "#c8102e")):
        ctx.set_source_rgb(*S.hexcolor(color))
        ctx.set_line_width(width)
        ctx.move_to(W / 2, 0)
        ctx.line_to(W / 2, H)
        ctx.move_to(0, H / 2)
        ctx.line_to(W, H / 2)
        ctx.stroke()


def portugal(ctx):
    stripes(ctx, ["#046a38", "#da291c"], True, [2, 3])
    S.shape(ctx, S.circle(W * 0.4, H / 2, 16), S.hexcolor("#ffe900"), line=3, shade=False)
    S.shape(ctx, S.rounded_rect(W * 0.4 - 8, H / 2 - 9, 16, 18, 4), S.hexcolor("#da291c"), line=2,
            shade=False, outline=S.WHITE)


FLAGS = {
    "EN": union_jack,
    "FR": lambda c: stripes(c, ["#0055a4", "#ffffff", "#ef4135"], True),
    "ES": lambda c: stripes(c, ["#aa151b", "#f1bf00", "#aa151b"], False, [1, 2, 1]),
    "DE": lambda c: stripes(c, ["#000000", "#dd0000", "#ffce00"], False),
    "IT": lambda c: stripes(c, ["#009246", "#ffffff", "#ce2b37"], True),
    "PT": portugal,
    "RU": lambda c: stripes(c, ["#ffffff", "#0039a6", "#d52b1e"], False),
}


def flag(code):
    surf = S.surface(W, H)
    ctx = S.context(surf)
    ctx.save()
    S.rounded_rect(BORDER / 2, BORDER / 2, W - BORDER, H - BORDER, 10)(ctx)
    ctx.clip()
    FLAGS[code](ctx)
    ctx.restore()
    S.stroke(ctx, S.rounded_rect(BORDER / 2, BORDER / 2, W - BORDER, H - BORDER, 10), S.OUTLINE, BORDER)
    return surf


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    for code in FLAGS:
        S.save_png(flag(code), os.path.join(argv[1], "Flags", f"{code}.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
