"""Small signal toolkit shared by the sound generators and the level check.

Everything works on float64 numpy arrays at 44.1 kHz, full scale = 1.0.
Filtering is done in the frequency domain so that a music loop can be
filtered circularly (its tail wraps into its head) and so that no sample
loop runs in Python.
"""

import wave

import numpy as np

SR = 44100
PEAK_LIMIT_DB = -1.5       # generators aim below the -1 dBFS ceiling the check enforces
FRAME_SECONDS = 0.02       # frame length of the gated loudness measure
GATE_DB = 20.0             # frames this far below the loudest one do not count


def db(value):
    return 20.0 * np.log10(max(float(value), 1e-12))


def undb(level_db):
    return 10.0 ** (level_db / 20.0)


def samples(seconds):
    return int(round(seconds * SR))


def timeline(n):
    return np.arange(n, dtype=np.float64) / SR


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def phase_of(freq, n):
    """Phase in radians of an oscillator whose frequency (scalar or per sample) is freq."""
    f = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    return 2.0 * np.pi * np.cumsum(f) / SR


def additive(freq, n, harmonics, brightness=None):
    """Sum of harmonics h * freq with amplitude harmonics[h-1].

    brightness (Hz, scalar or per sample) rolls partials off smoothly above it,
    like a low-pass that can open and close over time (a 'wah').
    Partials at or above Nyquist are skipped so nothing aliases.
    """
    phase = phase_of(freq, n)
    f0 = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    out = np.zeros(n)
    for h, amp in enumerate(harmonics, start=1):
        if amp == 0.0:
            continue
        partial = h * f0
        keep = partial < 0.45 * SR
        if not keep.any():
            break
        gain = amp * keep
        if brightness is not None:
            gain = gain / (1.0 + (partial / brightness) ** 4)
        out += gain * np.sin(h * phase)
    return out


def saw_harmonics(count, tilt=1.0):
    return [1.0 / h ** tilt for h in range(1, count + 1)]


def square_harmonics(count):
    return [(1.0 / h if h % 2 else 0.0) for h in range(1, count + 1)]


def exp_decay(n, seconds):
    return np.exp(-timeline(n) / max(seconds, 1e-6))


def attack_decay(n, attack, decay):
    """Fast rise over attack seconds, exponential fall with time constant decay."""
    t = timeline(n)
    rise = np.clip(t / max(attack, 1e-6), 0.0, 1.0)
    rise = 0.5 - 0.5 * np.cos(np.pi * rise)
    return rise * np.exp(-np.maximum(t - attack, 0.0) / max(decay, 1e-6))


def adsr(n, attack, decay, sustain, release):
    """Attack, decay to sustain, hold, and release over the last release seconds."""
    t = timeline(n)
    total = n / SR
    env = np.where(t < attack, t / max(attack, 1e-6),
                   sustain + (1.0 - sustain) * np.exp(-(t - attack) / max(decay, 1e-6)))
    tail = np.clip((total - t) / max(release, 1e-6), 0.0, 1.0)
    return env * (0.5 - 0.5 * np.cos(np.pi * tail))


def bell(freq, n, decay, ratios=(1.0, 2.76, 5.40, 8.93), gains=(1.0, 0.45, 0.25, 0.12)):
    """Inharmonic struck bar: each partial dies faster the higher it is."""
    t = timeline(n)
    out = np.zeros(n)
    for ratio, gain in zip(ratios, gains):
        f = freq * ratio
        if f >= 0.45 * SR:
            continue
        out += gain * np.sin(2 * np.pi * f * t) * np.exp(-t * ratio / decay)
    return out


def spectral_gain(n, lo=None, hi=None, order=2, peaks=()):
    """Magnitude response on the rfft grid of length n.

    lo / hi: high-pass / low-pass corners (Butterworth-like magnitude of the given order).
    peaks: (centre Hz, gain dB, width in octaves) bumps, Gaussian on a log axis.
    """
    f = np.fft.rfftfreq(n, 1.0 / SR)
    gain = np.ones_like(f)
    if lo is not None:
        with np.errstate(divide="ignore"):
            gain *= 1.0 / np.sqrt(1.0 + (lo / np.maximum(f, 1e-9)) ** (2 * order))
    if hi is not None:
        gain *= 1.0 / np.sqrt(1.0 + (f / hi) ** (2 * order))
    if peaks:
        logf = np.log2(np.maximum(f, 1.0))
        for centre, gain_db, width in peaks:
            bump = np.exp(-0.5 * ((logf - np.log2(centre)) / width) ** 2)
            gain *= undb(gain_db * bump)
    return gain


