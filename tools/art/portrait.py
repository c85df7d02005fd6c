"""Draws a character's card portrait from its JSON record.

Every answer of the 32 questions has to be readable on a card about 150-200 px wide,
so each attribute owns a clear, exaggerated cue:
- skin: light peach or dark brown face; for an animal, white or black fur
- hair colour: the hair, bun, tails, bald fringe, beard and mustache share it
- eyes: open with big coloured irises, closed as lashed arcs, wink = one of each
- mouth: a smile curving up, a sad mouth curving down
- emotion: laugh = open laughing mouth and blush, angry = V brows, red forehead and
  a vein mark, surprised = brows raised high and an exclamation mark
- gender: a man has a square jaw and a collar with a tie; a woman has lashes,
  lipstick and a neckline with a necklace
- hair: bun on top, bald shiny crown, twintails with bobbles, or a plain cut
- nose: big round bulb, long pointed nose, or a small button
- ears: always shown, small or big, unless the data gives none
- hat (top hat or cap, with a brim), glasses, beard, mustache, headdress (a flower
  crown or a headband with a feather: no brim, the head stays visible)
"""

import math

import style as S
from style import shape, stroke, ellipse, circle, polygon, rounded_rect

W, H = 320, 400
CX = 160.0

BACKGROUNDS = [S.hexcolor(h) for h in
               ("#bfe3f7", "#c9f0d6", "#dcd0f5", "#f8d3e4", "#c8ece9", "#d7e6fb", "#e5f2c4")]
CLOTHES = [S.hexcolor(h) for h in
           ("#3d8fd1", "#d24b5a", "#8e5cc7", "#2fa37a", "#e07bb0", "#4f6fd6", "#c0543a", "#21a3b5")]
KIND_BADGE = {"special": S.PURPLE, "tournament": S.GOLD}

# The daily seven are a baby and animals; their drawing style is chosen by name.
SPECIES = {"Baby": "baby", "Dalia": "bunny", "Wolf": "wolf", "Grrr": "monster",
           "Meow": "cat", "Crow": "crow", "Bango": "monkey"}
FUR = {
    "bunny": {"IsWhite": (0.97, 0.96, 0.95)},
    "cat": {"IsBlack": (0.24, 0.24, 0.30)},
    "crow": {"IsBlack": (0.22, 0.22, 0.28)},
    "wolf": {"None": (0.56, 0.61, 0.69)},
    "monster": {"None": (0.49, 0.77, 0.42)},
    "monkey": {"None": (0.63, 0.48, 0.82)},
}


class Look:
    """The character record plus the drawing choices derived from it."""

    def __init__(self, c, number):
        self.c = c
        self.n = number
        self.species = SPECIES.get(c["characterName"], "human") if c["isDaily"] else "human"
        self.animal = self.species not in ("human", "baby")
        if self.animal:
            self.skin = FUR[self.species].get(c["skinColor"], (0.7, 0.7, 0.7))
        else:
            self.skin = S.SKIN.get(c["skinColor"], (0.93, 0.75, 0.60))
        self.dark_skin = sum(self.skin) < 1.6
        self.hair = S.HAIR.get(c["hairColor"])
        self.facial_hair = self.hair or S.NEUTRAL_HAIR
        self.man = c["gender"] == "Man"
        self.woman = c["gender"] == "Woman"
        self.kind = ("special" if c["isSpecial"] else "daily" if c["isDaily"]
                     else "tournament" if c["isTournament"] else "normal")
        self.background = BACKGROUNDS[number % len(BACKGROUNDS)]
        self.clothes = CLOTHES[(number * 3) % len(CLOTHES)]
        # Head geometry.
        self.head_top = 92.0
        self.chin = 292.0
        self.head_w = 84.0 if self.man else 78.0
        if self.species == "baby":
            self.head_w, self.head_top, self.chin = 92.0, 96.0, 284.0
        self.eye_y = 188.0
        self.eye_dx = 34.0
        self.brow_y = 150.0
        self.nose_y = 222.0
        self.mouth_y = 258.0
        self.ear_y = 200.0
        self.line = S.OUTLINE if not self.dark_skin else (0.10, 0.06, 0.05)

    def get(self, key):
        return self.c[key]


# ---------------------------------------------------------------- head and body

