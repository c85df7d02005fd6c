#!/usr/bin/python3
"""Kills the game at random moments and checks that its store survives.

Runs the bot on one profile N times (headless, fast, a new seed each time,
with a trace), kills each run with SIGKILL after a random delay, and then
checks the profile's settings store:

- integrity: PRAGMA integrity_check says "ok", and no store was set aside as
  unreadable ("settings.sqlite.corrupt-*");
- nothing acknowledged went back: every value the trace said was stored
  before the kill is still there. The trace is written and flushed one line
  per event, right after the store has taken the value, so a complete trace
  line is a write the disk holds (a line with "saved": false is not one):
  coins ("coins" balance), level ("level"), the unlocked map ("map" numMap)
  and the cards ("card" name) never go below what was acknowledged or what
  the store held before the run; the key count ("keys" count) never goes
  below the last one acknowledged, except by the one key a box of the open
  gift screen may have been spending as the kill came.

  /usr/bin/python3 tools/crash_safety.py --runs 1000 [--exe build/release/app/trapdoor]
      [--profile DIR] [--min-delay 0.1] [--max-delay 8] [--seed 1]

Prints one line per problem and a summary; exit code 0 when there was none,
1 when any check failed, 2 on a bad argument.
"""

import argparse
import glob
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
STORE = "settings.sqlite"
CARD_PREFIX = "INVENTORYINVENTORY_CARDS_"


def read_store(path):
    """The store's integrity verdict and its progress values, read-only."""
    if not os.path.exists(path):
        return "ok", {"coins": 0, "level": 1, "map": 0, "keys": 0, "cards": set()}
    values = {}
    try:
        db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=10)
        try:
            verdict = "; ".join(row[0] for row in db.execute("PRAGMA integrity_check"))
            try:
                values = {key: value for key, value in db.execute("SELECT key, value FROM settings")}
            except sqlite3.OperationalError:
                pass  # a fresh file the game had not laid out yet
        finally:
            db.close()
    except sqlite3.DatabaseError as error:
        verdict = f"{path}: {error}"
    cards = {key[len(CARD_PREFIX):-1] for key, value in values.items()
             if key.startswith(CARD_PREFIX) and key.endswith("1") and value == 1}
    return verdict, {
        "coins": values.get("COINS1", 0),
        "level": values.get("LEVEL1", 1),
        "map": values.get("NUM_MAP1", 0),
        "keys": values.get("UIKeysKEYS1", 0),
        "cards": cards,
    }


def acknowledged(trace_path):
    """What the trace said was stored, from its complete lines."""
    seen = {"cards": set()}
    gift_open = False
    lines = 0
    try:
        with open(trace_path, "rb") as trace:
            data = trace.read()
    except OSError:
        return seen, gift_open, lines
    for raw in data.split(b"\n")[:-1]:  # the text after the last newline is no complete line
        try:
            line = json.loads(raw)
        except ValueError:
            continue
        lines += 1
        ev = line.get("ev")
        if ev == "screen" and line.get("name") == "UIBuyGift":
            gift_open = bool(line.get("shown"))
        if line.get("saved", True) is False:
            continue
        if ev == "coins":
            seen["coins"] = line["balance"]
        elif ev == "keys":
            seen["keys"] = line["count"]
        elif ev == "level":
            seen["level"] = line["level"]
        elif ev == "map":
            seen["map"] = line["numMap"]
        elif ev == "card":
            seen["cards"].add(line["name"].lower())
    return seen, gift_open, lines


def losses(before, acked, gift_open, after):
    """The acknowledged values the store no longer holds, as text."""
    problems = []
    for kind in ("coins", "level", "map"):
        floor = max(before[kind], acked.get(kind, before[kind]))
        if after[kind] < floor:
            problems.append(f"{kind} went back from {floor} to {after[kind]}")
    if "keys" in acked:
        floor = acked["keys"] - (1 if gift_open else 0)
        if after["keys"] < floor:
            problems.append(f"keys went back from {acked['keys']} to {after['keys']}")
    missing = (before["cards"] | acked["cards"]) - after["cards"]
    if missing:
        problems.append("cards lost: " + ", ".join(sorted(missing)))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=1000)
    parser.add_argument("--exe", default=os.path.join(ROOT, "build/release/app/trapdoor"))
    parser.add_argument("--content", default=os.path.join(ROOT, "content"))
    parser.add_argument("--profile", help="the profile folder to play on (a fresh temporary one by default)")
    parser.add_argument("--min-delay", type=float, default=0.1)
    parser.add_argument("--max-delay", type=float, default=8.0)
    parser.add_argument("--seed", type=int, default=1, help="seeds the kill times and the runs' seeds")
    parser.add_argument("--keep", action="store_true", help="keep the traces and the profile")
    args = parser.parse_args()
    if args.runs < 1 or args.min_delay < 0 or args.max_delay < args.min_delay:
        print("crash_safety: --runs must be 1 or more and 0 <= --min-delay <= --max-delay", file=sys.stderr)
        return 2
    if not os.access(args.exe, os.X_OK):
        print(f"crash_safety: --exe {args.exe} is not an executable", file=sys.stderr)
        return 2

    work = tempfile.mkdtemp(prefix="trapdoor-crash-")
    profile = args.profile or os.path.join(work, "profile")
    os.makedirs(profile, exist_ok=True)
    store = os.path.join(profile, STORE)
    draw = random.Random(args.seed)
    integrity_failures = 0
    lost_runs = 0
    acknowledged_lines = 0
    started = time.monotonic()
    _, before = read_store(store)
    for run in range(args.runs):
        trace = os.path.join(work, f"trace-{run}.jsonl")
        command = [args.exe, "--headless", "--fast", "--seed", str(args.seed * 100000 + run), "--autoplay",
                   "1000000", "--content", args.content, "--profile", profile, "--trace", trace]
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(draw.uniform(args.min_delay, args.max_delay))
        if process.poll() is not None:
            print(f"run {run}: the game ended by itself (exit code {process.returncode}) before the kill")
        else:
            process.send_signal(signal.SIGKILL)
        process.wait()

        acked, gift_open, lines = acknowledged(trace)
        acknowledged_lines += lines
        verdict, after = read_store(store)
        aside = glob.glob(os.path.join(profile, STORE + ".corrupt-*"))
        if verdict != "ok" or aside:
            integrity_failures += 1
            print(f"run {run}: integrity: {verdict}; set aside: {', '.join(aside) or 'none'}")
        problems = losses(before, acked, gift_open, after)
        if problems:
            lost_runs += 1
            print(f"run {run}: lost acknowledged progress: {'; '.join(problems)}")
        before = after
        if not args.keep:
            os.remove(trace) if os.path.exists(trace) else None

    minutes = (time.monotonic() - started) / 60
    print(f"crash_safety: {args.runs} kills in {minutes:.1f} min, {acknowledged_lines} trace lines read; "
          f"integrity failures: {integrity_failures}; runs that lost acknowledged progress: {lost_runs}; "
          f"final store: coins {before['coins']}, level {before['level']}, map {before['map']}, "
          f"keys {before['keys']}, cards {len(before['cards'])}")
    if args.keep:
        print(f"crash_safety: traces and profile kept in {work}")
    else:
        shutil.rmtree(work, ignore_errors=True)
    return 0 if integrity_failures == 0 and lost_runs == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
