#!/usr/bin/python3
"""Writes ringtone.wav: the incoming-call ring, one two-tone cycle that the
notifier loops. Two bursts of 400 Hz and 450 Hz together (0.4 s each, 0.2 s
apart), then 2.0 s of quiet, as a desk telephone rings; soft edges so the
loop does not click. 16-bit mono PCM at 22050 Hz keeps the file small.

Run it in this folder; the WAV file it writes is kept beside it.
"""
import math
import struct

RATE = 22050
LEVEL = 0.35 * 32767  # each tone; the sum stays below full scale
EDGE_S = 0.01          # fade in and out of each burst


def burst(seconds):
    n = int(seconds * RATE)
    edge = int(EDGE_S * RATE)
    out = []
    for i in range(n):
        gain = min(1.0, i / edge, (n - 1 - i) / edge)
        t = i / RATE
        v = gain * LEVEL * (math.sin(2 * math.pi * 400 * t) + math.sin(2 * math.pi * 450 * t))
        out.append(int(round(v)))
    return out


def quiet(seconds):
    return [0] * int(seconds * RATE)


samples = burst(0.4) + quiet(0.2) + burst(0.4) + quiet(2.0)
data = struct.pack("<%dh" % len(samples), *samples)
header = (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
          + b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
          + b"data" + struct.pack("<I", len(data)))
with open("ringtone.wav", "wb") as f:
    f.write(header + data)
