#!/usr/bin/python3
"""Draws the 32 question pictures: QuestionSprites/<Folder>/<name>.png.

Each icon is a detail of the portrait style on a neutral blue-grey head, so the
picture on a question button looks exactly like the cue the player looks for on
the cards. Only the asked feature is coloured; everything else stays neutral.

Usage: question_sprites.py CONTENT_DIR
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import portrait as P  # noqa: E402
import style as S  # noqa: E402

SIZE = 160
NEUTRAL_SKIN = (0.80, 0.85, 0.92)
NEUTRAL_HAIR = (0.55, 0.60, 0.70)
NEUTRAL_IRIS = (0.35, 0.38, 0.45)

BASE = {
    "characterName": "", "isDefault": False, "isSpecial": False, "isDaily": False,
    "isTournament": False, "skinColor": "None", "hairColor": "None", "eyes": "EyesOpen",
    "eyesColor": "None", "mouth": "None", "emotion": "None", "gender": "None", "hair": "None",
    "nose": "SmallNose", "ears": "SmallEars", "hat": False, "glasses": False, "beard": False,
    "mustache": False, "headdress": False,
}

HEAD = (10, 30, 300)      # x, y, side of the square cut from the 320 x 400 drawing
TOP = (10, -40, 300)
EYES = (70, 110, 180)
ONE_EYE = (90, 150, 80)
MOUTH = (100, 196, 120)
NOSE = (78, 150, 170)
LOWER = (40, 140, 240)
BUST = (0, 40, 360)


def look(number=0, skin=NEUTRAL_SKIN, hair=None, **fields):
    record = dict(BASE, **fields)
    lk = P.Look(record, number)
    lk.skin = skin
    lk.dark_skin = sum(skin) < 1.6
    lk.hair = hair
    lk.facial_hair = hair or NEUTRAL_HAIR
    return lk


def head(ctx, lk, body=False):
    P.back_hair(ctx, lk)
    if body:
        P.draw_body(ctx, lk)
    P.draw_ears(ctx, lk)
    P.shape(ctx, P.head_path(lk), lk.skin)


def face(ctx, lk):
    P.draw_emotion_marks(ctx, lk, P.head_path(lk))
    P.draw_face(ctx, lk)
    P.front_hair(ctx, lk)


def neutral_eyes(ctx, lk):
    # With no eye colour in the data the iris is a neutral grey, neither brown, green nor blue.
    P.draw_eyes(ctx, lk)


def full(lk, body=False, extra=None):
    def draw(ctx):
        head(ctx, lk, body)
        face(ctx, lk)
        if lk.get("glasses"):
            P.draw_glasses(ctx, lk)
        if lk.get("headdress"):
            P.draw_headdress(ctx, lk)
        if lk.get("hat"):
            P.draw_hat(ctx, lk)
        if extra:
            extra(ctx)
    return draw


def only(lk, *parts, base=True):
    def draw(ctx):
        if base:
            head(ctx, lk)
        for part in parts:
            part(ctx, lk)
    return draw


def icons():
    """(folder, name, drawing, crop) of every question picture."""
    out = [
        ("Hat", "hat", full(look(hat=True, hair=NEUTRAL_HAIR, gender="Man", eyes="EyesClosed")), TOP),
        ("Glasses", "glasses", only(look(), neutral_eyes, P.draw_glasses), EYES),
        ("Beard", "beard", only(look(gender="Man", beard=True), P.draw_beard,
                                lambda c, l: P.draw_mouth(c, l), P.draw_nose), LOWER),
        ("Mustache", "mustache", only(look(gender="Man", mouth="Smiling"), P.draw_mouth,
                                      P.draw_mustache, P.draw_nose), MOUTH),
        ("Headdress", "headdress", full(look(headdress=True, gender="Woman", eyes="EyesClosed",
                                             mouth="Smiling")), TOP),
        ("Skin", "isWhite", full(look(skin=S.SKIN["IsWhite"], eyes="EyesClosed", mouth="Smiling",
                                      hair=NEUTRAL_HAIR)), HEAD),
        ("Skin", "isBlack", full(look(skin=S.SKIN["IsBlack"], eyes="EyesClosed", mouth="Smiling",
                                      hair=NEUTRAL_HAIR)), HEAD),
    ]
    for name, color in (("blondHair", "BlondHair"), ("blackHair", "BlackHair"),
                        ("whiteHair", "WhiteHair"), ("ginger", "Ginger")):
        out.append(("HairColor", name, full(look(hair=S.HAIR[color], hairColor=color, gender="Woman",
                                                 eyes="EyesClosed", mouth="Smiling")), HEAD))
    out += [
        ("Eyes", "eyesOpen", only(look(), neutral_eyes), EYES),
        ("Eyes", "eyesClosed", only(look(eyes="EyesClosed"), P.draw_eyes), EYES),
        ("Eyes", "wink", only(look(eyes="Wink"), neutral_eyes), EYES),
        ("Mouth", "smiling", only(look(mouth="Smiling"), P.draw_mouth), MOUTH),
        ("Mouth", "sad", only(look(mouth="Sad"), P.draw_mouth), MOUTH),
        ("Gender", "man", full(look(gender="Man", hair=NEUTRAL_HAIR, eyes="EyesClosed",
                                    mouth="Smiling"), body=True), BUST),
        ("Gender", "woman", full(look(gender="Woman", hair=NEUTRAL_HAIR,
                                      eyes="EyesClosed", mouth="Smiling"), body=True), BUST),
        ("Hair", "hairbun", full(hair_look("Hairbun")), TOP),
        ("Hair", "bald", full(hair_look("Bald")), HEAD),
        ("Hair", "twintails", full(hair_look("Twintails")), HEAD),
        ("Nose", "bigNose", only(look(nose="BigNose"), P.draw_nose), NOSE),
        ("Nose", "longNose", only(look(nose="LongNose"), P.draw_nose), NOSE),
        ("Nose", "smallNose", only(look(nose="SmallNose"), P.draw_nose), NOSE),
        ("Ears", "smallEars", only(look(ears="SmallEars")), HEAD),
        ("Ears", "bigEars", only(look(ears="BigEars")), HEAD),
        ("Emotion", "laughting", full(emotion_look("Laughting", "Smiling")), HEAD),
        ("Emotion", "angry", full(emotion_look("Angry", "Sad")), HEAD),
        ("Emotion", "surprised", full(emotion_look("Surprised", "Smiling")), (20, 10, 310)),
    ]
    for name, color in (("brownEyes", "BrownEyes"), ("greenEyes", "GreenEyes"),
                        ("blueEyes", "BlueEyes")):
        out.append(("EyesColor", name, only(look(eyesColor=color), P.draw_eyes), EYES))
    return out


def hair_look(style):
    lk = look(hair=NEUTRAL_HAIR, gender="Woman" if style != "Bald" else "Man",
              eyes="EyesClosed", mouth="Smiling")
    lk.c["hair"] = style
    if style == "Bald":
        lk.hair = None
    return lk


def emotion_look(emotion, mouth):
    eyes = "EyesClosed" if emotion == "Laughting" else "EyesOpen"
    lk = look(emotion=emotion, mouth=mouth, eyes=eyes)
    return lk


def render(drawing, crop):
    x, y, side = crop
    big = S.surface(P.W, P.H + 60)
    ctx = S.context(big)
    ctx.translate(0, 40)
    drawing(ctx)
    out = S.surface(SIZE, SIZE)
    octx = S.context(out)
    s = SIZE / side
    octx.scale(s, s)
    octx.translate(-x, -y - 40)
    octx.set_source_surface(big, 0, 0)
    octx.paint()
    return out


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    for folder, name, drawing, crop in icons():
        S.save_png(render(drawing, crop), os.path.join(argv[1], "QuestionSprites", folder, f"{name}.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
