#!/usr/bin/env python3
"""Synthesises the calculator's thirteen sound effects, Vorlin1.wav ... Vorlin13.wav.

Usage: make-sounds.py [output-folder]   (default: the folder of this script)

The files are committed; run this again only after changing a sound. The output is
deterministic, so an unchanged script reproduces the committed files byte for byte.
Every sound is short (under 150 ms), quiet, and starts and ends on silence.
"""

import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050  # ample for these tones, and it halves the size of the files
QUIET_DBFS = -18.0
SOFTER_DBFS = -21.0  # the key and focus sounds come often; the high sparkle sounds louder than its peak


def raised_cosine(i, n):
    """0 at i = 0, 1 at i = n: a fade without a corner, so no click."""
    return 0.5 - 0.5 * math.cos(math.pi * min(i, n) / n)


def envelope(i, n, attack, decay):
    """Soft attack, exponential decay with time constant `decay`, and a tail that reaches 0 at n."""
    t = i / RATE
    tail = max(1, round(RATE * 0.004))
    rise = raised_cosine(i, max(1, round(RATE * attack)))
    fall = raised_cosine(n - 1 - i, tail)
    return rise * fall * math.exp(-t / decay)


def mix(*parts):
    """Sums (start in ms, samples) pairs into one buffer just long enough for all of them."""
    placed = [(round(RATE * at_ms / 1000), samples) for at_ms, samples in parts]
    out = [0.0] * max(start + len(samples) for start, samples in placed)
    for start, samples in placed:
        for i, s in enumerate(samples):
            out[start + i] += s
    return out


def note(freq, ms, decay, partials=((1.0, 1.0),), attack=0.003, gain=1.0):
    """A decaying tone; `partials` are (frequency ratio, level) pairs."""
    n = round(RATE * ms / 1000)
    out = []
    for i in range(n):
        t = i / RATE
        tone = sum(level * math.sin(2 * math.pi * freq * ratio * t) for ratio, level in partials)
        out.append(gain * envelope(i, n, attack, decay) * tone)
    return out


def glide(f_from, f_to, ms, decay, attack=0.004, partials=((1.0, 1.0),), shape=None):
    """A tone whose pitch moves exponentially from f_from to f_to; `shape` overrides the envelope."""
    n = round(RATE * ms / 1000)
    out = []
    phase = 0.0
    for i in range(n):
        freq = f_from * (f_to / f_from) ** (i / (n - 1))
        phase += 2 * math.pi * freq / RATE
        level = shape(i, n) if shape else envelope(i, n, attack, decay)
        out.append(level * sum(weight * math.sin(phase * ratio) for ratio, weight in partials))
    return out


def soft_noise(n, seed):
    """Deterministic noise, low-passed twice so it sounds like air rather than hiss."""
    state = seed
    low = lower = 0.0
    out = []
    for _ in range(n):
        state = (1103515245 * state + 12345) & 0x7FFFFFFF
        white = state / 0x3FFFFFFF - 1.0
        low += 0.18 * (white - low)
        lower += 0.18 * (low - lower)
        out.append(lower)
    peak = max(abs(s) for s in out)
    return [s / peak for s in out]


def edged(samples, fade_in_ms=2.0, fade_out_ms=6.0):
    """Fades both ends so the file starts and ends exactly on zero."""
    n = len(samples)
    fin = max(1, round(RATE * fade_in_ms / 1000))
    fout = max(1, round(RATE * fade_out_ms / 1000))
    return [s * raised_cosine(i, fin) * raised_cosine(n - 1 - i, fout) for i, s in enumerate(samples)]


def scaled_to(samples, dbfs):
    peak = max(abs(s) for s in samples)
    factor = 10 ** (dbfs / 20) / peak
    return [s * factor for s in samples]


# The sounds, one function per slot.

def slide():
    """Soft rising whoosh: a gliding tone inside a swell of air."""
    ms = 130
    n = round(RATE * ms / 1000)

    def swell(i, n):
        return math.sin(math.pi * i / (n - 1)) ** 2

    tone = glide(300, 720, ms, decay=1.0, shape=swell, partials=((1.0, 1.0), (2.0, 0.15)))
    air = soft_noise(n, seed=1)
    return [t + 0.5 * a * swell(i, n) for i, (t, a) in enumerate(zip(tone, air))]


