#!/usr/bin/python3
"""Balance of the tournament: the autoplay bots' win rate per round.

Runs every bot over N matches for several seeds in parallel (headless, fast),
adds up the balance reports the game writes, and draws the win rate per round
per bot with its 95 % confidence band. A rescued match counts as lost (the
challenger had named the card); the table gives the rate without rescued
matches beside it.

    /usr/bin/python3 tools/balance/balance.py --matches 300 --seeds 1,2,3
    /usr/bin/python3 tools/balance/balance.py --difficulty trial.json --out build/balance-trial

Writes OUT/balance.png, OUT/balance.csv and OUT/balance.md; each run's report
stays in OUT/reports/BOT-seedS.json. `--reports DIR` draws from reports
already written instead of running the game.
"""

import argparse
import concurrent.futures
import csv
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
ROUNDS = ["32th Final", "16th Final", "8th Final", "Quarterfinal", "Semi final", "Final"]
BOTS = ["random", "greedy", "best"]
COLOURS = {"random": (0.55, 0.55, 0.58), "greedy": (0.93, 0.55, 0.13), "best": (0.16, 0.42, 0.85),
           "monkey": (0.55, 0.30, 0.70)}
Z95 = 1.959964


def fail(message):
    print("balance: " + message, file=sys.stderr)
    sys.exit(2)


def wilson(wins, n):
    """The 95 % Wilson score interval of wins out of n; None without matches."""
    if n <= 0:
        return None
    p = wins / n
    denominator = 1 + Z95 * Z95 / n
    centre = (p + Z95 * Z95 / (2 * n)) / denominator
    half = Z95 * math.sqrt(p * (1 - p) / n + Z95 * Z95 / (4 * n * n)) / denominator
    return max(0.0, centre - half), min(1.0, centre + half)


def run_one(exe, content, bot, seed, matches, difficulty, reports):
    report = reports / f"{bot}-seed{seed}.json"
    profile = tempfile.mkdtemp(prefix="trapdoor-balance-")
    command = [str(exe), "--headless", "--fast", "--seed", str(seed), "--autoplay", str(matches), "--bot", bot,
               "--profile", profile, "--report", str(report)]
    if content:
        command += ["--content", str(content)]
    if difficulty:
        command += ["--difficulty", str(difficulty)]
    try:
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    if done.returncode != 0:
        last = done.stderr.strip().splitlines()[-1:] or ["(no output)"]
        raise RuntimeError(f"{bot} seed {seed}: exit {done.returncode}: {last[0]}")
    return report


def read_report(path):
    try:
        report = json.loads(Path(path).read_text())
    except (OSError, ValueError) as error:
        fail(f"{path}: not a balance report: {error}")
    if not isinstance(report, dict) or "bot" not in report or not isinstance(report.get("rounds"), list):
        fail(f"{path}: not a balance report (no \"bot\" or \"rounds\")")
    return report


def add_up(reports):
    """Per bot and round: wins, losses, rescued, and the player's turns of won matches."""
    totals = {}
    for report in reports:
        bot = report["bot"]
        rows = totals.setdefault(bot, [dict(wins=0, losses=0, rescued=0, turns=0.0) for _ in ROUNDS])
        for entry in report["rounds"]:
            r = entry.get("round")
            if not isinstance(r, int) or not 0 <= r < len(ROUNDS):
                continue
            row = rows[r]
            wins = int(entry.get("wins", 0))
            row["wins"] += wins
            row["losses"] += int(entry.get("losses", 0))
            row["rescued"] += int(entry.get("rescued", 0))
            row["turns"] += float(entry.get("turnsPerWin", 0.0)) * wins
    return totals


def table_rows(totals):
    rows = []
    for bot in sorted(totals, key=lambda b: (BOTS + [b]).index(b)):
        for r, row in enumerate(totals[bot]):
            decided = row["wins"] + row["losses"] + row["rescued"]
            without = row["wins"] + row["losses"]
            band = wilson(row["wins"], decided)
            rows.append({
                "bot": bot,
                "round": r,
                "name": ROUNDS[r],
                "matches": decided,
                "wins": row["wins"],
                "losses": row["losses"],
                "rescued": row["rescued"],
                "win_rate": row["wins"] / decided if decided else None,
                "low": band[0] if band else None,
                "high": band[1] if band else None,
                "win_rate_without_rescued": row["wins"] / without if without else None,
                "turns_per_win": row["turns"] / row["wins"] if row["wins"] else None,
            })
    return rows


