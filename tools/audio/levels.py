#!/usr/bin/python3
"""Measures every game sound and flags what would sound wrong in play.

usage: levels.py [SOUNDS_DIR]      (default: content/Sounds of this repository)

Prints, per file: length, peak (dBFS), RMS over the whole file and gated RMS
(over the frames that carry the sound), both in dBFS. Problems, each named with
its file: a sound the game asks for that is missing, a wrong format, a peak
above -1 dBFS, a click at either edge (a first or last sample away from zero),
a DC offset, a family whose members are not level-matched, voices not quieter
than stingers, a music outside 16-40 s, or a music loop that jumps or gaps at
its seam. Exit status 1 when there is any problem, 2 on bad arguments.
"""

import subprocess
import sys
import tempfile
from pathlib import Path

import numpy as np

import catalogue
import dsp

PEAK_CEILING_DB = -1.0
EDGE_LIMIT_DB = -60.0     # a clip must start and end this close to silence
DC_LIMIT_DB = -50.0
SEAM_WINDOW = 0.05        # seconds each side of a loop seam compared with the seam itself
SEAM_GAP_SECONDS = 0.005  # this much silence at a loop's head or tail is an audible gap
SEAM_STEP_FACTOR = 1.5


def measure(samples):
    mono = samples.mean(axis=1)
    peak = np.max(np.abs(samples)) if samples.size else 0.0
    rms = np.sqrt(np.mean(samples ** 2)) if samples.size else 0.0
    return {
        "length": len(samples) / dsp.SR,
        "peak_db": dsp.db(peak),
        "rms_db": dsp.db(rms),
        "gated_db": dsp.db(dsp.gated_rms(mono)),
        "dc_db": max(dsp.db(abs(np.mean(samples[:, c]))) for c in range(samples.shape[1])) if samples.size else -240.0,
    }


def edge_problems(samples):
    problems = []
    limit = dsp.undb(EDGE_LIMIT_DB)
    if np.max(np.abs(samples[0])) > limit:
        problems.append("click at the start (first sample not at zero)")
    if np.max(np.abs(samples[-1])) > limit:
        problems.append("click at the end (last sample not at zero)")
    return problems


def seam_problems(samples):
    """A loop is heard as tail followed by head: that join must be as smooth as the music."""
    problems = []
    window = dsp.samples(SEAM_WINDOW)
    if len(samples) < 4 * window:
        return ["too short to loop"]
    joined = np.concatenate([samples[-window:], samples[:window]])
    steps = np.max(np.abs(np.diff(joined, axis=0)), axis=1)
    seam_step = steps[window - 1]
    around = np.delete(steps, window - 1)
    if seam_step > SEAM_STEP_FACTOR * np.max(around) + 1e-4:
        problems.append(f"loop seam jumps by {seam_step:.4f} (largest step around it {np.max(around):.4f})")
    gap = dsp.samples(SEAM_GAP_SECONDS)
    quiet = dsp.undb(-60.0)
    if np.max(np.abs(samples[:gap])) < quiet:
        problems.append("silent gap at the head of the loop")
    if np.max(np.abs(samples[-gap:])) < quiet:
        problems.append("silent gap at the tail of the loop")
    return problems


def decode_ogg(path, scratch):
    """Decodes with oggdec (an argument vector, never a shell) into a 16-bit WAV."""
    target = Path(scratch) / (path.stem + ".wav")
    result = subprocess.run(["oggdec", "--quiet", "--output", str(target), str(path)],
                            capture_output=True, text=True, check=False)
    if result.returncode != 0:
        raise ValueError(f"oggdec could not decode it: {result.stderr.strip()}")
    return dsp.read_wav(target)


def report_line(name, m):
    return (f"{name:<24} {m['length']:7.3f} s  peak {m['peak_db']:6.1f} dBFS  "
            f"rms {m['rms_db']:6.1f} dBFS  gated {m['gated_db']:6.1f} dBFS")