def fft_filter(x, lo=None, hi=None, order=2, peaks=(), circular=False):
    """Zero-phase filter. circular=True treats x as one period of a loop."""
    n = len(x)
    size = n if circular else int(2 ** np.ceil(np.log2(n + SR // 2)))
    spectrum = np.fft.rfft(x, size)
    spectrum *= spectral_gain(size, lo, hi, order, peaks)
    return np.fft.irfft(spectrum, size)[:n]


def convolve(x, kernel, circular=False):
    n = len(x)
    if circular:
        k = np.zeros(n)
        k[:min(n, len(kernel))] += kernel[:n]
        return np.fft.irfft(np.fft.rfft(x) * np.fft.rfft(k), n)
    size = int(2 ** np.ceil(np.log2(n + len(kernel))))
    return np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(kernel, size), size)[:n + len(kernel) - 1]


def room_impulse(rng, seconds, decay, lo=300.0, hi=6000.0):
    """A small bright room: decaying filtered noise, direct sound excluded."""
    n = samples(seconds)
    ir = rng.standard_normal(n) * exp_decay(n, decay)
    ir = fft_filter(ir, lo=lo, hi=hi)
    ir[: samples(0.004)] = 0.0
    return ir / np.sqrt(np.sum(ir ** 2))


def taper(sound, seconds=0.012):
    """Closes a sound's last few milliseconds so cutting it short never clicks."""
    k = min(samples(seconds), len(sound) // 3)
    if k < 2:
        return sound
    out = np.array(sound, dtype=np.float64)
    out[-k:] *= 0.5 + 0.5 * np.cos(np.pi * np.arange(1, k + 1) / k)
    return out


def place(buffer, sound, start_seconds, gain=1.0, wrap=False):
    """Mix sound into buffer from start_seconds; with wrap the overhang joins the head.

    The sound's end is tapered first: a partial cut off mid-ring would click.
    """
    sound = taper(sound)
    start = samples(start_seconds)
    n = len(buffer)
    if wrap:
        idx = (start + np.arange(len(sound))) % n
        np.add.at(buffer, idx, gain * sound)
        return
    end = min(n, start + len(sound))
    if end > start:
        buffer[start:end] += gain * sound[: end - start]


def fade_edges(x, fade_in=0.003, fade_out=0.008):
    """Raised-cosine fades so a clip starts and ends exactly at zero."""
    y = x.copy()
    a = min(samples(fade_in), len(y) // 2)
    b = min(samples(fade_out), len(y) // 2)
    if a:
        y[:a] *= 0.5 - 0.5 * np.cos(np.pi * np.arange(a) / a)
    if b:
        y[-b:] *= 0.5 - 0.5 * np.cos(np.pi * np.arange(b, 0, -1) / b) * 1.0
        y[-1] = 0.0
    y[0] = 0.0
    return y


def trim_silence(x, threshold_db=-60.0, pad=0.01):
    """Cut leading and trailing stretches below threshold (relative to the peak)."""
    level = np.abs(x)
    loud = np.nonzero(level > np.max(level) * undb(threshold_db))[0]
    if len(loud) == 0:
        return x
    start = max(0, loud[0] - samples(pad))
    end = min(len(x), loud[-1] + samples(pad))
    return x[start:end]


def gated_rms(x):
    """RMS over the frames that carry the sound: a tail or a pause does not dilute it."""
    frame = samples(FRAME_SECONDS)
    count = max(1, len(x) // frame)
    frames = np.asarray(x[: count * frame], dtype=np.float64).reshape(count, frame) if len(x) >= frame \
        else np.asarray(x, dtype=np.float64).reshape(1, -1)
    power = np.mean(frames ** 2, axis=1)
    if power.max() <= 0.0:
        return 0.0
    kept = power[power >= power.max() * undb(-GATE_DB) ** 2]
    return float(np.sqrt(np.mean(kept)))


def soft_limit(x, ceiling):
    """Leaves the body linear and rounds off only the highest peaks below ceiling."""
    knee = 0.7 * ceiling
    mag = np.abs(x)
    over = mag > knee
    y = x.copy()
    room = ceiling - knee
    y[over] = np.sign(x[over]) * (knee + room * np.tanh((mag[over] - knee) / room))
    return y


def finish(x, target_rms_db, fade_in=0.003, fade_out=0.010):
    """Turn a raw render into a clean clip: no DC, soft edges, matched loudness, safe peak."""
    y = np.asarray(x, dtype=np.float64)
    y = y - np.mean(y)
    y = fft_filter(y, lo=25.0, order=2)
    y = fade_edges(y, fade_in, fade_out)
    y *= undb(target_rms_db) / max(gated_rms(y), 1e-12)
    y = soft_limit(y, undb(PEAK_LIMIT_DB))
    return fade_edges(y, fade_in, fade_out)


def to_pcm16(x):
    return np.round(np.clip(x, -1.0, 1.0) * 32767.0).astype("<i2")


def write_wav(path, x, channels=1):
    """16-bit PCM; x is (n,) for mono or (n, 2) for stereo."""
    pcm = to_pcm16(np.asarray(x))
    with wave.open(str(path), "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(SR)
        out.writeframes(pcm.tobytes())


def read_wav(path):
    """Returns (rate, channels, float samples shaped (n, channels))."""
    with wave.open(str(path), "rb") as src:
        rate = src.getframerate()
        channels = src.getnchannels()
        width = src.getsampwidth()
        raw = src.readframes(src.getnframes())
    if width == 2:
        data = np.frombuffer(raw, dtype="<i2").astype(np.float64) / 32768.0
    elif width == 4:
        data = np.frombuffer(raw, dtype="<i4").astype(np.float64) / 2147483648.0
    else:
        raise ValueError(f"{path}: unsupported sample width {width * 8} bits")
    return rate, channels, data.reshape(-1, channels)
