#!/usr/bin/env python3
"""Writes the three short programme excerpts the render regression test plays through the plug-in:
16-bit stereo WAV at 48 kHz, 0.75 s each, from a fixed seed (run again: same bytes)."""
import math, random, struct, wave

RATE, LENGTH = 48000, 36000

def write(name, frames):
    with wave.open(name, "wb") as w:
        w.setnchannels(2); w.setsampwidth(2); w.setframerate(RATE)
        clip = lambda x: max(-32768, min(32767, int(round(x * 32767))))
        w.writeframes(b"".join(struct.pack("<hh", clip(l), clip(r)) for l, r in frames))

def db(x): return 10 ** (x / 20)

def drums():
    rng = random.Random(1)
    out = []
    for i in range(LENGTH):
        t = i / RATE
        bed = db(-62) * (rng.random() * 2 - 1)
        beat = t % 0.25
        kick = db(-4) * math.exp(-beat * 30) * math.sin(2 * math.pi * (50 + 80 * math.exp(-beat * 40)) * beat) if t < 0.5 else 0
        snare = db(-10) * math.exp(-(t - 0.375) * 25) * (rng.random() * 2 - 1) if 0.375 <= t < 0.6 else 0
        out.append((bed + kick + snare, bed + 0.8 * kick + 1.1 * snare))
    return out

def tones():
    out = []
    phase = 0.0
    for i in range(LENGTH):
        t = i / RATE
        phase += 2 * math.pi * 40 * (200 ** (t / 0.75)) / RATE   # 40 Hz to 8 kHz
        level = (-40, -20, -6, 0)[min(3, int(t / 0.1875))]
        s = db(level) * math.sin(phase)
        out.append((s, 0.7 * s))
    return out

def program():
    rng = random.Random(2)
    out, lp = [], 0.0
    for i in range(LENGTH):
        t = i / RATE
        lp += 0.05 * ((rng.random() * 2 - 1) - lp)
        quiet = db(-45) * lp * 4
        chord = sum(math.sin(2 * math.pi * f * t) for f in (110, 138.6, 164.8, 220)) / 4
        loud = db(-3) * chord if 0.25 <= t < 0.5 else 0
        fade = db(-3 - 60 * (t - 0.5) / 0.25) * chord if t >= 0.5 else 0
        out.append((quiet + loud + fade, quiet * 0.5 + loud + fade))
    return out

write("drums.wav", drums())
write("tones.wav", tones())
write("program.wav", program())