def head_path(lk):
    top, chin, w = lk.head_top, lk.chin, lk.head_w
    if lk.species in ("baby", "monster", "crow", "monkey", "cat", "bunny"):
        return ellipse(CX, (top + chin) / 2 + 4, w + 6, (chin - top) / 2)
    if lk.man or lk.species == "wolf":
        def p(ctx):
            ctx.move_to(CX, top)
            ctx.curve_to(CX + w * 1.05, top, CX + w, top + 70, CX + w, 190)
            ctx.curve_to(CX + w, 245, CX + w * 0.85, chin - 10, CX + w * 0.45, chin)
            ctx.line_to(CX - w * 0.45, chin)
            ctx.curve_to(CX - w * 0.85, chin - 10, CX - w, 245, CX - w, 190)
            ctx.curve_to(CX - w, top + 70, CX - w * 1.05, top, CX, top)
            ctx.close_path()
        return p

    def p(ctx):
        ctx.move_to(CX, top)
        ctx.curve_to(CX + w * 1.1, top, CX + w, top + 80, CX + w, 195)
        ctx.curve_to(CX + w * 0.95, 250, CX + w * 0.45, chin, CX, chin)
        ctx.curve_to(CX - w * 0.45, chin, CX - w * 0.95, 250, CX - w, 195)
        ctx.curve_to(CX - w, top + 80, CX - w * 1.1, top, CX, top)
        ctx.close_path()
    return p


def draw_body(ctx, lk):
    clothes = lk.clothes
    # Neck.
    shape(ctx, rounded_rect(CX - 30, lk.chin - 30, 60, 80, 12), lk.skin, shade=False)
    if lk.species == "baby":
        clothes = S.hexcolor("#9fd8f5")

    def torso(ctx):
        ctx.move_to(CX - 150, H + 10)
        ctx.curve_to(CX - 150, 345, CX - 120, 322, CX - 60, 318)
        ctx.line_to(CX + 60, 318)
        ctx.curve_to(CX + 120, 322, CX + 150, 345, CX + 150, H + 10)
        ctx.close_path()
    shape(ctx, torso, clothes)
    if lk.man:
        # Shirt collar and tie: the man's cue.
        shape(ctx, polygon([(CX - 34, 316), (CX, 340), (CX + 34, 316), (CX + 40, 352), (CX, 352),
                            (CX - 40, 352)]), S.WHITE, line=5)
        shape(ctx, polygon([(CX - 11, 338), (CX + 11, 338), (CX + 16, 392), (CX, 404),
                            (CX - 16, 392)]), S.RED if clothes != CLOTHES[1] else S.BLUE, line=5)
        shape(ctx, polygon([(CX - 34, 316), (CX - 6, 338), (CX - 24, 356)]), S.WHITE, line=5)
        shape(ctx, polygon([(CX + 34, 316), (CX + 6, 338), (CX + 24, 356)]), S.WHITE, line=5)
    elif lk.woman:
        # Scoop neckline with a pearl necklace: the woman's cue.
        shape(ctx, ellipse(CX, 318, 52, 34, 0, math.pi), lk.skin, shade=False, line=5)
        for i in range(9):
            a = math.pi * (0.12 + 0.76 * i / 8)
            shape(ctx, circle(CX + 44 * math.cos(a), 318 + 28 * math.sin(a), 5.5), S.WHITE, line=2.5)
    else:
        # A baby's or a bird's plain round collar.
        shape(ctx, ellipse(CX, 318, 40, 16, 0, math.pi), S.WHITE, line=5)
    if lk.kind in KIND_BADGE:
        draw_badge(ctx, lk, KIND_BADGE[lk.kind])


def draw_badge(ctx, lk, color):
    # Special and tournament cards wear a sash with a medal: a costume that tells
    # their kind without touching any answer.
    def sash(ctx):
        ctx.move_to(CX - 120, 338)
        ctx.line_to(CX - 95, 326)
        ctx.line_to(CX + 120, H)
        ctx.line_to(CX + 80, H)
        ctx.close_path()
    shape(ctx, sash, color, line=4, shade=False)
    shape(ctx, circle(CX - 70, 368, 18), S.GOLD if color != S.GOLD else S.hexcolor("#e8a020"), line=4)
    shape(ctx, S.star(CX - 70, 368, 11, 5), S.WHITE, line=2, shade=False)