def percent(value):
    return "-" if value is None else f"{100 * value:.1f}"


def write_csv(rows, path):
    with open(path, "w", newline="") as out:
        writer = csv.writer(out)
        writer.writerow(["bot", "round", "name", "matches", "wins", "losses", "rescued", "win_rate", "band_low",
                         "band_high", "win_rate_without_rescued", "turns_per_win"])
        for row in rows:
            writer.writerow([row["bot"], row["round"], row["name"], row["matches"], row["wins"], row["losses"],
                             row["rescued"]] + ["" if row[k] is None else f"{row[k]:.4f}" for k in
                                                ("win_rate", "low", "high", "win_rate_without_rescued",
                                                 "turns_per_win")])


def write_markdown(rows, path, title):
    lines = [f"# {title}", "",
             "Win rate in %: rescued matches counted as lost, with its 95 % band (Wilson);",
             "beside it the rate without rescued matches, and the player's turns per won match.", "",
             "| bot | round | matches | win rate | band | without rescued | turns per win |",
             "|---|---|---|---|---|---|---|"]
    for row in rows:
        band = "-" if row["low"] is None else f"{percent(row['low'])}–{percent(row['high'])}"
        turns = "-" if row["turns_per_win"] is None else f"{row['turns_per_win']:.2f}"
        lines.append(f"| {row['bot']} | {row['name']} | {row['matches']} | {percent(row['win_rate'])} | {band} | "
                     f"{percent(row['win_rate_without_rescued'])} | {turns} |")
    Path(path).write_text("\n".join(lines) + "\n")


