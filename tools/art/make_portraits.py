#!/usr/bin/python3
"""Draws every character's portrait and the daily popup's pictures.

Usage: make_portraits.py CHARACTERS_DIR CONTENT_DIR
  reads CHARACTERS_DIR/characterN.json (N from 0 up to the first gap) and writes
  CONTENT_DIR/Characters/Portraits/characterN.png and CONTENT_DIR/DailyPopup/charaK.png
  (K = day, in the order of the daily characters).
"""

import json
import math
import os
import sys
from multiprocessing import Pool

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import portrait  # noqa: E402
import style as S  # noqa: E402

POPUP = 256


def load_cast(characters_dir):
    cast = []
    while True:
        path = os.path.join(characters_dir, f"character{len(cast)}.json")
        if not os.path.exists(path):
            return cast
        try:
            with open(path, encoding="utf-8") as f:
                cast.append(json.load(f))
        except (OSError, ValueError) as e:
            raise SystemExit(f"make_portraits.py: {path}: {e}")


def popup_picture(card):
    """The daily popup shows the head in a round gold medallion."""
    surf = S.surface(POPUP, POPUP)
    ctx = S.context(surf)
    c, r = POPUP / 2, POPUP / 2 - 10
    ctx.save()
    ctx.arc(c, c, r, 0, 2 * math.pi)
    ctx.clip()
    scale = (2 * r) / (portrait.W * 0.92)
    ctx.translate(c - portrait.CX * scale, c - 200 * scale)
    ctx.scale(scale, scale)
    ctx.set_source_surface(card, 0, 0)
    ctx.paint()
    ctx.restore()
    S.stroke(ctx, S.circle(c, c, r), S.OUTLINE, 16)
    S.stroke(ctx, S.circle(c, c, r), S.GOLD, 9)
    return surf


def render(job):
    number, record, out_dir, day = job
    card = portrait.draw(record, number)
    S.save_png(card, os.path.join(out_dir, "Characters", "Portraits", f"character{number}.png"))
    if day is not None:
        S.save_png(popup_picture(card), os.path.join(out_dir, "DailyPopup", f"chara{day}.png"))
    return number


def jobs(cast, out_dir):
    days = [n for n, c in enumerate(cast) if c.get("isDaily")]
    return [(n, c, out_dir, days.index(n) if n in days else None) for n, c in enumerate(cast)]


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    cast = load_cast(argv[1])
    if not cast:
        print(f"make_portraits.py: no character0.json in {argv[1]}", file=sys.stderr)
        return 1
    with Pool() as pool:
        pool.map(render, jobs(cast, argv[2]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