# ---------------------------------------------------------------- ears

def draw_ears(ctx, lk):
    ears = lk.get("ears")
    if ears == "None":
        return
    big = ears == "BigEars"
    if lk.species in ("bunny", "cat", "wolf", "monster"):
        draw_animal_ears(ctx, lk, big)
        return
    r = 34.0 if big else 15.0
    x = lk.head_w + (r * 0.55 if big else 6)
    for side in (-1, 1):
        cx = CX + side * x
        shape(ctx, ellipse(cx, lk.ear_y, r * 0.8, r * 1.15), lk.skin, line=S.LINE)
        shape(ctx, ellipse(cx + side * 2, lk.ear_y, r * 0.4, r * 0.7), S.darker(lk.skin, 0.8),
              line=0, shade=False)


def draw_animal_ears(ctx, lk, big):
    inner = S.lighter(S.BLUSH, 0.4) if lk.species != "monster" else S.darker(lk.skin)
    for side in (-1, 1):
        if lk.species == "bunny":
            h, w = (140, 30) if big else (55, 20)
            cx, base = CX + side * 38, lk.head_top + 30
            shape(ctx, ellipse(cx, base - h / 2, w, h / 2 + 12), lk.skin)
            shape(ctx, ellipse(cx, base - h / 2, w * 0.5, h / 2 - 4), inner, line=0, shade=False)
        elif lk.species == "monster":
            r = 30 if big else 16
            shape(ctx, circle(CX + side * 62, lk.head_top + 18, r), lk.skin)
            shape(ctx, circle(CX + side * 62, lk.head_top + 18, r * 0.5), inner, line=0, shade=False)
        else:
            h = 90 if big else 38
            bx = CX + side * 58
            pts = [(bx - side * 34, lk.head_top + 40), (bx + side * 26, lk.head_top + 36),
                   (bx + side * 12, lk.head_top + 40 - h - 20)]
            shape(ctx, polygon(pts), lk.skin)
            ipts = [(bx - side * 18, lk.head_top + 34), (bx + side * 14, lk.head_top + 32),
                    (bx + side * 8, lk.head_top + 40 - h)]
            shape(ctx, polygon(ipts), inner, line=0, shade=False)


# ---------------------------------------------------------------- hair

def back_hair(ctx, lk):
    if lk.hair is None or lk.animal:
        return
    hair = lk.get("hair")
    col = lk.hair
    if hair == "Hairbun":
        # The bun sits high on top of the head so it reads from far away.
        shape(ctx, circle(CX, lk.head_top - 18, 42), col)
        stroke(ctx, lambda c: (c.arc(CX, lk.head_top - 18, 26, math.pi * 1.1, math.pi * 1.7)),
               S.darker(col, 0.6), 4)
    elif hair == "Twintails":
        for side in (-1, 1):
            def tail(ctx, side=side):
                x0 = CX + side * (lk.head_w + 6)
                ctx.move_to(x0 - side * 10, 130)
                ctx.curve_to(x0 + side * 70, 120, x0 + side * 80, 230, x0 + side * 44, 320)
                ctx.curve_to(x0 + side * 30, 270, x0 + side * 8, 210, x0 - side * 6, 170)
                ctx.close_path()
            shape(ctx, tail, col)
    elif hair == "None" and lk.woman:
        # Long hair falls behind the shoulders; the ears stay drawn on top of it.
        def long_hair(ctx):
            ctx.move_to(CX, lk.head_top - 14)
            ctx.curve_to(CX + 130, lk.head_top - 14, CX + 118, 250, CX + 112, 335)
            ctx.line_to(CX - 112, 335)
            ctx.curve_to(CX - 118, 250, CX - 130, lk.head_top - 14, CX, lk.head_top - 14)
            ctx.close_path()
        shape(ctx, long_hair, col)


