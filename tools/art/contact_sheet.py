#!/usr/bin/python3
"""Writes one PNG with every card, its name and the questions it answers yes to.

For checking the art by eye: each portrait must show exactly the answers printed
under it.

Usage: contact_sheet.py OUTPUT.png [CONTENT_DIR]
"""

import os
import sys

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "characters"))

import make_characters as cast_table  # noqa: E402
import style as S  # noqa: E402
from make_portraits import load_cast  # noqa: E402

QUESTIONS = ["Hat?", "Glasses?", "Beard?", "Mustache?", "Headdress?",
             "Is white?", "Is black?", "Blond hair?", "Black hair?", "White hair?", "Ginger?",
             "Eyes open?", "Eyes closed?", "Wink?", "Smiling?", "Sad?", "Man?", "Woman?",
             "Hairbun?", "Bald?", "Twintails?", "Big nose?", "Long nose?", "Small nose?",
             "Small ears?", "Big ears?", "Laughting?", "Angry?", "Surprised?",
             "Brown eyes?", "Green eyes?", "Blue eyes?"]

CELL_W, CELL_H, PORTRAIT_H = 260, 470, 325
COLUMNS = 10


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    content = argv[2] if len(argv) > 2 else os.path.join(os.path.dirname(os.path.dirname(HERE)), "content")
    cast = load_cast(os.path.join(content, "Characters"))
    rows = (len(cast) + COLUMNS - 1) // COLUMNS
    sheet = S.surface(COLUMNS * CELL_W, rows * CELL_H)
    ctx = S.context(sheet)
    ctx.set_source_rgb(1, 1, 1)
    ctx.paint()
    for n, c in enumerate(cast):
        x, y = (n % COLUMNS) * CELL_W, (n // COLUMNS) * CELL_H
        path = os.path.join(content, "Characters", "Portraits", f"character{n}.png")
        card = cairo.ImageSurface.create_from_png(path)
        ctx.save()
        ctx.translate(x + 5, y + 5)
        s = PORTRAIT_H / card.get_height()
        ctx.scale(s, s)
        ctx.set_source_surface(card, 0, 0)
        ctx.paint()
        ctx.restore()
        kind = ("special" if c["isSpecial"] else "daily" if c["isDaily"]
                else "tournament" if c["isTournament"] else "default" if c["isDefault"] else "locked")
        S.text(ctx, f"{n} {c['characterName']} ({kind})", x + CELL_W / 2, y + PORTRAIT_H + 22, 15)
        yes = [q for q, a in zip(QUESTIONS, cast_table.answers(c)) if a]
        lines, line = [], ""
        for q in yes:
            if len(line) + len(q) + 1 > 34:
                lines.append(line)
                line = ""
            line += q + " "
        lines.append(line)
        for i, l in enumerate(lines):
            S.text(ctx, l.strip(), x + CELL_W / 2, y + PORTRAIT_H + 42 + 17 * i, 12.5, bold=False)
    sheet.write_to_png(argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
