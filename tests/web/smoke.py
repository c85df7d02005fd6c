#!/usr/bin/env python3
"""The browser build's smoke test, in headless Chromium on 127.0.0.1:
  - the page loads and the game boots to the home screen; that frame, taken
    in the browser, matches the desktop build's of the same seed and size;
  - one seeded autoplay match completes, its trace keeps the trace rules
    (the desktop build's trace_check), and its game events are those of the
    desktop build's run of the same seed.

    tests/web/smoke.py --web build/web --native build/test [--out DIR]
Exits 0 when all holds, 1 with the reasons otherwise."""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import pictures  # noqa: E402

WIDTH, HEIGHT = 540, 960
# No antialiasing: the desktop build draws without it on a CPU rasterizer, and so must the browser to compare.
HOME_ARGS = ["--fast", "--seed", "11", "--frames", "90", "--msaa", "0"]
MATCH_ARGS = ["--headless", "--fast", "--seed", "5", "--autoplay", "1"]
# Two renderers of one frame: a mean difference of a few levels, and few pixels far apart (edges).
MOST_MEAN_DIFFERENCE = 6.0
MOST_FAR_PIXELS = 0.03


def native_run(native, args, profile, env_extra=None, codes=(0,)):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null", SDL_AUDIODRIVER="dummy")
    env.update(env_extra or {})
    exe = os.path.join(native, "app", "trapdoor")
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    content = os.path.join(os.path.dirname(root), "content")
    command = [exe, "--content", content, "--profile", profile] + args
    done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=600)
    if done.returncode not in codes:
        raise browser.BrowserError(f"{' '.join(command)} failed ({done.returncode}): {done.stderr[-2000:]}")
    return done


def game_events(trace_text):
    """The trace's events without the frame numbers: a headless run skips quiet
    stretches in fewer frames, at the same game times."""
    events = []
    for line in trace_text.splitlines():
        if line.strip():
            event = json.loads(line)
            event.pop("frame", None)
            events.append(event)
    return events


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return f"event {i}: browser {json.dumps(x)} / desktop {json.dumps(y)}"
    if len(a) != len(b):
        return f"the browser has {len(a)} events, the desktop {len(b)}"
    return None


def new_game(server):
    # A browser of its own for each run: a fresh profile, as the desktop runs have.
    b = browser.Browser(WIDTH, HEIGHT)
    return b, browser.Game(b, server)


def check_home(server, native, out, failures):
    b, game = new_game(server)
    try:
        game.open(HOME_ARGS + ["--screenshot", "/home.png"])
        code = game.wait_exit(300)
        if code != 0:
            failures.append(f"home run exited with {code}: {game.output()[-10:]}")
            return
        shot = game.read_file("/home.png", binary=True)
    finally:
        b.close()
    with open(os.path.join(out, "home_browser.png"), "wb") as f:
        f.write(shot)
    with tempfile.TemporaryDirectory() as profile:
        reference = os.path.join(out, "home_desktop.png")
        native_run(native, HOME_ARGS + ["--windowed", f"{WIDTH}x{HEIGHT}", "--screenshot", reference], profile)
    mine = pictures.read_png(shot, "browser home")
    theirs = pictures.read_png(open(reference, "rb").read(), reference)
    if (mine.width, mine.height) != (WIDTH, HEIGHT):
        failures.append(f"the browser drew {mine.width}x{mine.height}, not the page's {WIDTH}x{HEIGHT}")
        return
    mean, far = pictures.compare(mine, theirs)
    print(f"smoke: home picture: mean difference {mean:.2f}, far pixels {far * 100:.2f} %")
    if mean > MOST_MEAN_DIFFERENCE or far > MOST_FAR_PIXELS:
        failures.append(f"the browser's home screen differs from the desktop's: mean {mean:.2f} "
                        f"(at most {MOST_MEAN_DIFFERENCE}), far pixels {far * 100:.2f} % "
                        f"(at most {MOST_FAR_PIXELS * 100} %); see {out}/home_*.png")


def check_match(server, native, out, failures):
    b, game = new_game(server)
    try:
        game.open(MATCH_ARGS + ["--trace", "/match.jsonl"])
        code = game.wait_exit(600)
        trace = game.read_file("/match.jsonl")
        output = game.output()
    finally:
        b.close()
    browser_trace = os.path.join(out, "match_browser.jsonl")
    with open(browser_trace, "w") as f:
        f.write(trace)
    if code != 0:
        failures.append(f"the autoplay match exited with {code}: {output[-10:]}")
        return
    events = game_events(trace)
    if not any(e.get("ev") == "match_end" for e in events):
        failures.append("the browser's autoplay run has no match_end")
    checked = subprocess.run([os.path.join(native, "tests", "trace_check"), browser_trace],
                             capture_output=True, text=True, timeout=300)
    print("smoke: " + checked.stdout.strip().splitlines()[-1] if checked.stdout.strip() else "smoke: trace_check said nothing")
    if checked.returncode != 0:
        failures.append(f"the browser's trace breaks the trace rules:\n{checked.stdout}{checked.stderr}")
    with tempfile.TemporaryDirectory() as profile:
        desktop_trace = os.path.join(out, "match_desktop.jsonl")
        native_run(native, MATCH_ARGS + ["--trace", desktop_trace], profile)
    difference = first_difference(events, game_events(open(desktop_trace).read()))
    if difference:
        failures.append(f"the same seed plays differently in the browser: {difference}")
    else:
        print(f"smoke: the browser's match and the desktop's agree, {len(events)} events")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--web", required=True, help="the browser build's folder (build/web)")
    parser.add_argument("--native", required=True, help="a desktop build's folder with trace_check (build/test)")
    parser.add_argument("--out", help="where pictures and traces go (default: WEB/smoke)")
    options = parser.parse_args()
    for path, what in ((os.path.join(options.native, "app", "trapdoor"), "--native"),
                       (os.path.join(options.native, "tests", "trace_check"), "--native")):
        if not os.path.isfile(path):
            parser.error(f"{what}: {path} is missing")
    out = options.out or os.path.join(options.web, "smoke")
    os.makedirs(out, exist_ok=True)
    start = time.monotonic()
    server = browser.Server(browser.page_folder(options.web))
    failures = []
    try:
        check_home(server, options.native, out, failures)
        check_match(server, options.native, out, failures)
    except browser.BrowserError as error:
        failures.append(str(error))
    finally:
        server.close()
    for failure in failures:
        print(f"smoke: FAILED: {failure}")
    print(f"smoke: {'failed' if failures else 'passed'} in {time.monotonic() - start:.0f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