def front_hair(ctx, lk):
    hair = lk.get("hair")
    col = lk.hair
    if hair == "Bald":
        # A shiny crown: the highlight says "no hair here".
        shape(ctx, ellipse(CX - 22, lk.head_top + 26, 26, 12), S.lighter(lk.skin, 0.75),
              line=0, shade=False, alpha=0.9)
        shape(ctx, ellipse(CX + 14, lk.head_top + 22, 8, 5), S.lighter(lk.skin, 0.85),
              line=0, shade=False, alpha=0.9)
        if col is not None:
            # A fringe of hair around the sides, above the ears.
            for side in (-1, 1):
                def fringe(ctx, side=side):
                    x = CX + side * lk.head_w
                    ctx.move_to(x + side * 6, 150)
                    ctx.curve_to(x + side * 14, 175, x + side * 10, 215, x + side * 2, 235)
                    ctx.curve_to(x - side * 16, 220, x - side * 20, 180, x - side * 12, 148)
                    ctx.close_path()
                shape(ctx, fringe, col)
        return
    if col is None:
        return
    if lk.species in ("baby", "monkey"):
        # A small tuft of hair on top.
        for i, dx in enumerate((-22, 0, 22)):
            def tuft(ctx, dx=dx, i=i):
                ctx.move_to(CX + dx - 14, lk.head_top + 14)
                ctx.curve_to(CX + dx - 12, lk.head_top - 30 - 6 * (i == 1), CX + dx + 18,
                             lk.head_top - 24, CX + dx + 12, lk.head_top + 12)
                ctx.close_path()
            shape(ctx, tuft, col, line=5)
        return
    w = lk.head_w

    side_y = 178 if lk.woman else 206

    def cap(ctx):
        top = lk.head_top - 10
        ctx.move_to(CX - w - 8, side_y)
        ctx.curve_to(CX - w - 14, top + 10, CX - w * 0.5, top - 4, CX, top - 4)
        ctx.curve_to(CX + w * 0.5, top - 4, CX + w + 14, top + 10, CX + w + 8, side_y)
        ctx.curve_to(CX + w - 14, side_y, CX + w - 18, 150, CX + w * 0.7, 136)
        ctx.line_to(CX + w * 0.45, 132)
        if lk.woman:
            ctx.curve_to(CX + 30, 150, CX - 10, 150, CX - 25, 128)
            ctx.curve_to(CX - 40, 145, CX - w * 0.8, 140, CX - w + 4, 160)
        else:
            ctx.curve_to(CX + 20, 142, CX, 120, CX - 10, 128)
            ctx.curve_to(CX - 30, 142, CX - w * 0.8, 132, CX - w + 4, 150)
            ctx.curve_to(CX - w + 18, 150, CX - w + 14, side_y, CX - w - 8, side_y)
        ctx.close_path()
    shape(ctx, cap, col)
    if lk.get("hair") == "Twintails":
        for side in (-1, 1):
            shape(ctx, circle(CX + side * (w + 4), 136, 12), S.RED if side < 0 else S.RED, line=4)


# ---------------------------------------------------------------- face

def draw_face(ctx, lk):
    emotion = lk.get("emotion")
    if emotion == "Laughting":
        for side in (-1, 1):
            shape(ctx, ellipse(CX + side * 52, 236, 17, 11), S.BLUSH, line=0, shade=False, alpha=0.65)
    if lk.animal and lk.dark_skin:
        # Black fur would swallow dark eyes and mouth lines: a lighter mask keeps them readable.
        for side in (-1, 1):
            shape(ctx, ellipse(CX + side * lk.eye_dx, lk.eye_y, 30, 32), S.lighter(lk.skin, 0.6),
                  line=0, shade=False)
    if lk.species in ("wolf", "cat", "monkey", "bunny", "monster", "crow"):
        muzzle = S.lighter(lk.skin, 0.55 if not lk.dark_skin else 0.6)
        shape(ctx, ellipse(CX, 250, 58, 40), muzzle, line=0, shade=False)
    if lk.species == "monkey":
        shape(ctx, ellipse(CX, 190, 70, 46), S.lighter(lk.skin, 0.55), line=0, shade=False)
    if lk.get("beard"):
        draw_beard(ctx, lk)
    draw_eyes(ctx, lk)
    draw_brows(ctx, lk)
    draw_mouth(ctx, lk)
    if lk.get("mustache"):
        draw_mustache(ctx, lk)
    draw_nose(ctx, lk)


def draw_eyes(ctx, lk):
    eyes = lk.get("eyes")
    if eyes == "None":
        return
    iris = S.EYES.get(lk.get("eyesColor"), (0.3, 0.3, 0.3))
    for side in (-1, 1):
        x = CX + side * lk.eye_dx
        closed = eyes == "EyesClosed" or (eyes == "Wink" and side > 0)
        if closed:
            draw_closed_eye(ctx, lk, x, side)
        else:
            draw_open_eye(ctx, lk, x, side, iris)


