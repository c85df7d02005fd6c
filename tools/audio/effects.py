#!/usr/bin/python3
"""Renders the game's sound effects: bright, punchy, cartoon game-show stingers.

usage: effects.py OUT_DIR [NAME ...]
Writes OUT_DIR/<name>.wav (16-bit PCM, mono, 44.1 kHz) for every effect, or only
the named ones. The same numpy gives the same bytes: every noise has a fixed seed.
"""

import sys
from pathlib import Path

import numpy as np

import catalogue
import dsp
from dsp import SR, samples, timeline, midi_hz


def rng_for(seed):
    return np.random.default_rng(seed)


def brass(note, seconds, vibrato=0.0, bend=0.0, bright=2500.0):
    """Saw-like horn with a soft swell; bend glides the pitch by that many semitones."""
    n = samples(seconds)
    t = timeline(n)
    semis = bend * np.clip(t / seconds, 0.0, 1.0) + vibrato * np.sin(2 * np.pi * 5.5 * t) * np.clip(t / 0.15, 0, 1)
    freq = midi_hz(note) * 2.0 ** (semis / 12.0)
    swell = bright * (0.45 + 0.55 * np.clip(t / 0.05, 0.0, 1.0))
    tone = dsp.additive(freq, n, dsp.saw_harmonics(24), brightness=swell)
    return tone * dsp.adsr(n, 0.012, 0.12, 0.75, min(0.06, seconds / 3))


def sparkle(rng, seconds, count, low=2200.0, high=7000.0, rising=True):
    """Little glints of bell spread over the time: fairy dust on a reveal."""
    n = samples(seconds)
    out = np.zeros(n)
    times = np.sort(rng.uniform(0.0, seconds * 0.8, count))
    for i, start in enumerate(times):
        share = i / max(count - 1, 1)
        centre = low * (high / low) ** (share if rising else rng.uniform())
        freq = centre * rng.uniform(0.92, 1.08)
        glint = dsp.bell(freq, samples(0.25), 0.9, ratios=(1.0, 2.01, 3.9), gains=(1.0, 0.3, 0.1))
        dsp.place(out, glint * rng.uniform(0.5, 1.0), start)
    return out


def button():
    """A short round 'pop' with a tiny click on top: the finger meets the button."""
    n = samples(0.11)
    t = timeline(n)
    freq = 620.0 + 900.0 * np.exp(-t / 0.012)
    body = np.sin(dsp.phase_of(freq, n)) * dsp.attack_decay(n, 0.002, 0.03)
    body += 0.25 * np.sin(2 * dsp.phase_of(freq, n)) * dsp.attack_decay(n, 0.001, 0.015)
    click = dsp.fft_filter(rng_for(11).standard_normal(n), lo=2500.0, hi=9000.0) * dsp.exp_decay(n, 0.003)
    return body + 0.35 * click


def coin():
    """Two-step pickup ping, the second note ringing out."""
    out = np.zeros(samples(0.55))
    for note, start, length, decay in ((83, 0.0, 0.075, 0.05), (88, 0.07, 0.48, 0.16)):
        n = samples(length)
        tone = dsp.additive(midi_hz(note), n, dsp.square_harmonics(9), brightness=6000.0)
        tone += 0.8 * dsp.bell(midi_hz(note), n, 1.6, ratios=(1.0, 2.0, 3.0), gains=(1.0, 0.2, 0.05))
        dsp.place(out, tone * dsp.attack_decay(n, 0.002, decay), start)
    return out


