#!/usr/bin/python3
"""Composes and renders the two music loops: "menu" (relaxed, inviting) and "game"
(lightly tense but fun).

usage: music.py OUT_DIR [menu|game ...]
Each loop is rendered circularly: every note, ring and echo that runs past the end
of the loop is mixed back into its head, so the last sample leads straight into the
first. It is written as 16-bit stereo and encoded by oggenc with a fixed serial
number (the same input gives the same bytes), then decoded again to prove that the
encoded loop keeps its exact length and joins without a gap.
"""

import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import numpy as np

import dsp
from dsp import SR, samples, timeline, midi_hz

OGG_QUALITY = "4"
OGG_SERIALS = {"menu": "20240101", "game": "20240102"}


class Loop:
    """A loop of whole bars; instruments write onto buses that wrap at the end."""

    def __init__(self, bpm, bars, beats_per_bar=4):
        self.beat = 60.0 / bpm
        self.bars = bars
        self.beats_per_bar = beats_per_bar
        self.length = int(round(bars * beats_per_bar * self.beat * SR))
        self.buses = {}

    def at(self, bar, beat):
        return (bar * self.beats_per_bar + beat) * self.beat

    def add(self, bus, sound, bar, beat, gain=1.0):
        buffer = self.buses.setdefault(bus, np.zeros(self.length))
        dsp.place(buffer, sound, self.at(bar, beat), gain, wrap=True)

    def mix(self, pans, reverb_sends, rng):
        """Pans each bus into stereo and adds a circular room so echoes wrap too."""
        left, right = np.zeros(self.length), np.zeros(self.length)
        send = np.zeros(self.length)
        for name, bus in self.buses.items():
            pan = pans.get(name, 0.0)
            left += bus * np.cos((pan + 1.0) * np.pi / 4.0)
            right += bus * np.sin((pan + 1.0) * np.pi / 4.0)
            send += bus * reverb_sends.get(name, 0.0)
        wet_l = dsp.convolve(send, dsp.room_impulse(rng, 1.4, 0.35, lo=200.0, hi=5000.0), circular=True)
        wet_r = dsp.convolve(send, dsp.room_impulse(rng, 1.4, 0.35, lo=200.0, hi=5000.0), circular=True)
        stereo = np.stack([left + wet_l, right + wet_r], axis=1)
        stereo -= stereo.mean(axis=0)
        return stereo


# Instruments: each returns a mono note that starts at zero and ends tapered.

def marimba(note, seconds=0.6):
    n = samples(seconds)
    return dsp.bell(midi_hz(note), n, 0.35, ratios=(1.0, 3.93, 9.2), gains=(1.0, 0.3, 0.08)) \
        * dsp.attack_decay(n, 0.002, 0.5)


def pluck_bass(note, seconds):
    n = samples(seconds)
    t = timeline(n)
    bright = 300.0 + 2200.0 * np.exp(-t / 0.06)
    tone = dsp.additive(midi_hz(note), n, dsp.saw_harmonics(16, 1.2), brightness=bright)
    return tone * dsp.adsr(n, 0.004, 0.25, 0.45, min(0.05, seconds / 3))


def pad(notes, seconds):
    n = samples(seconds)
    out = np.zeros(n)
    for note in notes:
        for detune in (0.997, 1.003):
            out += dsp.additive(midi_hz(note) * detune, n, dsp.saw_harmonics(10, 1.4), brightness=1400.0)
    return out * dsp.adsr(n, 0.35, 0.5, 0.8, 0.4) / (2 * len(notes))


def flute(note, seconds, vibrato=0.12):
    n = samples(seconds)
    t = timeline(n)
    freq = midi_hz(note) * 2.0 ** (vibrato * np.sin(2 * np.pi * 5.0 * t) * np.clip(t / 0.25, 0, 1) / 12.0)
    tone = dsp.additive(freq, n, (1.0, 0.35, 0.12, 0.05))
    return tone * dsp.adsr(n, 0.03, 0.2, 0.8, min(0.08, seconds / 3))


def chip_lead(note, seconds):
    n = samples(seconds)
    t = timeline(n)
    freq = midi_hz(note) * 2.0 ** (0.1 * np.sin(2 * np.pi * 6.0 * t) * np.clip((t - 0.1) / 0.1, 0, 1) / 12.0)
    tone = dsp.additive(freq, n, dsp.square_harmonics(13), brightness=3500.0)
    return tone * dsp.adsr(n, 0.004, 0.12, 0.55, min(0.04, seconds / 3))


def kick(seconds=0.3):
    n = samples(seconds)
    t = timeline(n)
    return np.sin(dsp.phase_of(48.0 + 110.0 * np.exp(-t / 0.03), n)) * dsp.attack_decay(n, 0.001, 0.12)


def snare(rng, seconds=0.2):
    n = samples(seconds)
    noise = dsp.fft_filter(rng.standard_normal(n), lo=1200.0, hi=9000.0) * dsp.attack_decay(n, 0.001, 0.05)
    body = np.sin(2 * np.pi * 190.0 * timeline(n)) * dsp.attack_decay(n, 0.001, 0.04)
    return 0.8 * noise + 0.5 * body


