#!/usr/bin/env python3
"""The browser build's longer checks, in headless Chromium on 127.0.0.1 (the
smoke test that ./test runs is tests/web/smoke.py):
  pictures  home, the first round and the collection, taken in the browser
  match     a drawn seeded autoplay match completes, keeps the trace rules and
            plays as the desktop's headless run of its seed
  reload    progress written in one visit is there after a reload
  page      the page: canvas in portrait, fullscreen button, sound after the
            first tap
  privacy   the settings' privacy button opens the privacy page in a new tab
  frames    frame times in the browser (SwiftShader) and on the desktop build
            (the CPU rasterizer) at the same size and seed

    /usr/bin/python3 tests/web/suite.py --web build/web --native build/release [--only pictures,match] [--out DIR]
Exits 1 when a check fails."""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import pictures  # noqa: E402
import smoke  # noqa: E402

WIDTH, HEIGHT = smoke.WIDTH, smoke.HEIGHT
# The first round: the bot has pressed Play and the first questions are on offer.
ROUND_ARGS = ["--fast", "--seed", "3", "--autoplay", "1", "--frames", "420", "--msaa", "0"]
# A seed whose first match ends in a match_end: with another (8 or 3) the
# first match is lost, the bot takes the rescue and the run stops as the
# round starts again, which counts as its match, with no match_end.
DRAWN_MATCH_ARGS = ["--fast", "--seed", "9", "--autoplay", "1"]
RELOAD_ARGS = ["--headless", "--fast", "--seed", "4", "--autoplay", "1"]
FRAMES_ARGS = ["--fast", "--seed", "4", "--autoplay", "1", "--frames", "600", "--stats", "--msaa", "0"]
# Buttons in the game's 1080 x 1920 reference canvas: the first visit's daily
# popup's OK, and home's collection.
DAILY_OK_BUTTON = (540, 1360)
COLLECTION_BUTTON = (930, 1740)
# Home's settings button, and the settings panel's privacy button.
SETTINGS_BUTTON = (150, 1750)
PRIVACY_BUTTON = (540, 1100)


def reference_to_page(point):
    return point[0] * WIDTH / 1080, point[1] * HEIGHT / 1920


def trace_events(text):
    return [json.loads(line) for line in text.splitlines() if line.strip()]


def check_pictures(server, native, out, failures):
    for name, args in (("home", smoke.HOME_ARGS), ("round", ROUND_ARGS)):
        b, game = smoke.new_game(server)
        try:
            game.open(args + ["--screenshot", f"/{name}.png"])
            code = game.wait_exit(600)
            # An autoplay stopped by --frames before its match ends exits 1, with its picture taken.
            if code not in ((0,) if name == "home" else (0, 1)):
                failures.append(f"{name}: the game exited with {code}: {game.output()[-10:]}")
                continue
            shot = game.read_file(f"/{name}.png", binary=True)
        finally:
            b.close()
        with open(os.path.join(out, f"{name}.png"), "wb") as f:
            f.write(shot)
        with tempfile.TemporaryDirectory() as profile:
            reference = os.path.join(out, f"{name}_desktop.png")
            smoke.native_run(native, args + ["--windowed", f"{WIDTH}x{HEIGHT}", "--screenshot", reference], profile,
                             codes=(0, 1))
        mean, far = pictures.compare(pictures.read_png(shot, name), pictures.read_png(open(reference, "rb").read()))
        print(f"suite: {name}: against the desktop's: mean difference {mean:.2f}, far pixels {far * 100:.2f} %")
        if mean > smoke.MOST_MEAN_DIFFERENCE or far > smoke.MOST_FAR_PIXELS:
            failures.append(f"{name}: the browser's picture differs from the desktop's (mean {mean:.2f}, "
                            f"far {far * 100:.2f} %)")
    # The collection is a tap away from home: the page's own picture of it.
    b, game = smoke.new_game(server)
    try:
        game.open(["--seed", "11"])
        game.wait_running()
        time.sleep(4)
        b.tap(*reference_to_page(DAILY_OK_BUTTON))
        time.sleep(2)
        b.tap(*reference_to_page(COLLECTION_BUTTON))
        time.sleep(3)
        with open(os.path.join(out, "collection.png"), "wb") as f:
            f.write(b.screenshot())
        trace_note = game.output()
    finally:
        b.close()
    print(f"suite: collection: {os.path.join(out, 'collection.png')} (the page's screenshot)")
    del trace_note