def draw_open_eye(ctx, lk, x, side, iris):
    y = lk.eye_y
    rx, ry = 20.0, 24.0
    shape(ctx, ellipse(x, y, rx, ry), S.WHITE, line=5, shade=False)
    shape(ctx, circle(x, y + 3, 14.5), iris, line=0, shade=False)
    shape(ctx, circle(x, y + 3, 6.5), (0.05, 0.05, 0.08), line=0, shade=False)
    shape(ctx, circle(x - 5, y - 3, 4.5), S.WHITE, line=0, shade=False)
    stroke(ctx, ellipse(x, y, rx, ry), lk.line, 5)
    if lk.woman:
        draw_lashes(ctx, x, side, y - ry + 4, up=True)


def draw_closed_eye(ctx, lk, x, side):
    y = lk.eye_y + 4

    def arc(ctx):
        ctx.move_to(x - 19, y - 4)
        ctx.curve_to(x - 8, y + 12, x + 8, y + 12, x + 19, y - 4)
    stroke(ctx, arc, lk.line, 6)
    if lk.woman:
        draw_lashes(ctx, x, side, y + 3, up=False)


def draw_lashes(ctx, x, side, y, up):
    # Three flicks at the outer corner: a woman's lashes show even on a closed eye.
    d = -1 if up else 1
    for i in range(3):
        ox = x + side * (10 + 5 * i)
        oy = y + (i * 4 if up else -i * 3)

        def flick(ctx, ox=ox, oy=oy, i=i):
            ctx.move_to(ox, oy)
            ctx.line_to(ox + side * (8 + 2 * i), oy + d * (11 - i * 2))
        stroke(ctx, flick, S.OUTLINE, 4)


def draw_brows(ctx, lk):
    emotion = lk.get("emotion")
    col = lk.hair if (lk.hair and lk.get("hair") != "Bald") else S.darker(lk.skin, 0.45)
    if lk.hair == S.HAIR["WhiteHair"] or lk.dark_skin and col == S.HAIR["BlackHair"]:
        col = S.darker(col, 0.85)
    for side in (-1, 1):
        x = CX + side * lk.eye_dx
        y = lk.brow_y
        if emotion == "Angry":
            # V brows: the inner ends pulled down hard.
            pts = [(x - side * 24, y + 2), (x + side * 22, y - 14)]
            inner, outer = (x - side * 20, y + 14), (x + side * 24, y - 8)
            pts = [inner, outer]
        elif emotion == "Surprised":
            pts = None
            y -= 16
        elif emotion == "Laughting":
            pts = None
            y -= 4
        else:
            pts = [(x - 20, y + 2), (x + 20, y + 2)]
        if pts:
            def brow(ctx, pts=pts):
                ctx.move_to(*pts[0])
                ctx.line_to(*pts[1])
            stroke(ctx, brow, S.OUTLINE, 14)
            stroke(ctx, brow, col, 7)
        else:
            def arch(ctx, x=x, y=y):
                ctx.move_to(x - 20, y + 6)
                ctx.curve_to(x - 10, y - 10, x + 10, y - 10, x + 20, y + 6)
            stroke(ctx, arch, S.OUTLINE, 14)
            stroke(ctx, arch, col, 7)


def draw_mouth(ctx, lk):
    mouth = lk.get("mouth")
    emotion = lk.get("emotion")
    y = lk.mouth_y
    lip = S.LIPSTICK if lk.woman else lk.line
    if emotion == "Laughting" and mouth == "Smiling":
        def open_mouth(ctx):
            ctx.move_to(CX - 36, y - 6)
            ctx.curve_to(CX - 30, y + 40, CX + 30, y + 40, CX + 36, y - 6)
            ctx.close_path()
        shape(ctx, open_mouth, (0.45, 0.08, 0.10), line=0, shade=False)
        ctx.save()
        ctx.new_path()
        open_mouth(ctx)
        ctx.clip()
        shape(ctx, rounded_rect(CX - 36, y - 10, 72, 12, 3), S.WHITE, line=0, shade=False)
        shape(ctx, ellipse(CX, y + 30, 18, 11), (0.95, 0.45, 0.50), line=0, shade=False)
        ctx.restore()
        stroke(ctx, open_mouth, lip, 7 if lk.woman else 6)
        return
    if mouth == "Smiling":
        def curve(ctx):
            ctx.move_to(CX - 32, y - 4)
            ctx.curve_to(CX - 18, y + 20, CX + 18, y + 20, CX + 32, y - 4)
    elif mouth == "Sad":
        def curve(ctx):
            ctx.move_to(CX - 28, y + 14)
            ctx.curve_to(CX - 16, y - 8, CX + 16, y - 8, CX + 28, y + 14)
    else:
        def curve(ctx):
            ctx.move_to(CX - 20, y + 4)
            ctx.line_to(CX + 20, y + 4)
    if lk.woman:
        stroke(ctx, curve, S.OUTLINE, 14)
        stroke(ctx, curve, S.LIPSTICK, 8)
    else:
        stroke(ctx, curve, lk.line, 7)