def hat(rng, seconds=0.06, decay=0.015):
    n = samples(seconds)
    return dsp.fft_filter(rng.standard_normal(n), lo=7000.0, hi=15000.0) * dsp.attack_decay(n, 0.0005, decay)


def woodblock(note, seconds=0.12):
    n = samples(seconds)
    return dsp.bell(midi_hz(note), n, 0.08, ratios=(1.0, 2.5), gains=(1.0, 0.3)) * dsp.attack_decay(n, 0.001, 0.04)


def chord_notes(root, minor):
    return (root, root + (3 if minor else 4), root + 7)


def melody(loop, bus, voice, bar, phrase, transpose=0, gain=1.0):
    for beat, length, note in phrase:
        loop.add(bus, voice(note + transpose, length * loop.beat), bar, beat, gain)


# The menu: C - Am - F - G at an easy walk, marimba and pad first, then a whistled tune.
MENU_CHORDS = ((48, False), (45, True), (41, False), (43, False))
MENU_TUNE_A = (
    ((0, 1, 76), (1, 0.5, 74), (1.5, 0.5, 72), (2, 1.5, 67), (3.5, 0.5, 72)),
    ((0, 1, 76), (1, 0.5, 77), (1.5, 0.5, 76), (2, 2, 72)),
    ((0, 1, 77), (1, 0.5, 76), (1.5, 0.5, 74), (2, 1, 72), (3, 1, 69)),
    ((0, 1.5, 71), (1.5, 0.5, 72), (2, 2, 74)),
)
MENU_TUNE_B = (
    ((0, 0.5, 79), (0.5, 0.5, 76), (1, 1, 72), (2, 1, 76), (3, 1, 79)),
    ((0, 1.5, 81), (1.5, 0.5, 79), (2, 1, 76), (3, 1, 72)),
    ((0, 1, 77), (1, 1, 81), (2, 1, 79), (3, 1, 77)),
    ((0, 1, 74), (1, 1, 71), (2, 1, 67), (3, 1, 71)),
)


def compose_menu():
    rng = np.random.default_rng(81)
    loop = Loop(bpm=100, bars=12)
    arpeggio = (0, 1, 2, 1, 0, 2, 1, 2)
    for bar in range(loop.bars):
        root, minor = MENU_CHORDS[bar % 4]
        tones = chord_notes(root + 24, minor)
        loop.add("pad", pad(chord_notes(root + 12, minor), 4 * loop.beat + 0.3), bar, 0, 0.5)
        for step, index in enumerate(arpeggio):
            loop.add("marimba", marimba(tones[index] + (12 if step == 5 else 0)), bar, step * 0.5, 0.45)
        loop.add("bass", pluck_bass(root - 12, 1.4 * loop.beat), bar, 0, 0.8)
        loop.add("bass", pluck_bass(root - 5, 0.9 * loop.beat), bar, 2, 0.6)
        loop.add("bass", pluck_bass(root, 0.45 * loop.beat), bar, 3.5, 0.45)
        loop.add("drums", kick(), bar, 0, 0.7)
        loop.add("drums", kick(), bar, 2.5, 0.45)
        for eighth in range(8):
            loop.add("shaker", hat(rng, 0.09, 0.03), bar, eighth * 0.5 + 0.0, 0.18 if eighth % 2 else 0.1)
        if bar % 2 == 1:
            loop.add("drums", snare(rng), bar, 3, 0.25)
        if bar >= 4:
            tune = MENU_TUNE_A if bar < 8 else MENU_TUNE_B
            melody(loop, "lead", flute, bar, tune[bar % 4], gain=0.42)
    return loop.mix(pans={"marimba": -0.3, "shaker": 0.4, "lead": 0.15, "pad": 0.0},
                    reverb_sends={"marimba": 0.35, "lead": 0.4, "pad": 0.3, "drums": 0.1, "shaker": 0.15},
                    rng=rng)


# The game: A minor, Am - F - C - G, a ticking clock under a springy chip tune.
GAME_CHORDS = ((45, True), (41, False), (48, False), (43, False))
GAME_TUNE = (
    ((0, 0.5, 69), (0.5, 0.5, 72), (1, 0.5, 76), (1.5, 0.5, 72), (2, 0.5, 74), (2.5, 0.5, 72), (3, 1, 69)),
    ((0, 0.5, 77), (0.5, 0.5, 76), (1, 0.5, 74), (1.5, 0.5, 72), (2, 1, 69), (3, 0.5, 72), (3.5, 0.5, 74)),
    ((0, 0.5, 76), (0.5, 0.5, 79), (1, 0.5, 76), (1.5, 0.5, 72), (2, 1, 67), (3, 0.5, 72), (3.5, 0.5, 76)),
    ((0, 1, 74), (1, 0.5, 71), (1.5, 0.5, 74), (2, 1.5, 79), (3.5, 0.5, 71)),
)


