#!/usr/bin/env python3
"""Writes every sound file the panel names into a folder, as 16-bit mono PCM
wave files of our own making.

    python3 tools/make_sounds.py aircraft/Sound

The warning tone "1000Hz.wav" is a 1000 Hz sine of a whole number of cycles,
so that it loops without a click; the switch sounds are short synthesised
clicks (a decaying noise burst or a few cycles of a tone), each different.
The output is the same on every run. File names keep the case the modules
give after the last backslash; the simulator (and panelhost) match names
case-insensitively.
"""

import math
import os
import struct
import sys
import wave

RATE = 22050


class Noise:
    """A small linear congruential generator: the same clicks on every run."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (1664525 * self.state + 1013904223) & 0xFFFFFFFF
        return self.state / 0x80000000 - 1.0


def tone(frequency, cycles, amplitude=0.5):
    """A sine of exactly `cycles` cycles; RATE * cycles / frequency must be whole."""
    count = RATE * cycles // frequency
    assert count * frequency == RATE * cycles, "not a whole number of cycles"
    return [amplitude * math.sin(2.0 * math.pi * frequency * i / RATE) for i in range(count)]


def noise_click(seed, milliseconds, decay, amplitude, low_pass):
    """A burst of noise that dies away exponentially; low_pass 0..1 dulls it."""
    noise = Noise(seed)
    count = RATE * milliseconds // 1000
    samples = []
    smoothed = 0.0
    for i in range(count):
        smoothed += (1.0 - low_pass) * (noise.next() - smoothed)
        samples.append(amplitude * smoothed * math.exp(-decay * i / RATE))
    return samples


def tone_click(frequency, cycles, decay, amplitude, seed=0, noise_share=0.0):
    """Some cycles of a tone with a sharp decay, optionally roughened with noise."""
    noise = Noise(seed)
    count = int(RATE * cycles / frequency)
    samples = []
    for i in range(count):
        envelope = math.exp(-decay * i / RATE)
        value = (1.0 - noise_share) * math.sin(2.0 * math.pi * frequency * i / RATE) + noise_share * noise.next()
        samples.append(amplitude * envelope * value)
    return samples


def mix(*parts):
    length = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(length)]


def rumble(seconds, seed):
    """A dull falling rumble for the over-torque."""
    noise = Noise(seed)
    count = int(RATE * seconds)
    samples = []
    smoothed = 0.0
    for i in range(count):
        t = i / RATE
        smoothed += 0.05 * (noise.next() - smoothed)
        envelope = min(1.0, t / 0.02) * math.exp(-3.0 * t)
        hum = math.sin(2.0 * math.pi * (90.0 - 40.0 * t) * t)
        samples.append(0.7 * envelope * (0.6 * hum + 4.0 * smoothed))
    return samples


SOUNDS = {
    "Click3.wav": lambda: noise_click(seed=3, milliseconds=40, decay=180.0, amplitude=0.8, low_pass=0.3),
    "Click4.wav": lambda: noise_click(seed=4, milliseconds=30, decay=260.0, amplitude=0.8, low_pass=0.1),
    "ZOLT_Click2.wav": lambda: tone_click(1800, 30, decay=900.0, amplitude=0.8, seed=12, noise_share=0.3),
    "ZOLT_Click3.wav": lambda: tone_click(2600, 40, decay=1100.0, amplitude=0.7, seed=13, noise_share=0.2),
    "zolt_rsw_cl1.wav": lambda: mix(noise_click(seed=21, milliseconds=50, decay=150.0, amplitude=0.6, low_pass=0.5),
                                    tone_click(700, 12, decay=400.0, amplitude=0.4)),
    "zolt_rsw_cl2.wav": lambda: mix(noise_click(seed=22, milliseconds=45, decay=170.0, amplitude=0.6, low_pass=0.4),
                                    tone_click(950, 14, decay=500.0, amplitude=0.4)),
    "smblylnd.wav": lambda: rumble(0.6, seed=31),
    "1000Hz.wav": lambda: tone(1000, 500, amplitude=0.5),
    "360tinytog.wav": lambda: tone_click(3200, 40, decay=1500.0, amplitude=0.6, seed=41, noise_share=0.4),
    "360smtog.wav": lambda: tone_click(2200, 40, decay=1000.0, amplitude=0.7, seed=42, noise_share=0.4),
    "brel_audiopanel.wav": lambda: mix(noise_click(seed=51, milliseconds=35, decay=220.0, amplitude=0.5, low_pass=0.2),
                                       tone_click(1400, 20, decay=700.0, amplitude=0.4)),
}


def write_wave(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: python3 tools/make_sounds.py FOLDER   (for example aircraft/Sound)\n")
        return 2
    folder = argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, make in SOUNDS.items():
        write_wave(os.path.join(folder, name), make())
    print("wrote %d sound files into %s" % (len(SOUNDS), folder))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