def check_match(server, native, out, failures):
    b, game = smoke.new_game(server)
    try:
        start = time.monotonic()
        game.open(DRAWN_MATCH_ARGS + ["--trace", "/drawn.jsonl"])
        code = game.wait_exit(1200)
        seconds = time.monotonic() - start
        trace = game.read_file("/drawn.jsonl")
    finally:
        b.close()
    path = os.path.join(out, "drawn_match.jsonl")
    with open(path, "w") as f:
        f.write(trace)
    events = trace_events(trace)
    ended = [e for e in events if e.get("ev") == "match_end"]
    print(f"suite: drawn match: exit {code}, {len(events)} events, {len(ended)} match_end, {seconds:.0f} s")
    if code != 0 or not ended:
        failures.append(f"the drawn autoplay match did not complete (exit {code})")
    checked = subprocess.run([os.path.join(native, "tests", "trace_check"), path], capture_output=True, text=True)
    print("suite: " + (checked.stdout.strip().splitlines() or ["trace_check said nothing"])[-1])
    if checked.returncode != 0:
        failures.append(f"the drawn match breaks the trace rules:\n{checked.stdout}")
    # Drawing changes no game event: the desktop's headless run of the seed plays the same match.
    with tempfile.TemporaryDirectory() as profile:
        desktop_path = os.path.join(profile, "desktop.jsonl")
        smoke.native_run(native, ["--headless"] + DRAWN_MATCH_ARGS + ["--trace", desktop_path], os.path.join(profile, "p"))
        difference = smoke.first_difference(smoke.game_events(trace), smoke.game_events(open(desktop_path).read()))
    if difference:
        failures.append(f"the drawn match differs from the desktop's headless run of its seed: {difference}")
    else:
        print(f"suite: drawn match: its game events are the desktop's headless run's ({len(events)} events)")


def check_reload(server, native, out, failures):
    del out
    b, game = smoke.new_game(server)
    try:
        game.open(RELOAD_ARGS + ["--trace", "/first.jsonl"])
        game.wait_exit(600)
        first = trace_events(game.read_file("/first.jsonl"))
        # Written progress is in the browser's storage once the last copy has finished.
        b.wait_for("Module.profileStores > 0 && !Module.profileStoring", 60, "the copy to IndexedDB")
        b.refresh()
        game.wait_exit(600)
        second = trace_events(game.read_file("/first.jsonl"))
    finally:
        b.close()
    # The same two runs on the desktop, on one profile folder: what the first
    # kept changes how the second starts, and it must be the same in the browser.
    with tempfile.TemporaryDirectory() as profile:
        desktop = []
        for visit in ("first", "second"):
            path = os.path.join(profile, f"{visit}.jsonl")
            smoke.native_run(native, RELOAD_ARGS + ["--trace", path], os.path.join(profile, "player"))
            desktop.append(smoke.game_events(open(path).read()))
    browser_visits = [smoke.game_events("\n".join(json.dumps(e) for e in visit)) for visit in (first, second)]
    if desktop[0] == desktop[1]:
        failures.append("reload: the desktop's second run repeats its first; the check shows nothing")
    for name, mine, theirs in zip(("first", "second"), browser_visits, desktop):
        difference = smoke.first_difference(mine, theirs)
        if difference:
            failures.append(f"reload: the {name} visit differs from the desktop's {name} run: {difference}")
        else:
            print(f"suite: reload: the {name} visit plays as the desktop's {name} run ({len(mine)} events)")


