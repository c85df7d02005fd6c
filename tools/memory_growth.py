#!/usr/bin/python3
"""Memory of a long autoplay run, match by match.

Runs the game headless and fast with the bot for N matches on a fresh
profile, with a trace, and samples the process while it plays: every
--interval seconds its resident set (VmRSS, /proc/PID/status) and the number
of matches dealt so far (the trace's "round" lines; the trace is written and
flushed one line per event). It then prints the resident set at the first
sample past match --from (100 by default) and at the end of the run, the
growth between them, and the peak resident set the kernel reports when the
program exits (ru_maxrss).

  /usr/bin/python3 tools/memory_growth.py --matches 1000 [--exe build/release/app/trapdoor]
      [--seed 1] [--bot best] [--samples FILE.csv]

Exit code 0 when the run finished, 1 when it failed.
"""

import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


class TraceCounter:
    """Counts the deals of a trace file that is still being written."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.rest = b""
        self.matches = 0

    def update(self):
        try:
            with open(self.path, "rb") as trace:
                trace.seek(self.offset)
                data = trace.read()
        except OSError:
            return self.matches
        self.offset += len(data)
        lines = (self.rest + data).split(b"\n")
        self.rest = lines.pop()
        self.matches += sum(1 for line in lines if b'"ev":"round"' in line)
        return self.matches


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--matches", type=int, default=1000)
    parser.add_argument("--from", dest="start", type=int, default=100, help="the match growth is measured from")
    parser.add_argument("--exe", default=os.path.join(ROOT, "build/release/app/trapdoor"))
    parser.add_argument("--content", default=os.path.join(ROOT, "content"))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--bot", default="best")
    parser.add_argument("--interval", type=float, default=0.5)
    parser.add_argument("--samples", help="write every sample (seconds, matches, rss_kb) to this CSV file")
    args = parser.parse_args()
    if not os.access(args.exe, os.X_OK):
        print(f"memory_growth: --exe {args.exe} is not an executable", file=sys.stderr)
        return 1

    work = tempfile.mkdtemp(prefix="trapdoor-memory-")
    trace = os.path.join(work, "trace.jsonl")
    command = [args.exe, "--headless", "--fast", "--seed", str(args.seed), "--autoplay", str(args.matches),
               "--bot", args.bot, "--content", args.content, "--profile", os.path.join(work, "profile"),
               "--trace", trace]
    started = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    counter = TraceCounter(trace)
    samples = []
    while process.poll() is None:
        kb = rss_kb(process.pid)
        matches = counter.update()
        if kb is not None:
            samples.append((time.monotonic() - started, matches, kb))
        time.sleep(args.interval)
    code = process.wait()
    peak_kb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    counter.update()
    shutil.rmtree(work, ignore_errors=True)

    if args.samples:
        with open(args.samples, "w") as out:
            out.write("seconds,matches,rss_kb\n")
            for seconds, matches, kb in samples:
                out.write(f"{seconds:.1f},{matches},{kb}\n")
    if code != 0:
        print(f"memory_growth: the run failed with exit code {code}: {' '.join(command)}", file=sys.stderr)
        return 1
    at_start = next((s for s in samples if s[1] > args.start), None)
    last = samples[-1] if samples else None
    if at_start is None or last is None:
        print(f"memory_growth: the run ended before match {args.start}", file=sys.stderr)
        return 1
    growth = 100.0 * (last[2] - at_start[2]) / at_start[2]
    per_match = 1024.0 * (last[2] - at_start[2]) / max(1, last[1] - at_start[1])
    print(f"resident at match {at_start[1]}: {at_start[2] / 1024:.1f} MB; at match {last[1]}: "
          f"{last[2] / 1024:.1f} MB; growth {growth:+.2f} % ({per_match:+.0f} bytes a match)")
    print(f"peak resident of the run: {peak_kb / 1024:.1f} MB; {len(samples)} samples over "
          f"{samples[-1][0]:.0f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
