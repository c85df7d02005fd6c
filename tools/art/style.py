"""The shared look of every picture of the game: palette, outline and shading helpers.

Every generator draws with these helpers so that portraits, question icons and the
interface speak one visual language: thick dark outlines, flat colours and one soft
shade on the lower right of each shape.
"""

import math
import os

import cairo

OUTLINE = (0.16, 0.11, 0.10)
LINE = 6.0

SKIN = {
    "IsWhite": (0.98, 0.85, 0.74),
    "IsBlack": (0.47, 0.29, 0.18),
}
HAIR = {
    "BlondHair": (0.98, 0.83, 0.30),
    "BlackHair": (0.15, 0.15, 0.20),
    "WhiteHair": (0.96, 0.96, 0.97),
    "Ginger": (0.91, 0.45, 0.15),
}
# Facial hair of a character whose data gives no hair colour (only animals).
NEUTRAL_HAIR = (0.38, 0.25, 0.16)
EYES = {
    "BrownEyes": (0.50, 0.28, 0.10),
    "GreenEyes": (0.20, 0.70, 0.25),
    "BlueEyes": (0.20, 0.50, 0.95),
}
LIPSTICK = (0.86, 0.12, 0.22)
BLUSH = (1.0, 0.45, 0.55)
ANGER = (0.90, 0.10, 0.10)
WHITE = (1.0, 1.0, 1.0)
GOLD = (0.98, 0.76, 0.18)
RED = (0.88, 0.22, 0.22)
GREEN = (0.30, 0.74, 0.30)
BLUE = (0.22, 0.52, 0.90)
YELLOW = (0.99, 0.80, 0.20)
PURPLE = (0.56, 0.34, 0.80)
GREY = (0.55, 0.57, 0.62)


def darker(c, k=0.72):
    return tuple(max(0.0, v * k) for v in c[:3])


def lighter(c, k=0.45):
    return tuple(v + (1.0 - v) * k for v in c[:3])


def hexcolor(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def surface(w, h):
    return cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)


def context(surf):
    ctx = cairo.Context(surf)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    return ctx


def save_png(surf, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surf.write_to_png(path)


def shape(ctx, path, color, line=LINE, shade=True, outline=OUTLINE, alpha=1.0):
    """Fills the path drawn by `path(ctx)` flat, adds the soft shade, outlines it."""
    ctx.save()
    ctx.new_path()
    path(ctx)
    ctx.set_source_rgba(*color[:3], alpha)
    if shade:
        ctx.fill_preserve()
        ctx.save()
        ctx.clip()
        x0, y0, x1, y1 = ctx.clip_extents()
        w, h = x1 - x0, y1 - y0
        ctx.new_path()
        ctx.translate(x0 + w * 0.62, y0 + h * 0.66)
        ctx.scale(max(w, 1) * 0.75, max(h, 1) * 0.75)
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.set_source_rgba(0, 0, 0, 0.13 * alpha)
        ctx.fill()
        ctx.restore()
        ctx.new_path()
        path(ctx)
    if line > 0:
        ctx.fill_preserve()
        ctx.set_source_rgba(*outline[:3], alpha)
        ctx.set_line_width(line)
        ctx.stroke()
    else:
        ctx.fill()
    ctx.restore()


def stroke(ctx, path, color=OUTLINE, width=LINE):
    ctx.save()
    ctx.new_path()
    path(ctx)
    ctx.set_source_rgb(*color[:3])
    ctx.set_line_width(width)
    ctx.stroke()
    ctx.restore()


def ellipse(cx, cy, rx, ry, a0=0.0, a1=2 * math.pi):
    def p(ctx):
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(rx, ry)
        ctx.arc(0, 0, 1, a0, a1)
        ctx.restore()
        if a1 - a0 >= 2 * math.pi - 1e-6:
            ctx.close_path()
    return p


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def rounded_rect(x, y, w, h, r):
    def p(ctx):
        rr = min(r, w / 2, h / 2)
        ctx.new_sub_path()
        ctx.arc(x + w - rr, y + rr, rr, -math.pi / 2, 0)
        ctx.arc(x + w - rr, y + h - rr, rr, 0, math.pi / 2)
        ctx.arc(x + rr, y + h - rr, rr, math.pi / 2, math.pi)
        ctx.arc(x + rr, y + rr, rr, math.pi, 1.5 * math.pi)
        ctx.close_path()
    return p


def polygon(points):
    def p(ctx):
        ctx.move_to(*points[0])
        for pt in points[1:]:
            ctx.line_to(*pt)
        ctx.close_path()
    return p


def star(cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def combine(*paths):
    def p(ctx):
        for q in paths:
            q(ctx)
    return p


def text(ctx, s, x, y, size, color=OUTLINE, bold=True, align="center", outline=None):
    """Text for tool output only (contact sheet, ribbons); in-game texts are the UI's."""
    ctx.save()
    ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    ext = ctx.text_extents(s)
    if align == "center":
        x -= ext.x_advance / 2
    ctx.move_to(x, y)
    if outline:
        ctx.text_path(s)
        ctx.set_source_rgb(*outline)
        ctx.set_line_width(size / 6)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*color)
        ctx.fill()
    else:
        ctx.set_source_rgb(*color)
        ctx.show_text(s)
    ctx.restore()