def expand():
    """Two-note soft chime, a fourth apart."""
    bell = ((1.0, 1.0), (2.0, 0.12), (2.76, 0.05))
    return mix((0, note(988, 70, decay=0.030, partials=bell)),
               (48, note(1319, 87, decay=0.035, partials=bell)))


def key_click():
    """A very short tick."""
    return note(2200, 15, decay=0.0025, attack=0.0006, partials=((1.0, 1.0), (1.9, 0.35)))


def pasted():
    """Something dropping in: a quick fall that settles on a low tone."""
    return mix((0, glide(1800, 900, 40, decay=1.0, partials=((1.0, 1.0), (2.0, 0.1)))),
               (35, note(900, 60, decay=0.020)))


def copied():
    """The mirror of pasted: a quick rise that settles on a high tone."""
    return mix((0, glide(900, 1800, 40, decay=1.0, partials=((1.0, 1.0), (2.0, 0.1)))),
               (35, note(1800, 60, decay=0.020, gain=0.8)))


def two_tones(first, second):
    mellow = ((1.0, 1.0), (3.0, 0.08))
    return mix((0, note(first, 60, decay=0.030, partials=mellow)),
               (55, note(second, 70, decay=0.035, partials=mellow)))


def output():
    """Two tones rising a fifth: a value going out."""
    return two_tones(660, 990)


def input_():
    """Two tones falling a fifth: a value coming in."""
    return two_tones(990, 660)


def program_line():
    """A low soft thunk with a bright overtone on top."""
    return mix((0, glide(190, 115, 120, decay=0.035, attack=0.002)),
               (0, note(690, 60, decay=0.012, attack=0.002, gain=0.35)))


def got_focus():
    """A tiny high blip."""
    return note(2637, 32, decay=0.008, attack=0.0015)


def alert():
    """Two short low beeps of a tritone, the second a little lower: unsettled, not harsh."""
    return mix((0, note(392, 55, decay=0.050, partials=((1.0, 1.0), (554.4 / 392, 0.7)))),
               (65, note(370, 65, decay=0.050, partials=((1.0, 1.0), (523.3 / 370, 0.7)))))


def rows_loaded():
    """An arpeggio up a major triad."""
    soft = ((1.0, 1.0), (2.0, 0.1))
    return mix(*((at, note(freq, 70, decay=0.030, partials=soft))
                 for at, freq in ((0, 1047), (35, 1319), (70, 1568))))


def rows_cleared():
    """A short sweep downwards, fading as it falls."""
    return glide(1400, 330, 115, decay=0.060, attack=0.003, partials=((1.0, 1.0), (3.0, 0.1)))


def plotted():
    """Bright sparkle: three quick high bell notes."""
    bell = ((1.0, 1.0), (2.76, 0.25), (5.4, 0.08))
    return mix(*((at, note(freq, 65, decay=0.018, attack=0.0015, partials=bell))
                 for at, freq in ((0, 2637), (28, 3520), (56, 3136))))


SLOTS = (
    (slide, QUIET_DBFS),
    (expand, QUIET_DBFS),
    (key_click, SOFTER_DBFS),
    (pasted, QUIET_DBFS),
    (copied, QUIET_DBFS),
    (output, QUIET_DBFS),
    (input_, QUIET_DBFS),
    (program_line, QUIET_DBFS),
    (got_focus, SOFTER_DBFS),
    (alert, QUIET_DBFS),
    (rows_loaded, QUIET_DBFS),
    (rows_cleared, QUIET_DBFS),
    (plotted, SOFTER_DBFS),
)


def write_wav(path, samples):
    frames = struct.pack("<%dh" % len(samples), *(round(s * 32767) for s in samples))
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main(argv):
    if len(argv) > 2:
        sys.exit("usage: make-sounds.py [output-folder]")
    folder = Path(argv[1]) if len(argv) == 2 else Path(__file__).resolve().parent
    folder.mkdir(parents=True, exist_ok=True)
    for slot, (make, dbfs) in enumerate(SLOTS, start=1):
        write_wav(folder / f"Vorlin{slot}.wav", scaled_to(edged(make()), dbfs))


if __name__ == "__main__":
    main(sys.argv)
