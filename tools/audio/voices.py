#!/usr/bin/python3
"""Speaks the challenger's reactions in two cartoon voices, a man's and a woman's.

usage: voices.py OUT_DIR [NAME ...]
Each line is spoken by espeak-ng to a file, shaped by sox (pitch, EQ, a touch of
chorus and room) into the character, then trimmed, faded and level-matched here
and written as OUT_DIR/<name>.wav (16-bit PCM, mono, 44.1 kHz), e.g. ConfirmMan3.wav.

Both tools are run with an argument vector, never through a shell; the words come
from the catalogue, not from the command line.
"""

import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import numpy as np

import catalogue
import dsp

# The man is a big, warm game-show host; the woman a bright, quick contestant.
# (espeak voice, espeak base pitch 0-99, words per minute, sox pitch shift in cents,
#  sox EQ bands as (Hz, width in octaves, dB)).
CHARACTERS = {
    "Man": {
        "voice": "en-us+m3", "pitch": 42, "speed": 150, "shift": -120,
        "eq": ((180, 1.0, 4.0), (2500, 1.5, 2.0), (7000, 1.0, -3.0)),
        "chorus": ("0.7", "0.9", "50", "0.35", "0.25", "2", "-t"),
    },
    "Woman": {
        "voice": "en-us+f4", "pitch": 68, "speed": 165, "shift": 260,
        "eq": ((250, 1.0, -2.0), (3200, 1.2, 4.0), (9000, 1.0, 1.0)),
        "chorus": ("0.7", "0.9", "40", "0.3", "0.4", "1.5", "-t"),
    },
}

# How each reaction is delivered: espeak pitch offset and a speed factor.
DELIVERY = {
    "Glad": (14, 1.1),
    "Thought": (-6, 0.6),
    "Confirm": (8, 1.0),
    "Disagree": (0, 1.0),
}


def delivery_of(line):
    return DELIVERY[line.rstrip("0123456789")]


def run(argv):
    result = subprocess.run(argv, capture_output=True, text=True, check=False)
    if result.returncode != 0:
        raise RuntimeError(f"{argv[0]} failed ({result.returncode}): {result.stderr.strip()}")


def speak(line, gender, scratch):
    character = CHARACTERS[gender]
    pitch_offset, speed_factor = delivery_of(line)
    raw = Path(scratch) / f"{line}{gender}-raw.wav"
    shaped = Path(scratch) / f"{line}{gender}-shaped.raw"
    run(["espeak-ng", "-v", character["voice"],
         "-p", str(int(np.clip(character["pitch"] + pitch_offset, 0, 99))),
         "-s", str(int(round(character["speed"] * speed_factor))),
         "-w", str(raw), "--", catalogue.VOICE_LINES[line]])
    effects = ["highpass", "90", "pitch", str(character["shift"])]
    for freq, width, gain in character["eq"]:
        effects += ["equalizer", str(freq), f"{width}o", str(gain)]
    effects += ["chorus", *character["chorus"], "reverb", "15", "50", "25", "100", "0", "0"]
    # -D: no dither, -R: repeatable; 32-bit output so the only rounding is ours.
    run(["sox", "-D", "-R", str(raw), "-t", "raw", "-e", "signed-integer", "-b", "32", "-L", "-c", "1",
         str(shaped), *effects, "rate", "-v", str(dsp.SR)])
    samples = np.fromfile(shaped, dtype="<i4").astype(np.float64) / 2147483648.0
    if samples.size == 0:
        raise RuntimeError(f"sox wrote no samples for {line}{gender}")
    voice = dsp.trim_silence(samples, threshold_db=-45.0, pad=0.03)
    return dsp.finish(voice, catalogue.FAMILY_RMS_DB["voice"], fade_in=0.005, fade_out=0.03)


def jobs(names):
    wanted = set(names)
    return [(line, gender) for line in catalogue.VOICE_LINES for gender in catalogue.VOICE_GENDERS
            if catalogue.voice_name(line, gender) in wanted]


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out_dir = Path(argv[1])
    every = catalogue.voice_names()
    names = argv[2:] or every
    unknown = [name for name in names if name not in every]
    if unknown:
        print(f"voices.py: unknown voice(s): {', '.join(unknown)}", file=sys.stderr)
        return 2
    out_dir.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="trapdoor-voices-") as scratch:
        def make(job):
            line, gender = job
            dsp.write_wav(out_dir / f"{catalogue.voice_name(line, gender)}.wav", speak(line, gender, scratch))
        try:
            with ThreadPoolExecutor(max_workers=8) as pool:
                list(pool.map(make, jobs(names)))
        except (RuntimeError, OSError, ValueError) as error:
            print(f"voices.py: {error}", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