def draw_chart(rows, path, title):
    import cairo

    width, height = 1200, 720
    left, right, top, bottom = 110, 220, 90, 110
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    cr = cairo.Context(surface)
    cr.set_source_rgb(1, 1, 1)
    cr.paint()
    plot_w, plot_h = width - left - right, height - top - bottom

    def x_of(r):
        return left + plot_w * (r + 0.5) / len(ROUNDS)

    def y_of(rate):
        return top + plot_h * (1 - rate)

    cr.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    cr.set_font_size(26)
    cr.set_source_rgb(0.12, 0.12, 0.15)
    cr.move_to(left, 50)
    cr.show_text(title)
    cr.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    cr.set_font_size(17)
    for tick in range(0, 101, 10):
        y = y_of(tick / 100)
        cr.set_source_rgb(0.88, 0.88, 0.9) if tick % 50 else cr.set_source_rgb(0.75, 0.75, 0.78)
        cr.set_line_width(1)
        cr.move_to(left, y)
        cr.line_to(left + plot_w, y)
        cr.stroke()
        cr.set_source_rgb(0.3, 0.3, 0.33)
        label = f"{tick} %"
        extent = cr.text_extents(label)
        cr.move_to(left - 14 - extent.width, y + extent.height / 2)
        cr.show_text(label)
    for r, name in enumerate(ROUNDS):
        extent = cr.text_extents(name)
        cr.move_to(x_of(r) - extent.width / 2, top + plot_h + 34)
        cr.show_text(name)
    cr.move_to(left, height - 30)
    cr.set_font_size(15)
    cr.show_text("win rate per round, rescued matches counted as lost; bands: 95 % confidence (Wilson)")

    bots = []
    for row in rows:
        if row["bot"] not in bots:
            bots.append(row["bot"])
    shown = {bot: [row for row in rows if row["bot"] == bot and row["win_rate"] is not None] for bot in bots}
    # Every band first, so that no band covers another bot's line.
    for bot in bots:
        points = shown[bot]
        if not points:
            continue
        red, green, blue = COLOURS.get(bot, (0.2, 0.2, 0.2))
        # The low edge left to right, the high edge back.
        cr.set_source_rgba(red, green, blue, 0.16)
        cr.move_to(x_of(points[0]["round"]), y_of(points[0]["low"]))
        for row in points[1:]:
            cr.line_to(x_of(row["round"]), y_of(row["low"]))
        for row in reversed(points):
            cr.line_to(x_of(row["round"]), y_of(row["high"]))
        cr.close_path()
        cr.fill()
    for bot in bots:
        points = shown[bot]
        if not points:
            continue
        red, green, blue = COLOURS.get(bot, (0.2, 0.2, 0.2))
        cr.set_source_rgb(red, green, blue)
        cr.set_line_width(1.5)
        for row in points:
            cr.move_to(x_of(row["round"]), y_of(row["low"]))
            cr.line_to(x_of(row["round"]), y_of(row["high"]))
            cr.stroke()
        cr.set_line_width(3.5)
        cr.move_to(x_of(points[0]["round"]), y_of(points[0]["win_rate"]))
        for row in points[1:]:
            cr.line_to(x_of(row["round"]), y_of(row["win_rate"]))
        cr.stroke()
        for row in points:
            cr.arc(x_of(row["round"]), y_of(row["win_rate"]), 6, 0, 2 * math.pi)
            cr.fill()

    cr.set_font_size(20)
    for i, bot in enumerate(bots):
        red, green, blue = COLOURS.get(bot, (0.2, 0.2, 0.2))
        y = top + 20 + 52 * i
        cr.set_source_rgb(red, green, blue)
        cr.rectangle(width - right + 30, y - 12, 34, 14)
        cr.fill()
        cr.set_source_rgb(0.15, 0.15, 0.18)
        cr.move_to(width - right + 74, y + 2)
        cr.show_text(bot)
        cr.set_font_size(14)
        cr.set_source_rgb(0.4, 0.4, 0.43)
        cr.move_to(width - right + 74, y + 20)
        cr.show_text(f"{sum(row['matches'] for row in shown[bot])} matches")
        cr.set_font_size(20)
    surface.write_to_png(str(path))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--exe", default=str(ROOT / "build/release/app/trapdoor"), help="the game to run")
    parser.add_argument("--content", default=str(ROOT / "content"), help="the content folder")
    parser.add_argument("--matches", type=int, default=300, help="matches per bot and seed")
    parser.add_argument("--seeds", default="1,2,3", help="comma-separated seeds")
    parser.add_argument("--bots", default=",".join(BOTS), help="comma-separated bots")
    parser.add_argument("--difficulty", help="a difficulty table to play instead of the content's")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2, help="games run at once")
    parser.add_argument("--out", default=str(ROOT / "build/balance"), help="where the chart and tables go")
    parser.add_argument("--reports", help="draw from the reports in this folder instead of running the game")
    parser.add_argument("--title", help="the chart's title")
    args = parser.parse_args()

    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    if args.reports:
        files = sorted(Path(args.reports).glob("*.json"))
        if not files:
            fail(f"--reports {args.reports}: no report (*.json) there")
    else:
        exe = Path(args.exe)
        if not os.access(exe, os.X_OK):
            fail(f"--exe {exe}: not an executable (build it: cmake --build build/release)")
        if args.matches < 1:
            fail(f"--matches needs a number above 0, got {args.matches}")
        try:
            seeds = [int(s) for s in args.seeds.split(",") if s.strip()]
        except ValueError:
            fail(f"--seeds needs whole numbers separated by commas, got {args.seeds!r}")
        if not seeds:
            fail("--seeds needs at least one seed")
        bots = [b.strip() for b in args.bots.split(",") if b.strip()]
        unknown = [b for b in bots if b not in COLOURS]
        if unknown or not bots:
            fail(f"--bots needs some of {', '.join(COLOURS)}, got {args.bots!r}")
        difficulty = Path(args.difficulty).resolve() if args.difficulty else None
        if difficulty and not difficulty.is_file():
            fail(f"--difficulty {args.difficulty}: no such file")
        reports = out / "reports"
        if reports.exists():
            shutil.rmtree(reports)
        reports.mkdir()
        runs = [(bot, seed) for bot in bots for seed in seeds]
        print(f"balance: {len(runs)} runs of {args.matches} matches, {args.jobs} at a time", flush=True)
        files = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            futures = {pool.submit(run_one, exe, args.content, bot, seed, args.matches, difficulty, reports):
                       (bot, seed) for bot, seed in runs}
            for future in concurrent.futures.as_completed(futures):
                bot, seed = futures[future]
                try:
                    files.append(future.result())
                except RuntimeError as error:
                    fail(str(error))
                print(f"balance: {bot} seed {seed} done", flush=True)
        files.sort()

    rows = table_rows(add_up(read_report(f) for f in files))
    title = args.title or ("Win rate per round" + (f" — {Path(args.difficulty).name}" if args.difficulty else ""))
    write_csv(rows, out / "balance.csv")
    write_markdown(rows, out / "balance.md", title)
    draw_chart(rows, out / "balance.png", title)
    print(f"balance: wrote {out / 'balance.png'}, {out / 'balance.csv'}, {out / 'balance.md'}")


if __name__ == "__main__":
    main()