def compose_game():
    rng = np.random.default_rng(82)
    loop = Loop(bpm=126, bars=16)
    for bar in range(loop.bars):
        root, minor = GAME_CHORDS[bar % 4]
        for eighth in range(8):
            note = root - 12 + (12 if eighth in (2, 6) else 0) + (7 if eighth == 7 else 0)
            loop.add("bass", pluck_bass(note, 0.38 * loop.beat), bar, eighth * 0.5, 0.7)
        loop.add("drums", kick(), bar, 0, 0.9)
        loop.add("drums", kick(), bar, 2, 0.9)
        if bar % 2 == 1:
            loop.add("drums", kick(), bar, 3.5, 0.5)
        loop.add("drums", snare(rng), bar, 1, 0.55)
        loop.add("drums", snare(rng), bar, 3, 0.55)
        for sixteenth in range(16):
            loop.add("hats", hat(rng), bar, sixteenth * 0.25, 0.22 if sixteenth % 2 == 0 else 0.12)
        for beat in range(4):
            loop.add("tick", woodblock(88 if beat % 2 == 0 else 83), bar, beat + 0.5, 0.22)
        if bar >= 8:
            loop.add("pad", pad(chord_notes(root + 12, minor), 4 * loop.beat + 0.2), bar, 0, 0.35)
        if bar >= 4:
            transpose = 12 if bar >= 12 and bar % 4 in (0, 2) else 0
            melody(loop, "lead", chip_lead, bar, GAME_TUNE[bar % 4], transpose=transpose, gain=0.3)
        if bar >= 8:
            tones = chord_notes(root + 24, minor)
            for step in range(4):
                loop.add("marimba", marimba(tones[step % 3] + 12, 0.3), bar, step + 0.75, 0.25)
    return loop.mix(pans={"hats": 0.35, "tick": -0.35, "lead": 0.1, "marimba": -0.25},
                    reverb_sends={"lead": 0.25, "pad": 0.3, "marimba": 0.3, "drums": 0.08, "tick": 0.15},
                    rng=rng)


COMPOSERS = {"menu": compose_menu, "game": compose_game}
TARGET_RMS_DB = -17.0


def master(stereo):
    """Level the loop and round its few highest peaks off; a loop has no edges to fade."""
    stereo = stereo * dsp.undb(TARGET_RMS_DB) / max(dsp.gated_rms(stereo.mean(axis=1)), 1e-12)
    return dsp.soft_limit(stereo, dsp.undb(dsp.PEAK_LIMIT_DB))


def run(argv):
    result = subprocess.run(argv, capture_output=True, text=True, check=False)
    if result.returncode != 0:
        raise RuntimeError(f"{argv[0]} failed ({result.returncode}): {result.stderr.strip()}")


def encode(name, stereo, out_path, scratch):
    pcm_path = Path(scratch) / f"{name}.wav"
    dsp.write_wav(pcm_path, stereo, channels=2)
    run(["oggenc", "--quiet", "-q", OGG_QUALITY, "--serial", OGG_SERIALS[name],
         "-o", str(out_path), str(pcm_path)])
    check_encoded(name, dsp.to_pcm16(stereo).astype(np.float64) / 32767.0, out_path, scratch)


def check_encoded(name, original, ogg_path, scratch):
    """The encoded loop must decode to exactly as many samples, aligned, with no gap."""
    decoded_path = Path(scratch) / f"{name}-decoded.wav"
    run(["oggdec", "--quiet", "--output", str(decoded_path), str(ogg_path)])
    _, _, decoded = dsp.read_wav(decoded_path)
    if decoded.shape != original.shape:
        raise RuntimeError(f"{ogg_path}: decodes to {decoded.shape[0]} samples, rendered {original.shape[0]}")
    error = decoded - original
    edge = samples(0.05)
    seam_error = np.sqrt(np.mean(np.concatenate([error[:edge], error[-edge:]]) ** 2))
    body_error = np.sqrt(np.mean(error ** 2))
    if seam_error > 4.0 * body_error + 1e-4:
        raise RuntimeError(f"{ogg_path}: coding error at the loop seam {dsp.db(seam_error):.1f} dBFS, "
                           f"elsewhere {dsp.db(body_error):.1f} dBFS")


def make(name, out_dir, scratch):
    encode(name, master(COMPOSERS[name]()), out_dir / f"{name}.ogg", scratch)


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out_dir = Path(argv[1])
    names = argv[2:] or list(COMPOSERS)
    unknown = [name for name in names if name not in COMPOSERS]
    if unknown:
        print(f"music.py: unknown music(s): {', '.join(unknown)}", file=sys.stderr)
        return 2
    out_dir.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="trapdoor-music-") as scratch:
        try:
            with ThreadPoolExecutor(max_workers=len(names)) as pool:
                list(pool.map(lambda name: make(name, out_dir, scratch), names))
        except (RuntimeError, OSError) as error:
            print(f"music.py: {error}", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
