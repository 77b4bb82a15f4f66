#!/usr/bin/env python3
"""Writes the recording template resources/wave/101.wav.

A RIFF/WAVE file of exactly 59144 bytes: an 18-byte "fmt " chunk (PCM, mono,
22050 Hz, 16-bit, zero extension size), a "fact" chunk with the sample count,
a "data" chunk of 29542 near-silent samples (each between -443 and 150), and
two zero bytes after the RIFF data. The sound device records into a copy of
this file, so every recording takes its format.
"""
import random
import struct
import sys

SAMPLES = 29542
RATE = 22050

def main(path):
    rng = random.Random(101)
    data = b"".join(struct.pack("<h", max(-443, min(150, int(rng.gauss(-8, 12)))))
                    for _ in range(SAMPLES))
    fmt = struct.pack("<HHIIHHH", 1, 1, RATE, RATE * 2, 2, 16, 0)
    body = (b"WAVE"
            + b"fmt " + struct.pack("<I", len(fmt)) + fmt
            + b"fact" + struct.pack("<II", 4, SAMPLES)
            + b"data" + struct.pack("<I", len(data)) + data)
    wave = b"RIFF" + struct.pack("<I", len(body)) + body + b"\0\0"
    assert len(wave) == 59144 and len(body) == 59134, len(wave)
    with open(path, "wb") as f:
        f.write(wave)

if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources/wave/101.wav")
