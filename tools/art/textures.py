#!/usr/bin/python3
"""Draws the textures of the 3D hall: content/Textures/<name>.png, 256 x 256, tileable.

Every pattern repeats with a period that divides 256, and anything that crosses an
edge is drawn again on the other side, so the textures tile without seams.

Usage: textures.py CONTENT_DIR
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import style as S  # noqa: E402

N = 256
TAU = 2 * math.pi


def wrapped(ctx, draw):
    """Draws `draw(ctx)` nine times, shifted by the tile size, so edges join."""
    for dx in (-N, 0, N):
        for dy in (-N, 0, N):
            ctx.save()
            ctx.translate(dx, dy)
            draw(ctx)
            ctx.restore()


def wood(base, grain, plank_h, seed, vertical=False):
    surf = S.surface(N, N)
    ctx = S.context(surf)
    rng = random.Random(seed)
    if vertical:
        ctx.translate(N, 0)
        ctx.rotate(math.pi / 2)
    ctx.set_source_rgb(*base)
    ctx.paint()
    rows = N // plank_h
    for r in range(rows):
        y0 = r * plank_h
        tone = 0.92 + 0.12 * rng.random()
        ctx.set_source_rgb(*(min(1.0, v * tone) for v in base))
        ctx.rectangle(0, y0, N, plank_h)
        ctx.fill()
        for g in range(7):
            yy = y0 + plank_h * (g + 0.5) / 7
            amp, k, ph = 1.5 + 2.5 * rng.random(), rng.choice((1, 2, 3)), rng.random() * TAU
            ctx.move_to(0, yy + amp * math.sin(ph))
            for x in range(0, N + 1, 4):
                ctx.line_to(x, yy + amp * math.sin(TAU * k * x / N + ph))
            ctx.set_source_rgba(*grain, 0.35 + 0.3 * rng.random())
            ctx.set_line_width(1.2 + rng.random() * 1.5)
            ctx.stroke()
        joint = rng.randrange(N)

        def seam(c, joint=joint, y0=y0):
            c.rectangle(joint - 1.5, y0, 3, plank_h)
            c.set_source_rgba(*S.darker(base, 0.5), 0.9)
            c.fill()
            c.arc(joint + 40, y0 + plank_h * 0.5, 5, 0, TAU)
            c.set_source_rgba(*S.darker(base, 0.6), 0.6)
            c.fill()
        wrapped(ctx, seam)
        ctx.rectangle(0, y0, N, 2.5)
        ctx.set_source_rgba(*S.darker(base, 0.45), 1)
        ctx.fill()
    return surf


def floor_tiles():
    surf = S.surface(N, N)
    ctx = S.context(surf)
    a, b = S.hexcolor("#e8dcc4"), S.hexcolor("#b8906a")
    t = N // 4
    for i in range(4):
        for j in range(4):
            ctx.set_source_rgb(*(a if (i + j) % 2 == 0 else b))
            ctx.rectangle(i * t, j * t, t, t)
            ctx.fill()
            ctx.set_source_rgba(1, 1, 1, 0.18)
            ctx.rectangle(i * t + 6, j * t + 6, t - 24, 6)
            ctx.fill()
    ctx.set_source_rgb(*S.hexcolor("#6b5340"))
    for k in range(5):
        ctx.rectangle(k * t - 1.5, 0, 3, N)
        ctx.rectangle(0, k * t - 1.5, N, 3)
    ctx.fill()
    return surf


def wall():
    surf = S.surface(N, N)
    ctx = S.context(surf)
    ctx.set_source_rgb(*S.hexcolor("#e9c9a0"))
    ctx.paint()
    for k in range(8):
        ctx.set_source_rgb(*S.hexcolor("#dfb98c"))
        ctx.rectangle(k * 32, 0, 14, N)
        ctx.fill()
    for k in range(8):
        for j in range(4):
            x, y = k * 32 + 23, j * 64 + (32 if k % 2 else 0)
            S.shape(ctx, S.polygon([(x, y - 8), (x + 6, y), (x, y + 8), (x - 6, y)]),
                    S.hexcolor("#c7865a"), line=0, shade=False)
    return surf


def cloth(kind):
    surf = S.surface(N, N)
    ctx = S.context(surf)
    if kind == "stripes":
        colors = [S.hexcolor("#d9433b"), S.hexcolor("#f4e9d4")]
        for k in range(8):
            ctx.set_source_rgb(*colors[k % 2])
            ctx.rectangle(k * 32, 0, 32, N)
            ctx.fill()
    elif kind == "dots":
        ctx.set_source_rgb(*S.hexcolor("#2f6fbf"))
        ctx.paint()
        for i in range(8):
            for j in range(8):
                x, y = i * 32 + (16 if j % 2 else 0), j * 32 + 16
                wrapped(ctx, lambda c, x=x, y=y: (c.arc(x, y, 7, 0, TAU), c.set_source_rgb(1, 1, 1), c.fill()))
    else:
        ctx.set_source_rgb(*S.hexcolor("#2e8b57"))
        ctx.paint()
        for k in range(8):
            ctx.set_source_rgba(*S.hexcolor("#f6d36b"), 0.45)
            ctx.rectangle(k * 32, 0, 12, N)
            ctx.rectangle(0, k * 32, N, 12)
            ctx.fill()
    return surf


def tournament_banner():
    surf = S.surface(N, N)
    ctx = S.context(surf)
    ctx.set_source_rgb(*S.hexcolor("#b5232f"))
    ctx.paint()
    for y in (0, N - 28):
        ctx.set_source_rgb(*S.GOLD)
        ctx.rectangle(0, y, N, 28)
        ctx.fill()
        for k in range(8):
            S.shape(ctx, S.polygon([(k * 32, y + 14), (k * 32 + 16, y + 4), (k * 32 + 32, y + 14),
                                    (k * 32 + 16, y + 24)]), S.hexcolor("#e08e12"), line=0, shade=False)
    for k in range(2):
        S.shape(ctx, S.star(64 + 128 * k, N / 2, 46, 20), S.GOLD, line=5)
    return surf


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = os.path.join(argv[1], "Textures")
    S.save_png(wood(S.hexcolor("#a86b3c"), S.hexcolor("#5e3719"), 64, 1), os.path.join(out, "table_wood.png"))
    S.save_png(wood(S.hexcolor("#7a4a26"), S.hexcolor("#3b2010"), 32, 2, vertical=True),
               os.path.join(out, "trap_wood.png"))
    S.save_png(floor_tiles(), os.path.join(out, "floor_tiles.png"))
    S.save_png(wall(), os.path.join(out, "wall.png"))
    for kind in ("stripes", "dots", "checks"):
        S.save_png(cloth(kind), os.path.join(out, f"cloth_{kind}.png"))
    S.save_png(tournament_banner(), os.path.join(out, "tournament_banner.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