def win():
    """Fanfare: a rising triplet, then a held major chord with glockenspiel and sparkle."""
    rng = rng_for(21)
    out = np.zeros(samples(1.9))
    steps = ((67, 0.00, 0.11), (72, 0.11, 0.11), (76, 0.22, 0.11), (79, 0.33, 0.16))
    for note, start, length in steps:
        dsp.place(out, brass(note, length + 0.03), start, 0.8)
        dsp.place(out, dsp.bell(midi_hz(note + 12), samples(0.4), 0.8), start, 0.35)
    chord_start, chord_len = 0.50, 1.25
    for note, gain in ((72, 0.55), (76, 0.5), (79, 0.5), (84, 0.6)):
        dsp.place(out, brass(note, chord_len, vibrato=0.18, bright=3200.0), chord_start, gain)
    dsp.place(out, dsp.bell(midi_hz(96), samples(1.2), 0.9), chord_start, 0.3)
    dsp.place(out, sparkle(rng, 1.2, 14, 3000.0, 8000.0), chord_start + 0.05, 0.18)
    n = samples(0.9)
    crash = dsp.fft_filter(rng.standard_normal(n), lo=4000.0, hi=12000.0) * dsp.attack_decay(n, 0.002, 0.25)
    dsp.place(out, crash, chord_start, 0.12)
    return out


def lose():
    """Sad trombone: three wah notes stepping down and a long drooping last one."""
    out = np.zeros(samples(2.25))
    notes = ((67, 0.00, 0.34), (66, 0.38, 0.34), (65, 0.76, 0.34), (64, 1.14, 1.05))
    for index, (note, start, length) in enumerate(notes):
        n = samples(length)
        t = timeline(n)
        last = index == len(notes) - 1
        wah = 500.0 + 1300.0 * np.sin(np.pi * np.clip(t / (length * 0.9), 0.0, 1.0)) ** 1.5
        if last:
            wah = 500.0 + 1200.0 * np.clip(t / 0.15, 0.0, 1.0) * np.exp(-t / 0.9)
        semis = (-0.9 * np.clip((t - 0.25) / (length - 0.25), 0.0, 1.0) ** 2) if last else 0.0
        wobble = 0.35 * np.sin(2 * np.pi * 6.0 * t) * np.clip((t - 0.15) / 0.2, 0.0, 1.0) if last else 0.0
        freq = midi_hz(note - 12) * 2.0 ** ((semis + wobble) / 12.0)
        tone = dsp.additive(freq, n, dsp.saw_harmonics(30, 0.9), brightness=wah)
        env = dsp.adsr(n, 0.03, 0.2, 0.85, 0.25 if last else 0.06)
        dsp.place(out, tone * env, start)
    return out


def creak(rng, seconds, rate_from, rate_to):
    """Stick-slip of a wooden hinge: a run of ticks at a drifting, jittery rate,
    each one ringing the door's few wooden resonances."""
    n = samples(seconds)
    out = np.zeros(n)
    tick_n = samples(0.03)
    tick_t = timeline(tick_n)
    tick = np.zeros(tick_n)
    for freq, decay, gain in ((480.0, 0.012, 1.0), (1130.0, 0.008, 0.6), (2250.0, 0.005, 0.3)):
        tick += gain * np.sin(2 * np.pi * freq * tick_t) * np.exp(-tick_t / decay)
    t = 0.0
    while t < seconds - 0.03:
        share = t / seconds
        rate = rate_from + (rate_to - rate_from) * share
        dsp.place(out, tick * rng.uniform(0.6, 1.0), t)
        t += rng.uniform(0.85, 1.15) / rate
    return out * dsp.adsr(n, 0.02, 0.5, 0.9, 0.05)


def thud(rng, seconds, size):
    """Wooden door slamming on its stop: a low knock with a short splintery noise."""
    n = samples(seconds)
    t = timeline(n)
    freq = 55.0 * size + 120.0 * np.exp(-t / 0.025)
    knock = np.sin(dsp.phase_of(freq, n)) * dsp.attack_decay(n, 0.001, 0.09)
    wood = dsp.fft_filter(rng.standard_normal(n), lo=150.0, hi=2500.0, peaks=((380.0, 8.0, 0.3),))
    wood *= dsp.attack_decay(n, 0.0005, 0.025)
    return knock + 0.5 * wood


