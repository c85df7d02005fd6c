#!/usr/bin/python3
"""Plays the real game on a store that cannot be written for a while.

Two faults, each on a fresh profile, each a bot run with a trace:

- read-only: settings.sqlite is made read-only (mode 0444) before the run
  (as root the game runs as the unprivileged user "nobody", since root
  writes any file); once the trace says a value could not be stored, the
  file is made writable again while the game plays on;
- full disk: the profile lives on a small tmpfs, filled to the last byte
  once the first match is dealt; once the trace says a value could not be
  stored, the filler is deleted.
  Needs root (it mounts); skipped otherwise.

For each it checks what the player and the disk see:
- the player was told: the banner ("screen" SaveWarning shown) came up;
- play stayed correct: every coin balance is the one before it plus its
  delta, through the fault;
- the run's values reached the disk once the fault ended: the trace said
  so ("store" saved true) and the store at the end holds the last coins,
  keys and level of the trace.

  /usr/bin/python3 tools/store_faults.py [--exe build/release/app/trapdoor] [--matches 3]

Exit code 0 when every check held, 1 when one failed, 2 on a bad argument.
"""

import argparse
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
NOBODY = 65534


class Trace:
    """The lines of a trace that is still being written."""

    def __init__(self, path):
        self.path = path
        self.lines = []
        self._offset = 0
        self._rest = b""

    def update(self):
        try:
            with open(self.path, "rb") as trace:
                trace.seek(self._offset)
                data = trace.read()
        except OSError:
            return
        self._offset += len(data)
        parts = (self._rest + data).split(b"\n")
        self._rest = parts.pop()
        self.lines += [json.loads(part) for part in parts if part]

    def has(self, ev, **fields):
        return any(line.get("ev") == ev and all(line.get(k) == v for k, v in fields.items()) for line in self.lines)


def store_values(path):
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        return {key: value for key, value in db.execute("SELECT key, value FROM settings")}
    finally:
        db.close()


def play(args, profile, trace_path, fault_starts, fault_ends, as_nobody, timeout=1800):
    """Runs the bot; calls fault_starts() once its first match is dealt, and
    fault_ends() once the trace shows a held-back value."""
    command = [args.exe, "--headless", "--fast", "--seed", str(args.seed), "--autoplay", str(args.matches),
               "--bot", "best", "--content", args.content, "--profile", profile, "--trace", trace_path]
    if as_nobody:
        command = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"] + command
        open(trace_path, "w").close()
        os.chown(trace_path, NOBODY, NOBODY)
    log_path = trace_path + ".log"
    with open(log_path, "w") as log:
        process = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT)
        trace = Trace(trace_path)
        ended = False
        begun = False
        fault_began = None
        started = time.monotonic()
        while process.poll() is None and time.monotonic() - started < timeout:
            trace.update()
            if not begun and trace.has("round"):
                fault_starts()
                begun = True
            if not ended and trace.has("store", saved=False):
                # Play goes on while nothing can be saved: until a few coins
                # were won and held back, or for a while; then the fault ends.
                if fault_began is None:
                    fault_began = time.monotonic()
                held = sum(1 for line in trace.lines if line.get("ev") == "coins" and line.get("saved") is False)
                if held >= args.held_coins or time.monotonic() - fault_began > args.fault_seconds:
                    fault_ends()
                    ended = True
            time.sleep(0.1)
        if process.poll() is None:
            process.kill()
        code = process.wait()
        trace.update()
    with open(log_path) as log:
        errors = [line.rstrip() for line in log if "[error]" in line and "Settings store" in line]
    return code, trace, ended, errors