def draw_nose(ctx, lk):
    nose = lk.get("nose")
    y = lk.nose_y
    skin = lk.skin
    if lk.species == "crow":
        # The beak is the crow's nose.
        length = 80 if nose == "LongNose" else 36
        shape(ctx, polygon([(CX - 14, y - 22), (CX + 4, y + 12), (CX + length, y + 14)]),
              S.hexcolor("#f2a531"))
        return
    if lk.animal and nose != "LongNose":
        r = 22 if nose == "BigNose" else 9
        col = (0.95, 0.55, 0.65) if lk.species in ("bunny", "cat") else (0.12, 0.1, 0.1)
        shape(ctx, ellipse(CX, y + 4, r * 1.2, r * 0.85), col, line=4)
        shape(ctx, circle(CX - r * 0.35, y, r * 0.25), S.WHITE, line=0, shade=False)
        return
    if nose == "BigNose":
        shape(ctx, ellipse(CX, y + 2, 27, 22), S.darker(skin, 0.93))
        shape(ctx, circle(CX - 8, y - 6, 5), S.lighter(skin, 0.6), line=0, shade=False)
    elif nose == "LongNose":
        # Long and pointed, sticking out past the cheek.
        tip = S.lighter(skin, 0.3) if lk.animal else S.darker(skin, 0.93)

        def longnose(ctx):
            ctx.move_to(CX - 6, y - 24)
            ctx.curve_to(CX + 8, y - 14, CX + 40, y + 6, CX + 76, y + 16)
            ctx.curve_to(CX + 44, y + 22, CX + 12, y + 18, CX - 8, y + 10)
            ctx.curve_to(CX - 14, y - 2, CX - 12, y - 16, CX - 6, y - 24)
            ctx.close_path()
        shape(ctx, longnose, tip)
        if lk.animal:
            shape(ctx, circle(CX + 70, y + 15, 10), (0.1, 0.08, 0.08), line=3)
    elif nose == "SmallNose":
        shape(ctx, ellipse(CX, y + 2, 8, 6), S.darker(skin, 0.85), line=4, shade=False)


def draw_beard(ctx, lk):
    col = lk.facial_hair
    w = lk.head_w

    def beard(ctx):
        ctx.move_to(CX - w + 2, 215)
        ctx.curve_to(CX - w + 4, 300, CX - 40, 330, CX, 332)
        ctx.curve_to(CX + 40, 330, CX + w - 4, 300, CX + w - 2, 215)
        ctx.curve_to(CX + w - 18, 245, CX + 40, 244, CX + 30, 250)
        ctx.curve_to(CX + 20, 290, CX - 20, 290, CX - 30, 250)
        ctx.curve_to(CX - 40, 244, CX - w + 18, 245, CX - w + 2, 215)
        ctx.close_path()
    shape(ctx, beard, col)


def draw_mustache(ctx, lk):
    col = lk.facial_hair
    y = lk.mouth_y - 16

    def mus(ctx):
        ctx.move_to(CX, y - 6)
        ctx.curve_to(CX + 20, y - 14, CX + 44, y - 8, CX + 52, y + 6)
        ctx.curve_to(CX + 40, y + 2, CX + 30, y + 12, CX + 12, y + 8)
        ctx.curve_to(CX + 6, y + 8, CX + 2, y + 4, CX, y + 4)
        ctx.curve_to(CX - 2, y + 4, CX - 6, y + 8, CX - 12, y + 8)
        ctx.curve_to(CX - 30, y + 12, CX - 40, y + 2, CX - 52, y + 6)
        ctx.curve_to(CX - 44, y - 8, CX - 20, y - 14, CX, y - 6)
        ctx.close_path()
    shape(ctx, mus, col, line=5)


