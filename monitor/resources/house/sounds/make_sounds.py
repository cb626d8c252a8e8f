#!/usr/bin/env python3
"""Makes the house sound library's WAVE resources 16000..16011: short tones
(8 kHz, 8-bit mono), each a sequence of beeps with a 5 ms fade at both ends
so that nothing clicks. Calm states get one low beep, attention two middle
beeps, errors three high ones; the table below says which.
Usage: make_sounds.py <output folder>
"""
import math
import os
import sys
import wave

RATE = 8000
FADE = RATE // 200

# id: (frequency in Hz, number of beeps)
TONES = {
    16000: (440, 1), 16001: (660, 2), 16002: (520, 1), 16003: (880, 3),
    16004: (880, 2), 16005: (590, 1), 16006: (620, 2), 16007: (660, 1),
    16008: (700, 2), 16009: (392, 2), 16010: (988, 3), 16011: (523, 2),
}


def beep(frequency, seconds=0.12, volume=0.5):
    count = int(RATE * seconds)
    samples = []
    for i in range(count):
        envelope = min(1.0, i / FADE, (count - 1 - i) / FADE)
        value = volume * envelope * math.sin(2 * math.pi * frequency * i / RATE)
        samples.append(int(round(128 + 127 * value)))
    return bytes(samples)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    silence = bytes([128]) * int(RATE * 0.06)
    for number, (frequency, beeps) in TONES.items():
        data = silence.join(beep(frequency) for _ in range(beeps))
        with wave.open(os.path.join(out, "sound_%d.wav" % number), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(1)
            w.setframerate(RATE)
            w.writeframes(data)


if __name__ == "__main__":
    main()