def trap_down():
    """Latch clack, a short creak as the door swings, a whoosh, then the thud and one bounce.

    The game plays it at a pitch between 0.8 and 1.2, so nothing rests on a precise
    pitch and the low knock stays well above the sub-bass that a low pitch would lose.
    """
    rng = rng_for(31)
    out = np.zeros(samples(0.95))
    latch = dsp.fft_filter(rng.standard_normal(samples(0.03)), lo=1200.0, hi=6000.0, peaks=((2600.0, 10.0, 0.2),))
    dsp.place(out, latch * dsp.exp_decay(len(latch), 0.006), 0.0, 0.9)
    dsp.place(out, creak(rng, 0.26, 28.0, 70.0), 0.02, 0.55)
    n = samples(0.3)
    t = timeline(n)
    whoosh = rng.standard_normal(n)
    whoosh = dsp.fft_filter(whoosh, lo=300.0, hi=2200.0) * np.sin(np.pi * t / (n / SR)) ** 2
    dsp.place(out, whoosh, 0.12, 0.25)
    dsp.place(out, thud(rng, 0.4, 1.0), 0.34, 1.0)
    dsp.place(out, thud(rng, 0.3, 1.15), 0.58, 0.35)
    return out


def unlock_normal():
    """Reveal: a quick climb of bells up a major pentatonic, landing on a bright chord."""
    rng = rng_for(41)
    out = np.zeros(samples(1.25))
    climb = (72, 74, 76, 79, 81, 84)
    for i, note in enumerate(climb):
        dsp.place(out, dsp.bell(midi_hz(note), samples(0.5), 0.7), i * 0.05, 0.55)
    for note in (84, 88, 91):
        dsp.place(out, dsp.bell(midi_hz(note), samples(0.9), 1.3), 0.32, 0.45)
        dsp.place(out, brass(note - 12, 0.55, vibrato=0.1, bright=3500.0), 0.32, 0.25)
    dsp.place(out, sparkle(rng, 0.85, 12), 0.3, 0.22)
    return out


def unlock_special():
    """A grander reveal: low boom, a two-octave run, a full brass chord and a long shimmer."""
    rng = rng_for(42)
    out = np.zeros(samples(2.1))
    n = samples(0.8)
    t = timeline(n)
    boom = np.sin(dsp.phase_of(60.0 + 80.0 * np.exp(-t / 0.05), n)) * dsp.attack_decay(n, 0.003, 0.3)
    dsp.place(out, boom, 0.0, 0.9)
    run = (60, 64, 67, 72, 76, 79, 84, 88)
    for i, note in enumerate(run):
        dsp.place(out, dsp.bell(midi_hz(note + 12), samples(0.6), 0.8), i * 0.045, 0.45)
        dsp.place(out, brass(note, 0.09), i * 0.045, 0.3)
    chord_start = 0.38
    for note, gain in ((60, 0.35), (64, 0.35), (67, 0.4), (72, 0.45), (76, 0.4), (79, 0.4)):
        dsp.place(out, brass(note, 1.2, vibrato=0.2, bright=3500.0), chord_start, gain)
    for note in (84, 88, 91, 96):
        dsp.place(out, dsp.bell(midi_hz(note), samples(1.6), 1.6), chord_start, 0.3)
    dsp.place(out, sparkle(rng, 1.6, 26, 2500.0, 9000.0), chord_start, 0.25)
    n = samples(1.4)
    shimmer = dsp.fft_filter(rng.standard_normal(n), lo=5000.0, hi=14000.0) * dsp.attack_decay(n, 0.05, 0.45)
    dsp.place(out, shimmer, chord_start, 0.1)
    return out


def key_take():
    """A bunch of keys: a few metal clinks, then a clear 'ding' of the key picked up."""
    rng = rng_for(51)
    out = np.zeros(samples(0.7))
    for start in (0.0, 0.045, 0.1, 0.14, 0.2):
        f = rng.uniform(2600.0, 4200.0)
        clink = dsp.bell(f, samples(0.12), 0.25, ratios=(1.0, 1.47, 2.09, 2.56), gains=(1.0, 0.7, 0.5, 0.3))
        dsp.place(out, clink, start, rng.uniform(0.4, 0.7))
    dsp.place(out, dsp.bell(midi_hz(93), samples(0.45), 1.0, ratios=(1.0, 2.0, 3.0), gains=(1.0, 0.3, 0.1)), 0.22, 0.9)
    dsp.place(out, dsp.bell(midi_hz(100), samples(0.4), 1.0, ratios=(1.0, 2.0), gains=(1.0, 0.2)), 0.29, 0.6)
    return out


