#!/usr/bin/env python3
"""Writes IN.wav (stereo) as a four-channel WAV for lv2apply, which feeds every audio input of the
plug-in from the file's channels in port order: the two main channels, then a key for the
side-chain ports (IN's two channels half the file later, so the key differs from the programme).
usage: add_key_channels.py IN.wav OUT.wav"""
import sys, wave

source, target = sys.argv[1], sys.argv[2]
with wave.open(source, "rb") as w:
    if w.getnchannels() != 2:
        sys.exit(f"{source}: expected 2 channels, found {w.getnchannels()}")
    width, rate, length = w.getsampwidth(), w.getframerate(), w.getnframes()
    frames = w.readframes(length)

frame = 2 * width
shift = length // 2
at = lambda i: frames[(i % length) * frame:(i % length + 1) * frame]
with wave.open(target, "wb") as w:
    w.setnchannels(4); w.setsampwidth(width); w.setframerate(rate)
    w.writeframes(b"".join(at(i) + at(i + shift) for i in range(length)))
