#!/usr/bin/python3
"""Regenerates the cast and all of the game's 2D art.

Usage: make_all.py [CONTENT_DIR]   (default: the repository's content/)
       make_all.py --versions      prints the drawing library versions the bytes depend on

Writes Characters/characterN.json, Characters/Portraits/, DailyPopup/,
QuestionSprites/, UI/, Flags/, Textures/, Icons/ and HouseAds/ under CONTENT_DIR. The generators
run side by side; the portraits are drawn from the character files just written.
"""

import os
import sys
from multiprocessing import Pool

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tools", "characters"))

import app_icon  # noqa: E402
import flags  # noqa: E402
import house_ads  # noqa: E402
import make_characters  # noqa: E402
import make_portraits  # noqa: E402
import pad_glyphs  # noqa: E402
import portrait  # noqa: E402
import question_sprites  # noqa: E402
import textures  # noqa: E402
import ui_art  # noqa: E402

PARTS = {"question_sprites": question_sprites.main, "ui_art": ui_art.main,
         "flags": flags.main, "textures": textures.main, "app_icon": app_icon.main,
         "house_ads": house_ads.main, "pad_glyphs": pad_glyphs.main}


def run_part(job):
    name, out = job
    if name == "portrait":
        return make_portraits.render(out)
    return PARTS[name]([name, out])


def versions():
    import cairo
    return {"cairo": cairo.cairo_version_string(), "pycairo": cairo.version}


def main(argv):
    if len(argv) > 1 and argv[1] == "--versions":
        for name, version in versions().items():
            print(f"{name}: {version}")
        return 0
    out = os.path.abspath(argv[1]) if len(argv) > 1 else os.path.join(ROOT, "content")
    characters_dir = os.path.join(out, "Characters")
    if make_characters.main(["make_characters", characters_dir]) != 0:
        return 1
    cast = make_portraits.load_cast(characters_dir)
    jobs = [(name, out) for name in PARTS]
    jobs += [("portrait", job) for job in make_portraits.jobs(cast, out)]
    with Pool() as pool:
        results = pool.map(run_part, jobs, chunksize=1)
    failed = [name for (name, _), rc in zip(jobs, results) if name != "portrait" and rc != 0]
    if failed:
        print(f"make_all.py: failed: {', '.join(failed)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