def gift_open():
    """The lid pops like a cork, then glitter rises out of the box."""
    rng = rng_for(61)
    out = np.zeros(samples(1.0))
    n = samples(0.09)
    t = timeline(n)
    pop = np.sin(dsp.phase_of(240.0 + 700.0 * (t / 0.09), n)) * dsp.attack_decay(n, 0.001, 0.03)
    burst = dsp.fft_filter(rng.standard_normal(n), lo=600.0, hi=5000.0) * dsp.exp_decay(n, 0.008)
    dsp.place(out, pop + 0.5 * burst, 0.0)
    for i, note in enumerate((79, 83, 86, 91)):
        dsp.place(out, dsp.bell(midi_hz(note), samples(0.5), 0.8), 0.08 + i * 0.06, 0.4)
    dsp.place(out, sparkle(rng, 0.8, 16, 2500.0, 8000.0), 0.1, 0.3)
    return out


def bonus():
    """Power-up: a fast square-wave arpeggio climbing under a rising sweep."""
    out = np.zeros(samples(0.75))
    steps = (60, 64, 67, 72, 76, 79, 84, 88)
    for i, note in enumerate(steps):
        n = samples(0.07)
        tone = dsp.additive(midi_hz(note) * 1.004, n, dsp.square_harmonics(11), brightness=5000.0)
        tone += dsp.additive(midi_hz(note) * 0.996, n, dsp.square_harmonics(11), brightness=5000.0)
        dsp.place(out, 0.5 * tone * dsp.adsr(n, 0.003, 0.05, 0.7, 0.02), i * 0.05)
    n = samples(0.45)
    t = timeline(n)
    sweep = dsp.additive(400.0 * 2.0 ** (t / 0.45 * 2.0), n, dsp.square_harmonics(7), brightness=3000.0)
    dsp.place(out, 0.25 * sweep * dsp.adsr(n, 0.02, 0.3, 0.8, 0.08), 0.0)
    n = samples(0.35)
    held = dsp.bell(midi_hz(96), n, 1.0, ratios=(1.0, 2.0), gains=(1.0, 0.25))
    dsp.place(out, held, 0.4, 0.4)
    return out


RENDERERS = {
    "button": button,
    "coin": coin,
    "win": win,
    "lose": lose,
    "trap-down": trap_down,
    "trap-unlockNormal": unlock_normal,
    "trap-unlockSpecial": unlock_special,
    "uikey-keyTake": key_take,
    "uikey-giftOpen": gift_open,
    "uibonuses-bonus": bonus,
}


# A touch of room on the musical stingers so their last chord rings out instead of
# stopping dead; (seed, wet gain). Interface sounds stay dry and tight.
ROOM = {
    "win": (71, 0.22),
    "trap-unlockNormal": (72, 0.2),
    "trap-unlockSpecial": (73, 0.25),
    "uikey-giftOpen": (74, 0.12),
}


def with_room(dry, seed, wet):
    ir = dsp.room_impulse(rng_for(seed), 0.7, 0.16)
    tail = dsp.convolve(dry, ir)[: len(dry) + len(ir)]
    out = np.zeros(len(tail))
    out[: len(dry)] += dry
    return out + wet * tail


def render(name):
    family = catalogue.EFFECT_FAMILY[name]
    raw = RENDERERS[name]()
    if name in ROOM:
        raw = dsp.trim_silence(with_room(raw, *ROOM[name]), threshold_db=-70.0)
    return dsp.finish(raw, catalogue.FAMILY_RMS_DB[family])


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out_dir = Path(argv[1])
    names = argv[2:] or list(RENDERERS)
    unknown = [name for name in names if name not in RENDERERS]
    if unknown:
        print(f"effects.py: unknown effect(s): {', '.join(unknown)}", file=sys.stderr)
        return 2
    out_dir.mkdir(parents=True, exist_ok=True)
    for name in names:
        dsp.write_wav(out_dir / f"{name}.wav", render(name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