def verdicts(name, code, trace, ended, errors, store_file):
    problems = []
    if code != 0:
        problems.append(f"the run failed with exit code {code}")
    if not ended:
        problems.append("no value was ever held back: the fault did not happen")
    if not trace.has("screen", name="SaveWarning", shown=True):
        problems.append("the player was not told")
    coins = [line for line in trace.lines if line.get("ev") == "coins"]
    unsaved_coins = sum(1 for line in coins if line.get("saved") is False)
    for before, after in zip(coins, coins[1:]):
        if after["balance"] != before["balance"] + after["delta"]:
            problems.append(f"balance {after['balance']} does not follow {before['balance']} + {after['delta']}")
            break
    if not trace.has("store", saved=True):
        problems.append("the held values were never written through")
    stored = store_values(store_file)
    last = {}
    for line in trace.lines:
        if line.get("ev") == "coins":
            last["COINS1"] = line["balance"]
        elif line.get("ev") == "keys":
            last["UIKeysKEYS1"] = line["count"]
        elif line.get("ev") == "level":
            last["LEVEL1"] = line["level"]
    for key, value in last.items():
        if stored.get(key) != value:
            problems.append(f"{key} is {stored.get(key)} on disk, the run ended at {value}")
    told = sum(1 for line in trace.lines
               if line.get("ev") == "screen" and line.get("name") == "SaveWarning" and line.get("shown"))
    print(f"{name}: the player was told {told} time(s); {len(coins)} coin events, {unsaved_coins} of them held "
          "back; store lines: "
          + ", ".join(json.dumps({k: v for k, v in line.items() if k not in ('t', 'frame', 'ev')})
                      for line in trace.lines if line.get("ev") == "store"))
    print(f"{name}: on disk at the end: " + ", ".join(f"{k}={stored.get(k)}" for k in sorted(last)))
    if errors:
        print(f"{name}: log: {errors[0]}")
    for problem in problems:
        print(f"{name}: FAILED: {problem}")
    if not problems:
        print(f"{name}: the player was told, play stayed correct, and the disk has the run's values")
    return not problems


def seed_profile(args, profile):
    """A first short run lays out the store the fault then hits."""
    subprocess.run([args.exe, "--headless", "--fast", "--frames", "30", "--content", args.content, "--profile",
                    profile], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)


def read_only_fault(args, work):
    profile = os.path.join(work, "read-only")
    os.makedirs(profile)
    seed_profile(args, profile)
    store = os.path.join(profile, "settings.sqlite")
    as_nobody = os.geteuid() == 0
    if as_nobody:
        for entry in [profile] + [os.path.join(profile, f) for f in os.listdir(profile)]:
            os.chown(entry, NOBODY, NOBODY)
    os.chmod(store, 0o444)
    code, trace, ended, errors = play(args, profile, os.path.join(work, "read-only.jsonl"), lambda: None,
                                      lambda: os.chmod(store, 0o644), as_nobody)
    return verdicts("read-only file", code, trace, ended, errors, store)


def full_disk_fault(args, work):
    if os.geteuid() != 0:
        print("full disk: skipped (mounting a small disk needs root)")
        return True
    mount = os.path.join(work, "small-disk")
    os.makedirs(mount)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=8m", "tmpfs", mount], check=True)
    try:
        profile = os.path.join(mount, "profile")
        os.makedirs(profile)
        seed_profile(args, profile)
        filler = os.path.join(mount, "filler")

        def fill():
            fd = os.open(filler, os.O_WRONLY | os.O_CREAT, 0o644)
            for chunk in (65536, 4096, 1):
                try:
                    while True:
                        os.write(fd, b"\0" * chunk)
                except OSError:
                    pass
            os.close(fd)

        store = os.path.join(profile, "settings.sqlite")
        code, trace, ended, errors = play(args, profile, os.path.join(work, "full-disk.jsonl"), fill,
                                          lambda: os.remove(filler), False)
        return verdicts("full disk", code, trace, ended, errors, store)
    finally:
        subprocess.run(["umount", mount], check=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", default=os.path.join(ROOT, "build/release/app/trapdoor"))
    parser.add_argument("--content", default=os.path.join(ROOT, "content"))
    parser.add_argument("--matches", type=int, default=4)
    parser.add_argument("--seed", type=int, default=3)
    parser.add_argument("--held-coins", type=int, default=5,
                        help="the fault ends once this many coin writes were held back")
    parser.add_argument("--fault-seconds", type=float, default=120.0,
                        help="or once the game has played on this long while nothing could be saved")
    parser.add_argument("--keep", action="store_true", help="keep the traces and profiles")
    args = parser.parse_args()
    if not os.access(args.exe, os.X_OK):
        print(f"store_faults: --exe {args.exe} is not an executable", file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="trapdoor-faults-")
    os.chmod(work, 0o755)
    try:
        results = [read_only_fault(args, work), full_disk_fault(args, work)]
    finally:
        if args.keep:
            print(f"store_faults: kept {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