def check_effects(folder, problems):
    gated = {}
    for name in sorted(list(catalogue.EFFECT_FAMILY) + catalogue.voice_names(), key=str.lower):
        path = folder / f"{name}.wav"
        if not path.is_file():
            problems.append(f"{path}: missing")
            continue
        try:
            rate, channels, samples = dsp.read_wav(path)
        except Exception as error:  # a broken file is a finding, not a crash
            problems.append(f"{path}: unreadable ({error})")
            continue
        if rate != dsp.SR or channels != 1:
            problems.append(f"{path}: {rate} Hz, {channels} channel(s); expected 44100 Hz mono")
        if len(samples) == 0:
            problems.append(f"{path}: empty")
            continue
        m = measure(samples)
        print(report_line(name, m))
        if m["peak_db"] > PEAK_CEILING_DB:
            problems.append(f"{path}: clipping risk, peak {m['peak_db']:.2f} dBFS above {PEAK_CEILING_DB} dBFS")
        if m["dc_db"] > DC_LIMIT_DB:
            problems.append(f"{path}: DC offset at {m['dc_db']:.1f} dBFS")
        problems.extend(f"{path}: {p}" for p in edge_problems(samples))
        gated[name] = m["gated_db"]
    return gated


def check_families(gated, problems):
    families = {}
    for name, level in gated.items():
        families.setdefault(catalogue.family_of(name), []).append((level, name))
    for family, members in sorted(families.items()):
        low, high = min(members), max(members)
        print(f"family {family:<10} gated {low[0]:6.1f} .. {high[0]:6.1f} dBFS")
        if high[0] - low[0] > catalogue.FAMILY_SPREAD_DB:
            problems.append(f"family {family}: {low[1]} at {low[0]:.1f} and {high[1]} at {high[0]:.1f} dBFS "
                            f"differ by more than {catalogue.FAMILY_SPREAD_DB} dB")
    if "voice" in families and "stinger" in families:
        voice = max(level for level, _ in families["voice"])
        stinger = min(level for level, _ in families["stinger"])
        if voice >= stinger:
            problems.append(f"voices ({voice:.1f} dBFS) are not quieter than stingers ({stinger:.1f} dBFS)")


def check_musics(folder, problems):
    with tempfile.TemporaryDirectory(prefix="trapdoor-levels-") as scratch:
        for name in catalogue.MUSICS:
            path = folder / f"{name}.ogg"
            if not path.is_file():
                problems.append(f"{path}: missing")
                continue
            try:
                rate, _, samples = decode_ogg(path, scratch)
            except Exception as error:
                problems.append(f"{path}: {error}")
                continue
            if rate != dsp.SR:
                problems.append(f"{path}: {rate} Hz; expected 44100 Hz")
            m = measure(samples)
            print(report_line(name, m))
            if not catalogue.MUSIC_MIN_SECONDS <= m["length"] <= catalogue.MUSIC_MAX_SECONDS:
                problems.append(f"{path}: {m['length']:.2f} s, outside {catalogue.MUSIC_MIN_SECONDS:g}-"
                                f"{catalogue.MUSIC_MAX_SECONDS:g} s")
            if m["peak_db"] > PEAK_CEILING_DB:
                problems.append(f"{path}: clipping risk, peak {m['peak_db']:.2f} dBFS above {PEAK_CEILING_DB} dBFS")
            problems.extend(f"{path}: {p}" for p in seam_problems(samples))


def main(argv):
    if len(argv) > 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = Path(argv[1]) if len(argv) == 2 else Path(__file__).resolve().parents[2] / "content" / "Sounds"
    if not root.is_dir():
        print(f"levels.py: {root}: not a folder", file=sys.stderr)
        return 2
    problems = []
    gated = check_effects(root / "Effects", problems)
    check_families(gated, problems)
    check_musics(root / "Musics", problems)
    for problem in problems:
        print(f"PROBLEM {problem}")
    print(f"{len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