def check_page(server, native, out, failures):
    del native
    b = browser.Browser(WIDTH, 1200)  # a window taller than 16:9: the canvas keeps its portrait shape
    game = browser.Game(b, server)
    try:
        # Count the page's audio contexts before the game makes its own.
        b.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": """
            window.trapdoorAudio = [];
            const Original = window.AudioContext;
            window.AudioContext = class extends Original {
                constructor(...args) { super(...args); window.trapdoorAudio.push(this); }
            };"""})
        game.open(["--seed", "11"])
        game.wait_running()
        time.sleep(3)
        box = b.execute("const r = document.getElementById('canvas').getBoundingClientRect();"
                        "const c = document.getElementById('canvas');"
                        "return [r.width, r.height, c.width, c.height];")
        print(f"suite: page: canvas shown {box[0]:.0f}x{box[1]:.0f}, drawn {box[2]}x{box[3]} in a {WIDTH}x1200 window")
        if abs(box[0] * 16 - box[1] * 9) > 16 or abs(box[0] - WIDTH) > 1:
            failures.append(f"page: the canvas is {box[0]}x{box[1]}, not the window's width in portrait")
        if (box[2], box[3]) != (round(box[0]), round(box[1])):
            failures.append(f"page: the canvas draws {box[2]}x{box[3]} for a box of {box[0]}x{box[1]}")
        states = b.execute("return window.trapdoorAudio.map(c => c.state);")
        # A tap on an empty spot of home (the title).
        b.tap(*reference_to_page((540, 600)))
        time.sleep(1)
        after = b.execute("return window.trapdoorAudio.map(c => c.state);")
        print(f"suite: page: sound before the first tap {states}, after {after}")
        if not after or after[0] != "running" or (states and states[0] == "running"):
            failures.append(f"page: sound should start with the first tap: before {states}, after {after}")
        b.execute("document.getElementById('fullscreen').click();")
        time.sleep(1)
        full = b.execute("return !!document.fullscreenElement;")
        print(f"suite: page: fullscreen after its button: {full}")
        if not full:
            failures.append("page: the fullscreen button did not go fullscreen")
    finally:
        b.close()


def privacy_address():
    """The privacy page's address, as the page's content has it."""
    config = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "content",
                          "PDConfig.json")
    with open(config) as f:
        return json.load(f)["DATA_PRIVACY_URL"]


def check_privacy(server, native, out, failures):
    del native
    address = privacy_address()
    b, game = smoke.new_game(server)
    try:
        # A player's game, not a bot's: a bot's links go nowhere.
        game.open(["--seed", "11"])
        game.wait_running()
        time.sleep(4)
        game_tab = b.handles()
        if len(game_tab) != 1:
            failures.append(f"privacy: the game's page opened with {len(game_tab)} tabs")
            return
        b.tap(*reference_to_page(DAILY_OK_BUTTON))
        time.sleep(2)
        b.tap(*reference_to_page(SETTINGS_BUTTON))
        time.sleep(2)
        b.tap(*reference_to_page(PRIVACY_BUTTON))
        deadline = time.monotonic() + 20
        while len(b.handles()) == 1 and time.monotonic() < deadline:
            time.sleep(0.25)
        handles = b.handles()
        opened = [h for h in handles if h not in game_tab]
        if len(opened) != 1:
            with open(os.path.join(out, "privacy_failed.png"), "wb") as f:
                f.write(b.screenshot())
            failures.append(f"privacy: {len(opened)} new tabs after the privacy button (a picture of the game: "
                            f"{os.path.join(out, 'privacy_failed.png')}); the game's last lines: {game.output()[-10:]}")
            return
        # The tab asked for the address; with no network here its page cannot load,
        # so the address is read from the browser's list of pages.
        pages = b.cdp("Target.getTargets", {})["targetInfos"]
        urls = [t["url"] for t in pages if t.get("type") == "page"]
        game_url = b.execute("return location.href;")
        print(f"suite: privacy: tabs after the privacy button: {urls}")
        if address not in urls:
            failures.append(f"privacy: no tab went to {address}; the pages are {urls}")
        if game_url not in urls or not game_url.startswith(server.url("trapdoor.html")):
            failures.append(f"privacy: the game's own tab left the game: {game_url}")
        # noopener: the new tab cannot reach back into the game's page.
        b.switch(opened[0])
        opener = b.execute("return window.opener === null;")
        b.switch(game_tab[0])
        if opener is not True:
            failures.append(f"privacy: the new tab can reach the game's page (window.opener: {opener})")
        if not b.execute("return window.Module && Module.calledRun === true && Module.exitCode === undefined;"):
            failures.append("privacy: the game stopped when the privacy page opened")
    finally:
        b.close()


def stats_of(lines):
    found = {}
    for line in lines:
        m = re.match(r"(frames per second|frame time median|frame time p95|frames): ([0-9.]+)", line)
        if m:
            found[m.group(1)] = float(m.group(2))
    return found


def check_frames(server, native, out, failures):
    del out
    b, game = smoke.new_game(server)
    try:
        game.open(FRAMES_ARGS)
        game.wait_exit(600)
        web = stats_of(game.output())
    finally:
        b.close()
    with tempfile.TemporaryDirectory() as profile:
        # Stopped by --frames before its match ends: exit 1, the times printed.
        done = smoke.native_run(native, FRAMES_ARGS + ["--windowed", f"{WIDTH}x{HEIGHT}"], profile, codes=(0, 1))
    desktop = stats_of(done.stdout.splitlines())
    print(f"suite: frames at {WIDTH}x{HEIGHT}, {' '.join(FRAMES_ARGS)}:")
    for name, stats in (("browser (SwiftShader)", web), ("desktop (CPU rasterizer)", desktop)):
        fps = stats.get("frames per second", 0)
        print(f"suite:   {name}: {fps:.1f} frames per second ({1000 / fps if fps else 0:.1f} ms a frame, wall), "
              f"loop's own frame time median {stats.get('frame time median', 0):.2f} ms, "
              f"p95 {stats.get('frame time p95', 0):.2f} ms")
    if not web or not desktop:
        failures.append("frames: a run printed no frame times")


CHECKS = {"pictures": check_pictures, "match": check_match, "reload": check_reload, "page": check_page,
          "privacy": check_privacy, "frames": check_frames}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--web", required=True, help="the browser build's folder (build/web)")
    parser.add_argument("--native", required=True, help="a desktop build's folder with trace_check")
    parser.add_argument("--only", default=",".join(CHECKS), help="checks to run, comma-separated: " + ", ".join(CHECKS))
    parser.add_argument("--out", help="where pictures and traces go (default: WEB/suite)")
    options = parser.parse_args()
    chosen = [name.strip() for name in options.only.split(",") if name.strip()]
    for name in chosen:
        if name not in CHECKS:
            parser.error(f"--only: no check named {name!r} (there are {', '.join(CHECKS)})")
    out = options.out or os.path.join(options.web, "suite")
    os.makedirs(out, exist_ok=True)
    server = browser.Server(browser.page_folder(options.web))
    failures = []
    try:
        for name in chosen:
            start = time.monotonic()
            try:
                CHECKS[name](server, options.native, out, failures)
            except browser.BrowserError as error:
                failures.append(f"{name}: {error}")
            print(f"suite: {name}: {time.monotonic() - start:.0f} s")
    finally:
        server.close()
    for failure in failures:
        print(f"suite: FAILED: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