# ---------------------------------------------------------------- accessories

def draw_glasses(ctx, lk):
    frame = (0.12, 0.12, 0.16)
    for side in (-1, 1):
        x = CX + side * lk.eye_dx
        shape(ctx, circle(x, lk.eye_y, 29), (0.75, 0.9, 1.0), line=0, shade=False, alpha=0.25)
        stroke(ctx, circle(x, lk.eye_y, 29), frame, 8)
        arm = lambda c, x=x, side=side: (c.move_to(x + side * 29, lk.eye_y - 4),
                                         c.line_to(CX + side * (lk.head_w + 4), lk.eye_y - 10))
        stroke(ctx, arm, frame, 7)
    bridge = lambda c: (c.move_to(CX - 8, lk.eye_y - 4), c.curve_to(CX - 4, lk.eye_y - 12,
                                                                    CX + 4, lk.eye_y - 12, CX + 8, lk.eye_y - 4))
    stroke(ctx, bridge, frame, 7)


def draw_hat(ctx, lk):
    top = lk.head_top
    if lk.n % 2 == 0 or lk.species == "crow":
        # Top hat.
        color = S.hexcolor("#3a3550") if lk.species != "crow" else S.hexcolor("#6b3fa0")
        shape(ctx, rounded_rect(CX - 62, top - 98, 124, 110, 10), color)
        shape(ctx, rectangle_band(CX - 62, top - 18, 124, 20), S.RED, line=5, shade=False)
        shape(ctx, ellipse(CX, top + 14, 116, 20), color)
    else:
        # Cap with a visor.
        color = S.hexcolor("#e04848") if lk.clothes != CLOTHES[1] else S.hexcolor("#3d8fd1")
        shape(ctx, ellipse(CX, top + 30, 100, 68, math.pi, 2 * math.pi), color)
        # The visor points to the front so the hair still shows at both temples.
        shape(ctx, ellipse(CX, top + 34, 92, 15, 0, math.pi), S.darker(color, 0.8))
        shape(ctx, circle(CX, top - 36, 9), S.WHITE, line=4)


def rectangle_band(x, y, w, h):
    return lambda c: c.rectangle(x, y, w, h)


def draw_headdress(ctx, lk):
    top = lk.head_top
    if lk.get("hair") != "Bald" and (lk.woman or lk.species == "bunny" or lk.n % 2 == 0):
        # Flower crown around the top of the head.
        petals = [S.hexcolor("#ff6fa8"), S.hexcolor("#ffd23f"), S.hexcolor("#8f6bff"),
                  S.hexcolor("#ff8c42"), S.hexcolor("#5fd0ff")]
        for i in range(7):
            a = math.pi * (1.08 + 0.84 * i / 6)
            fx = CX + (lk.head_w + 8) * math.cos(a)
            fy = top + 78 + 78 * math.sin(a)
            leaf = ellipse(fx + 10, fy + 8, 11, 6)
            shape(ctx, leaf, S.GREEN, line=3, shade=False)
            for k in range(5):
                b = 2 * math.pi * k / 5
                shape(ctx, circle(fx + 9 * math.cos(b), fy + 9 * math.sin(b), 8),
                      petals[i % len(petals)], line=3, shade=False)
            shape(ctx, circle(fx, fy, 6), S.YELLOW if i % 5 != 1 else S.WHITE, line=3, shade=False)
        return
    # Headband across the forehead with a tall feather.
    band_y = top + 40

    def band(ctx):
        ctx.move_to(CX - lk.head_w - 4, band_y + 10)
        ctx.curve_to(CX - 40, band_y - 14, CX + 40, band_y - 14, CX + lk.head_w + 4, band_y + 10)
        ctx.line_to(CX + lk.head_w + 2, band_y + 30)
        ctx.curve_to(CX + 40, band_y + 8, CX - 40, band_y + 8, CX - lk.head_w - 2, band_y + 30)
        ctx.close_path()
    shape(ctx, band, S.hexcolor("#e04848"))
    for i in range(5):
        shape(ctx, polygon([(CX - 50 + 25 * i, band_y + 6), (CX - 42 + 25 * i, band_y - 2),
                            (CX - 34 + 25 * i, band_y + 6), (CX - 42 + 25 * i, band_y + 14)]),
              S.YELLOW, line=2, shade=False)

    def feather(ctx):
        fx, fy = CX + 50, band_y
        ctx.move_to(fx, fy)
        ctx.curve_to(fx - 30, fy - 40, fx - 10, fy - 100, fx + 20, fy - 130)
        ctx.curve_to(fx + 36, fy - 90, fx + 26, fy - 40, fx, fy)
        ctx.close_path()
    shape(ctx, feather, S.hexcolor("#3ab0e0"))
    stroke(ctx, lambda c: (c.move_to(CX + 50, band_y), c.curve_to(CX + 50, band_y - 60,
                                                                  CX + 56, band_y - 100, CX + 70, band_y - 128)),
           S.OUTLINE, 3)


