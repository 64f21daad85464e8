#!/usr/bin/env python3
"""Makes every sound of the game into assets/sounds/*.ogg.

    tools/make_sounds.py [--out DIR] [--only NAME ...] [--spectrograms DIR]

Everything is synthesised here from oscillators, noise, envelopes and
filters (seeded, so a run reproduces the same samples), a little room
reverb is added with sox, and oggenc encodes each clip (22,050 Hz mono,
a fixed stream serial so the files come out byte for byte the same).
Needs python3, sox and vorbis-tools (`apt-get install sox vorbis-tools`);
the game itself needs none of them. assets/sounds/README.md says what each
sound is made of.

Loops are built round: every tone has a whole number of cycles in the
loop, events that run over the end are wrapped to its start and filters
are run twice round, so the seam cannot be heard.
"""

import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

RATE = 22050
TAU = 2 * math.pi


# ---------------------------------------------------------------- building blocks

def n_of(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * n_of(seconds)


def mix_into(dst, src, at=0.0, gain=1.0, wrap=False):
    """Adds src into dst starting at `at` seconds; past the end it is cut or wrapped."""
    start = n_of(at)
    n = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain
    return dst


def noise(seconds, rng):
    return [rng.uniform(-1, 1) for _ in range(n_of(seconds))]


def brown(seconds, rng, leak=0.995):
    out, y = [], 0.0
    for _ in range(n_of(seconds)):
        y = leak * y + rng.uniform(-1, 1) * 0.1
        out.append(y)
    return normalise(out, 1.0)


def tone(seconds, freq, shape="sine", phase=0.0):
    """An oscillator; freq is a number or a function of time (seconds)."""
    out, ph = [], phase
    for i in range(n_of(seconds)):
        t = i / RATE
        f = freq(t) if callable(freq) else freq
        ph += f / RATE
        p = ph % 1.0
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "saw":
            v = 2 * p - 1
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        elif shape == "triangle":
            v = 4 * abs(p - 0.5) - 1
        else:
            raise ValueError(shape)
        out.append(v)
    return out


def envelope(x, attack=0.002, decay=None, hold=0.0, release=0.01):
    """Linear attack, optional hold, then an exponential decay (time constant `decay`) or a release ramp."""
    n = len(x)
    a, h, r = n_of(attack), n_of(hold), n_of(release)
    out = []
    for i, v in enumerate(x):
        if i < a:
            g = i / max(1, a)
        elif decay is not None:
            g = math.exp(-max(0, i - a - h) / (decay * RATE))
        else:
            g = 1.0
        if i > n - r:
            g *= max(0.0, (n - i) / max(1, r))
        out.append(v * g)
    return out


def shape_by(x, gain):
    """Multiplies x by gain(t)."""
    return [v * gain(i / RATE) for i, v in enumerate(x)]


def onepole_lp(x, cutoff):
    a = math.exp(-TAU * cutoff / RATE)
    y, out = 0.0, []
    for v in x:
        y = (1 - a) * v + a * y
        out.append(y)
    return out


def onepole_hp(x, cutoff):
    lp = onepole_lp(x, cutoff)
    return [v - l for v, l in zip(x, lp)]


class Biquad:
    """RBJ cookbook filters; centre may change per block (formants, sweeps)."""

    def __init__(self, kind, freq, q):
        self.kind, self.x1, self.x2, self.y1, self.y2 = kind, 0.0, 0.0, 0.0, 0.0
        self.set(freq, q)

    def set(self, freq, q):
        freq = min(max(freq, 20.0), RATE * 0.45)
        w = TAU * freq / RATE
        alpha = math.sin(w) / (2 * q)
        c = math.cos(w)
        if self.kind == "bp":
            b0, b1, b2 = alpha, 0.0, -alpha
        elif self.kind == "lp":
            b0, b1, b2 = (1 - c) / 2, 1 - c, (1 - c) / 2
        elif self.kind == "hp":
            b0, b1, b2 = (1 + c) / 2, -(1 + c), (1 + c) / 2
        else:
            raise ValueError(self.kind)
        a0, a1, a2 = 1 + alpha, -2 * c, 1 - alpha
        self.b = (b0 / a0, b1 / a0, b2 / a0)
        self.a = (a1 / a0, a2 / a0)

    def run(self, v):
        b0, b1, b2 = self.b
        a1, a2 = self.a
        y = b0 * v + b1 * self.x1 + b2 * self.x2 - a1 * self.y1 - a2 * self.y2
        self.x2, self.x1, self.y2, self.y1 = self.x1, v, self.y1, y
        return y


def biquad(x, kind, freq, q=0.707, block=64):
    """freq (and q) may be functions of time: the filter is retuned every block."""
    f = Biquad(kind, freq(0) if callable(freq) else freq, q(0) if callable(q) else q)
    out = []
    for i, v in enumerate(x):
        if (callable(freq) or callable(q)) and i % block == 0:
            t = i / RATE
            f.set(freq(t) if callable(freq) else freq, q(t) if callable(q) else q)
        out.append(f.run(v))
    return out


def round_filter(x, fn):
    """Runs a filter twice round a loop so its state at the seam is settled."""
    y = fn(x + x)
    return y[len(x):]


def normalise(x, peak=0.9):
    m = max((abs(v) for v in x), default=0.0)
    return [v * peak / m for v in x] if m > 0 else x


def add(*parts):
    n = max(len(p) for p in parts)
    out = [0.0] * n
    for p in parts:
        for i, v in enumerate(p):
            out[i] += v
    return out


def scale(x, g):
    return [v * g for v in x]


def soft_clip(x, drive=1.5):
    return [math.tanh(v * drive) / math.tanh(drive) for v in x]


def loop_freq(f, seconds):
    """The nearest frequency with a whole number of cycles in a loop of `seconds`."""
    return max(1, round(f * seconds)) / seconds


# ---------------------------------------------------------------- sound pieces

def thump(seconds, f_hi, f_lo, drop, decay):
    """A body-weight thud: a sine whose pitch falls fast, decaying."""
    return envelope(tone(seconds, lambda t: f_lo + (f_hi - f_lo) * math.exp(-t / drop)), 0.001, decay)


def burst(seconds, rng, lo, hi, decay, attack=0.0005):
    """A noise burst in a band, decaying."""
    x = noise(seconds, rng)
    if hi:
        x = onepole_lp(onepole_lp(x, hi), hi)
    if lo:
        x = onepole_hp(onepole_hp(x, lo), lo)
    return envelope(normalise(x, 1.0), attack, decay)


def knock(seconds, rng, freq, q, decay):
    """A struck hollow thing (wood, board): noise ringing through a resonance."""
    x = envelope(noise(seconds, rng), 0.0003, 0.004)
    return envelope(normalise(biquad(x, "bp", freq, q), 1.0), 0.0003, decay)


VOWELS = {  # formants F1, F2, F3 (Hz) of an adult voice
    "a": (800, 1200, 2600),
    "o": (520, 880, 2450),
    "u": (360, 720, 2300),
    "uh": (640, 1190, 2390),
    "e": (520, 1850, 2550),
    "ae": (700, 1650, 2500),
}


def voice(seconds, rng, f0, vowels, breath=0.08, rough=0.0, vibrato=(5.5, 0.0), level=(0.01, 0.15, 0.1)):
    """Formant synthesis: a glottal pulse train at f0(t) through three
    formant filters whose centres glide along `vowels` [(time, vowel), ...],
    plus breath noise through the same formants."""
    vib_rate, vib_depth = vibrato
    jitter = brown(seconds, rng, 0.999)

    def pitch(t):
        base = f0(t) if callable(f0) else f0
        wob = 1 + vib_depth * math.sin(TAU * vib_rate * t) + 0.012 * jitter[min(len(jitter) - 1, n_of(t))]
        return base * wob

    # A glottal pulse: a saw softened at the top, richer than a sine.
    src = tone(seconds, pitch, "saw")
    src = onepole_lp(src, 2200)
    if rough:
        src = [v * (1 + rough * rng.uniform(-1, 1)) for v in src]
    src = add(src, scale(noise(seconds, rng), breath))

    def formant(k):
        def centre(t):
            for (t0, v0), (t1, v1) in zip(vowels, vowels[1:]):
                if t <= t1:
                    u = (t - t0) / max(1e-6, t1 - t0)
                    u = u * u * (3 - 2 * u)
                    return VOWELS[v0][k] + (VOWELS[v1][k] - VOWELS[v0][k]) * max(0.0, min(1.0, u))
            return VOWELS[vowels[-1][1]][k]
        return centre

    bands = [(formant(0), 6.0, 1.0), (formant(1), 9.0, 0.55), (formant(2), 12.0, 0.25)]
    out = add(*[scale(biquad(src, "bp", f, q), g) for f, q, g in bands])
    attack, hold, decay = level
    return normalise(envelope(out, attack, decay, hold, 0.03), 0.9)


def shards(seconds, rng, count, spread, lo=2500, hi=9000):
    """Glass pieces: short bright inharmonic pings scattered in time."""
    out = silence(seconds)
    for _ in range(count):
        at = spread * rng.random() ** 1.8
        f = rng.uniform(lo, hi)
        dur = rng.uniform(0.02, 0.15)
        ping = add(tone(dur, f), scale(tone(dur, f * rng.uniform(1.4, 2.3)), 0.5))
        ping = envelope(ping, 0.0005, dur / 4)
        mix_into(out, ping, at, rng.uniform(0.15, 0.6) * (1 - 0.6 * at / spread))
    return out


def bell(seconds, f0, decay):
    """A bicycle bell's strike: inharmonic partials, the high ones dying first."""
    parts = [(1.0, 1.0), (2.76, 0.5), (5.40, 0.25), (8.93, 0.12)]
    out = silence(seconds)
    for ratio, amp in parts:
        mix_into(out, envelope(tone(seconds, f0 * ratio), 0.0005, decay / ratio ** 0.5), 0, amp)
    # The clapper rattling against the dome: a little beating.
    return shape_by(out, lambda t: 1 + 0.25 * math.sin(TAU * 18 * t))


# ---------------------------------------------------------------- the sounds

def body_impact(rng, k):
    s = 0.5
    heavy = [1.0, 0.8, 1.2, 0.9][k]
    x = add(scale(thump(s, 150 * heavy, 45, 0.03, 0.09 * heavy), 1.0),
            scale(burst(s, rng, 60, 1100, 0.025), 0.55),
            scale(envelope(onepole_lp(brown(s, rng), 500), 0.003, 0.12), 0.4))
    if k % 2:  # a second, smaller bump as the body settles
        mix_into(x, scale(thump(0.3, 110, 45, 0.02, 0.05), 0.5), 0.09 + 0.03 * k)
    return normalise(soft_clip(x, 2.0), 0.9)


def pain(rng, k):
    cries = [
        # "Ow!": the jaw closing from ah to oo, the pitch falling
        (0.55, lambda t: 300 - 120 * t, [(0, "a"), (0.12, "a"), (0.45, "u")], (0.015, 0.1, 0.18)),
        # "Ugh!": short and pressed
        (0.4, lambda t: 210 - 80 * t, [(0, "uh"), (0.4, "uh")], (0.01, 0.06, 0.1)),
        # "Aah!": open and strained
        (0.7, lambda t: 340 + 60 * math.sin(math.pi * min(1, t / 0.35)) - 90 * t, [(0, "ae"), (0.2, "a"), (0.7, "a")],
         (0.02, 0.15, 0.2)),
        # "Oof!": a breath knocked out
        (0.45, lambda t: 190 - 60 * t, [(0, "u"), (0.45, "o")], (0.005, 0.05, 0.09)),
    ]
    seconds, f0, vowels, level = cries[k]
    x = voice(seconds, rng, f0, vowels, breath=0.12, rough=0.15, vibrato=(6, 0.01), level=level)
    if k == 3:  # the "f" of "oof"
        mix_into(x, scale(burst(0.15, rng, 2500, 7000, 0.05, 0.01), 0.25), seconds - 0.12)
    return normalise(x, 0.85)


def scream(rng, k):
    seconds = [1.5, 1.2][k]
    top = [560, 480][k]
    f0 = lambda t: top * (0.8 + 0.2 * min(1, t / 0.15)) * (1 - 0.25 * max(0, t - 0.6) / seconds)
    x = voice(seconds, rng, f0, [(0, "ae"), (0.25, "a"), (seconds, "a")], breath=0.2, rough=0.3,
              vibrato=(7, 0.03), level=(0.05, 0.5, 0.45))
    # Falling away from the listener: the top fades sooner.
    return normalise(x, 0.85)


def final_hit(rng):
    s = 1.4
    x = add(scale(thump(s, 170, 40, 0.05, 0.18), 1.0),
            scale(burst(s, rng, 80, 2500, 0.06), 0.7),
            scale(burst(s, rng, 3000, 0, 0.25, 0.002), 0.25))
    # A metal frame ringing from the blow.
    for f, a in [(410, 0.35), (1067, 0.22), (1853, 0.14), (2790, 0.08)]:
        mix_into(x, envelope(tone(s, f), 0.001, 0.35), 0, a)
    return normalise(soft_clip(x, 1.8), 0.92)


def asphalt(seconds, rng, lo, hi, grain):
    """Wheels on a rough road: band-limited noise with a grainy flutter."""
    x = noise(seconds, rng)
    x = round_filter(x, lambda v: biquad(biquad(v, "lp", hi, 0.7), "hp", lo, 0.7))
    flutter = round_filter(noise(seconds, rng), lambda v: onepole_lp(v, grain))
    flutter = normalise(flutter, 1.0)
    return [v * (0.75 + 0.25 * f) for v, f in zip(x, flutter)]


def skate_roll(rng, roller=False):
    seconds = 4.0
    if roller:
        road = asphalt(seconds, rng, 900, 4200, 60)
        # Small hard wheels whirr; the strides swell the sound.
        whirr = tone(seconds, loop_freq(430, seconds), "triangle")
        strides = loop_freq(1.5, seconds)
        body = add(scale(road, 1.0), scale(whirr, 0.05))
        x = shape_by(body, lambda t: 0.7 + 0.3 * math.sin(TAU * strides * t) ** 2)
    else:
        road = asphalt(seconds, rng, 200, 1500, 35)
        rumble = round_filter(noise(seconds, rng), lambda v: biquad(biquad(v, "lp", 160, 0.8), "lp", 160, 0.8))
        x = add(scale(normalise(road, 1.0), 0.7), scale(normalise(rumble, 1.0), 0.8))
        # Pavement joints: a soft double clack every half second.
        for j in range(8):
            at = j * 0.5 + rng.uniform(-0.02, 0.02)
            mix_into(x, knock(0.12, rng, 700, 4, 0.018), at, 0.35, wrap=True)
            mix_into(x, knock(0.12, rng, 650, 4, 0.015), at + 0.09, 0.25, wrap=True)
    return normalise(x, 0.7)


def skate_takeoff(rng, k, roller=False):
    if roller:
        x = add(scale(knock(0.25, rng, 1600, 5, 0.02), 0.7),
                scale(envelope(asphalt(0.25, rng, 600, 3000, 30), 0.003, 0.06), 0.5))
        return normalise(x, 0.8)
    # The tail snapping on the road, then the board lifting.
    x = silence(0.35)
    mix_into(x, burst(0.05, rng, 2500, 9000, 0.004), 0, 0.8)
    mix_into(x, knock(0.3, rng, [950, 1100][k], 6, 0.045), 0.002, 1.0)
    mix_into(x, thump(0.2, 200, 90, 0.01, 0.03), 0.002, 0.5)
    return normalise(x, 0.85)


def skate_land(rng, k, roller=False):
    x = silence(0.5)
    hits = [(0.0, 1.0), (0.045, 0.6)] if roller else [(0.0, 1.0)]
    for at, g in hits:
        mix_into(x, knock(0.3, rng, [650, 720][k] * (1.6 if roller else 1), 5, 0.05), at, g)
        mix_into(x, thump(0.3, 160, 55, 0.02, 0.06), at, 0.9 * g)
        mix_into(x, burst(0.1, rng, 1500, 6000, 0.01), at, 0.4 * g)
    # The trucks rattling as the board settles.
    for j in range(3 if not roller else 2):
        mix_into(x, knock(0.08, rng, 2100 + 300 * j, 8, 0.008), 0.03 + 0.025 * j + rng.uniform(0, 0.01), 0.3)
    return normalise(soft_clip(x, 1.5), 0.9)


def bicycle_roll(rng):
    seconds = 4.0
    tyre = asphalt(seconds, rng, 120, 900, 20)
    wheel = loop_freq(4.5, seconds)  # turns of the wheel per second
    tyre = shape_by(tyre, lambda t: 0.85 + 0.15 * math.sin(TAU * wheel * t))
    chain = round_filter(noise(seconds, rng), lambda v: biquad(v, "bp", 1400, 3))
    pedal = loop_freq(1.5, seconds)
    chain = shape_by(normalise(chain, 1.0), lambda t: 0.6 + 0.4 * max(0, math.sin(TAU * pedal * t)))
    x = add(scale(normalise(tyre, 1.0), 0.9), scale(chain, 0.18))
    return normalise(x, 0.7)


def freewheel(seconds, rng, rate):
    """The pawls of a coasting hub: quick even ticks."""
    x = silence(seconds)
    tick = knock(0.01, rng, 4200, 10, 0.0015)
    n = int(round(rate * seconds))
    for j in range(n):
        mix_into(x, tick, j / rate, 0.8 + 0.2 * rng.random(), wrap=True)
    return x


def bicycle_air(rng):
    seconds = 4.0
    ticks = freewheel(seconds, rng, loop_freq(22, seconds))
    wind = round_filter(noise(seconds, rng), lambda v: biquad(biquad(v, "hp", 500, 0.7), "lp", 2600, 0.7))
    gust = loop_freq(0.5, seconds)
    wind = shape_by(normalise(wind, 1.0), lambda t: 0.7 + 0.3 * math.sin(TAU * gust * t))
    return normalise(add(scale(ticks, 0.6), scale(wind, 0.35)), 0.6)


def bicycle_land(rng, k):
    x = silence(0.6)
    mix_into(x, thump(0.4, 130, 50, 0.03, 0.08), 0, 1.0)
    mix_into(x, burst(0.2, rng, 200, 2500, 0.03), 0, 0.6)
    # The second wheel, then spokes, chain and frame rattling.
    mix_into(x, thump(0.3, 120, 50, 0.02, 0.05), [0.06, 0.08][k], 0.7)
    for j in range(6):
        mix_into(x, knock(0.06, rng, rng.uniform(1800, 3800), 10, 0.006), 0.02 + 0.03 * j + rng.uniform(0, 0.015),
                 0.35 * (1 - j / 7))
    return normalise(soft_clip(x, 1.4), 0.9)


def bicycle_start(rng):
    # Ring-ring of the bell, then a push on the pedals.
    x = silence(1.0)
    mix_into(x, bell(0.8, 1750, 0.35), 0.0, 0.5)
    mix_into(x, bell(0.75, 1750, 0.35), 0.2, 0.45)
    mix_into(x, scale(freewheel(0.25, rng, 30), 0.5), 0.55)
    return normalise(x, 0.8)


def dance(rng, bpm, root, pattern, seconds=16.0):
    """A short dance track: kick, clap, hats, a bass line and chord stabs."""
    beat = 60.0 / bpm
    out = silence(seconds + 0.5)
    kick = envelope(tone(0.3, lambda t: 50 + 110 * math.exp(-t / 0.025)), 0.001, 0.09)
    hat = burst(0.06, rng, 7000, 0, 0.012)
    open_hat = burst(0.2, rng, 6000, 0, 0.05)
    clap = add(*[envelope(burst(0.15, rng, 900, 5000, 0.03), 0.001 + 0.006 * j, 0.03) for j in range(3)])
    semis = lambda n: root * 2 ** (n / 12)
    bars = int(seconds / (4 * beat))
    chords, bass_line = pattern
    for bar in range(bars):
        chord = chords[bar % len(chords)]
        for b in range(4):
            t = (bar * 4 + b) * beat
            mix_into(out, kick, t, 0.9)
            mix_into(out, hat, t + beat / 2, 0.25)
            if b % 2:
                mix_into(out, clap, t, 0.45)
            if b == 3:
                mix_into(out, open_hat, t + beat / 2, 0.15)
            # Bass: an octave-jumping line on the chord's root.
            for half in range(2):
                n = bass_line[(b * 2 + half) % len(bass_line)] + chord[0]
                note = tone(beat / 2 * 0.9, semis(n - 12), "saw")
                note = envelope(onepole_lp(note, 500), 0.004, 0.12, 0, 0.02)
                mix_into(out, note, t + half * beat / 2, 0.35)
            # Stabs on the off-beats.
            if b in (0, 2) or (bar % 2 and b == 3):
                stab = silence(beat * 0.4)
                for n in chord:
                    for detune in (0.997, 1.003):
                        mix_into(stab, tone(beat * 0.4, semis(n) * detune, "saw"), 0, 0.12)
                stab = envelope(onepole_lp(stab, 2400), 0.003, 0.08, 0, 0.02)
                mix_into(out, stab, t + beat / 2, 0.5)
    # A riser over the last bar into a final crash.
    end = bars * 4 * beat
    mix_into(out, envelope(burst(1.5, rng, 4000, 0, 0.5, 0.002), 0.002, 0.5), max(0.0, end - 0.05), 0.25)
    mix_into(out, kick, end, 0.9)
    return normalise(soft_clip(out, 1.3), 0.9)


def glass_break(rng, k):
    s = [1.3, 1.1][k]
    x = silence(s)
    # The crack: a sharp bright burst with a dull knock of the frame.
    mix_into(x, burst(0.12, rng, 3000, 0, 0.015), 0, 0.9)
    mix_into(x, thump(0.2, 220, 80, 0.01, 0.04), 0, 0.4)
    # Then the pieces: many small pings thinning out, and a crunchy hiss.
    mix_into(x, shards(s, rng, [70, 55][k], s * 0.85), 0.005, 1.0)
    mix_into(x, burst(s, rng, 4500, 0, 0.18, 0.001), 0, 0.25)
    return normalise(x, 0.9)


def coin(rng):
    # Two quick bright notes (B5 then E6), a touch of square for sparkle.
    x = silence(0.5)
    for at, f, d in [(0.0, 987.8, 0.05), (0.06, 1318.5, 0.4)]:
        note = add(tone(d, f), scale(tone(d, f, "square"), 0.18), scale(tone(d, 2 * f), 0.2))
        mix_into(x, envelope(note, 0.002, d / 2.5 if d > 0.1 else None, 0, 0.008), at, 0.6)
    return normalise(x, 0.8)


def rotor(rng):
    seconds = 2.0
    x = silence(seconds)
    slaps = int(round(15 * seconds))  # two blades at 7.5 turns a second
    for j in range(slaps):
        at = j / (slaps / seconds)
        mix_into(x, burst(0.07, rng, 90, 700, 0.02, 0.002), at, 1.0, wrap=True)
        mix_into(x, thump(0.07, 90, 55, 0.02, 0.03), at, 0.5, wrap=True)
    turbine = add(tone(seconds, loop_freq(1830, seconds)), scale(tone(seconds, loop_freq(3660, seconds)), 0.3))
    hum = round_filter(noise(seconds, rng), lambda v: biquad(v, "lp", 300, 0.7))
    x = add(x, scale(turbine, 0.03), scale(normalise(hum, 1.0), 0.25))
    return normalise(x, 0.7)


def mystery_ambient(rng):
    seconds = 8.0
    # A slow, open minor chord of detuned saws under a sweeping filter, with a little wind.
    notes = [110.0, 130.81, 164.81, 246.94]
    pad = silence(seconds)
    for i, f in enumerate(notes):
        for detune in (0.996, 1.004):
            mix_into(pad, tone(seconds, loop_freq(f * detune, seconds), "saw"), 0, 0.15)
    sweep = loop_freq(0.25, seconds)
    pad = round_filter(pad, lambda v: biquad(v, "lp", lambda t: 700 + 500 * math.sin(TAU * sweep * (t % seconds)), 1.2))
    wind = round_filter(noise(seconds, rng), lambda v: biquad(v, "bp", 900, 1.5))
    wind = shape_by(normalise(wind, 1.0), lambda t: 0.5 + 0.5 * math.sin(TAU * loop_freq(0.125, seconds) * t))
    shimmer = shape_by(tone(seconds, loop_freq(1975.5, seconds)), lambda t: 0.5 + 0.5 * math.sin(TAU * 0.375 * t))
    return normalise(add(normalise(pad, 1.0), scale(wind, 0.12), scale(shimmer, 0.04)), 0.6)


def gate_whoosh(rng):
    # Passing through a particle gate: a rushing sweep up and down, with sparkles.
    s = 0.9
    x = biquad(noise(s, rng), "bp", lambda t: 400 + 2600 * math.sin(math.pi * min(1.0, t / s)), 2.0)
    x = shape_by(normalise(x, 1.0), lambda t: math.sin(math.pi * min(1.0, t / s)) ** 1.5)
    x = add(x, scale(shards(s, rng, 18, 0.6, 3000, 7000), 0.6))
    return normalise(x, 0.75)


def ui_click(rng, k):
    if k == 0:  # a tap on a button
        x = add(envelope(tone(0.06, 1900), 0.0005, 0.008), scale(burst(0.06, rng, 3000, 0, 0.003), 0.4))
    else:  # a softer, lower pop for closing and going back
        x = envelope(tone(0.08, lambda t: 700 + 500 * math.exp(-t / 0.01)), 0.0005, 0.015)
    return normalise(x, 0.7)


# name -> (maker, loops, reverb)  reverb: sox reverb amount, 0 for dry
def catalogue():
    return {
        **{f"body_impact_{k + 1}": (lambda r, k=k: body_impact(r, k), False, 10) for k in range(4)},
        **{f"pain_{k + 1}": (lambda r, k=k: pain(r, k), False, 15) for k in range(4)},
        **{f"scream_{k + 1}": (lambda r, k=k: scream(r, k), False, 25) for k in range(2)},
        "final_hit": (final_hit, False, 20),
        "skate_roll_loop": (lambda r: skate_roll(r), True, 0),
        **{f"skate_takeoff_{k + 1}": (lambda r, k=k: skate_takeoff(r, k), False, 8) for k in range(2)},
        **{f"skate_land_{k + 1}": (lambda r, k=k: skate_land(r, k), False, 8) for k in range(2)},
        "roller_roll_loop": (lambda r: skate_roll(r, True), True, 0),
        **{f"roller_takeoff_{k + 1}": (lambda r, k=k: skate_takeoff(r, k, True), False, 8) for k in range(2)},
        **{f"roller_land_{k + 1}": (lambda r, k=k: skate_land(r, k, True), False, 8) for k in range(2)},
        "bicycle_roll_loop": (bicycle_roll, True, 0),
        "bicycle_air_loop": (bicycle_air, True, 0),
        **{f"bicycle_land_{k + 1}": (lambda r, k=k: bicycle_land(r, k), False, 8) for k in range(2)},
        "bicycle_start": (bicycle_start, False, 15),
        # Minor-key stabs over a pumping beat; a different tempo and key per vehicle.
        "dance_skate": (lambda r: dance(r, 124, 220.0, ([[0, 3, 7], [-4, 0, 3], [-2, 2, 5], [-5, -2, 2]],
                                                          [0, 12, 0, 12, 0, 12, 10, 12])), False, 20),
        "dance_roller": (lambda r: dance(r, 118, 246.94, ([[0, 4, 7], [-3, 0, 4], [5, 9, 12], [7, 11, 14]],
                                                            [0, 0, 12, 0, 7, 0, 12, 10])), False, 20),
        "dance_bicycle": (lambda r: dance(r, 128, 196.0, ([[0, 3, 7], [5, 8, 12], [3, 7, 10], [-2, 2, 5]],
                                                            [0, 12, 7, 12, 0, 12, 3, 5])), False, 20),
        **{f"glass_break_{k + 1}": (lambda r, k=k: glass_break(r, k), False, 30) for k in range(2)},
        "coin": (coin, False, 15),
        "rotor_loop": (rotor, True, 0),
        "gate_whoosh": (gate_whoosh, False, 20),
        "mystery_ambient_loop": (mystery_ambient, True, 0),
        **{f"ui_click_{k + 1}": (lambda r, k=k: ui_click(r, k), False, 0) for k in range(2)},
    }


def write_wav(path, x):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767)) for v in x))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=os.path.join(here, "..", "assets", "sounds"))
    ap.add_argument("--only", nargs="*", help="make only these sounds")
    ap.add_argument("--spectrograms", help="also draw a spectrogram PNG of each sound into this folder")
    args = ap.parse_args()
    for tool in ("sox", "oggenc"):
        if not shutil.which(tool):
            sys.exit(f"make_sounds: '{tool}' is missing (apt-get install sox vorbis-tools)")
    os.makedirs(args.out, exist_ok=True)
    sounds = catalogue()
    names = args.only or list(sounds)
    for name in names:
        if name not in sounds:
            sys.exit(f"make_sounds: no sound named '{name}'")
    with tempfile.TemporaryDirectory() as tmp:
        for name in sorted(sounds):
            serial = zlib.crc32(name.encode()) & 0x7FFFFFFF  # a new sound changes no other file
            if name not in names:
                continue
            maker, loops, reverb = sounds[name]
            rng = random.Random(f"tumbleroll/{name}")  # each sound its own stream: one change moves no other
            x = maker(rng)
            raw = os.path.join(tmp, name + ".wav")
            write_wav(raw, x)
            final = raw
            if reverb and not loops:
                final = os.path.join(tmp, name + ".rev.wav")
                # A small room; the tail is kept short so the clip stays short.
                subprocess.run(["sox", "-R", raw, final, "gain", "-4", "reverb", str(reverb), "50", "30", "100", "0", "0",
                                "pad", "0", "0.15", "gain", "-n", "-1"], check=True)
            ogg = os.path.join(args.out, name + ".ogg")
            quality = "3" if name.startswith("dance") else "2"
            subprocess.run(["oggenc", "-Q", "-q", quality, "--serial", str(serial), "-o", ogg, final], check=True)
            if args.spectrograms:
                os.makedirs(args.spectrograms, exist_ok=True)
                subprocess.run(["sox", ogg, "-n", "spectrogram", "-t", name, "-o",
                                os.path.join(args.spectrograms, name + ".png")], check=True)
            print(f"{name}.ogg  {os.path.getsize(ogg) // 1024} KB  {len(x) / RATE:.2f} s")


if __name__ == "__main__":
    main()