# ---------------------------------------------------------------- emotion marks

def draw_emotion_marks(ctx, lk, head):
    emotion = lk.get("emotion")
    if emotion == "Angry":
        # A red flush over the forehead and a throbbing vein mark.
        ctx.save()
        ctx.new_path()
        head(ctx)
        ctx.clip()
        import cairo
        g = cairo.LinearGradient(0, lk.head_top, 0, 230)
        g.add_color_stop_rgba(0, *S.ANGER, 0.42)
        g.add_color_stop_rgba(1, *S.ANGER, 0.0)
        ctx.set_source(g)
        ctx.paint()
        ctx.restore()
        draw_vein(ctx, 50, 62)
    elif emotion == "Surprised":
        draw_exclamation(ctx, 272, 60)


def draw_vein(ctx, x, y):
    # The cartoon anger mark, floating beside the head where no hat can hide it.
    for sx, sy in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
        def q(ctx, sx=sx, sy=sy):
            ctx.move_to(x + sx * 6, y + sy * 30)
            ctx.curve_to(x + sx * 6, y + sy * 10, x + sx * 10, y + sy * 6, x + sx * 30, y + sy * 6)
        stroke(ctx, q, S.OUTLINE, 15)
        stroke(ctx, q, S.ANGER, 8)


def draw_exclamation(ctx, x, y):
    shape(ctx, S.star(x, y + 4, 40, 28, n=10), S.YELLOW, line=4, shade=False)
    shape(ctx, polygon([(x - 8, y - 24), (x + 8, y - 24), (x + 4, y + 12), (x - 4, y + 12)]),
          S.RED, line=3, shade=False)
    shape(ctx, circle(x, y + 24, 6), S.RED, line=3, shade=False)


# ---------------------------------------------------------------- whole card

def draw(c, number):
    """Returns the portrait surface of character record `c` with catalogue number `number`."""
    lk = Look(c, number)
    surf = S.surface(W, H)
    ctx = S.context(surf)
    ctx.set_source_rgb(*lk.background)
    ctx.paint()
    # A lighter halo behind the head keeps dark hair and fur apart from the card.
    halo = ellipse(CX, 190, 150, 150)
    shape(ctx, halo, S.lighter(lk.background, 0.5), line=0, shade=False)
    back_hair(ctx, lk)
    draw_body(ctx, lk)
    draw_ears(ctx, lk)
    head = head_path(lk)
    shape(ctx, head, lk.skin, outline=lk.line if lk.animal else S.OUTLINE)
    if lk.species in ("wolf", "monster"):
        draw_fur_marks(ctx, lk)
    draw_emotion_marks(ctx, lk, head)
    draw_face(ctx, lk)
    front_hair(ctx, lk)
    if lk.get("glasses"):
        draw_glasses(ctx, lk)
    if lk.get("headdress"):
        draw_headdress(ctx, lk)
    if lk.get("hat"):
        draw_hat(ctx, lk)
    return surf


def draw_fur_marks(ctx, lk):
    # Fur tufts on the cheeks: a wolf or a monster, never hair.
    for side in (-1, 1):
        x = CX + side * (lk.head_w + 4)
        shape(ctx, polygon([(x, 210), (x + side * 20, 232), (x, 240), (x + side * 16, 260), (x - side * 8, 262)]),
              lk.skin, line=5, shade=False)
