#!/usr/bin/python3
"""Writes the program's short sounds into Data/Sounds/.

Wave500.wav is the click of a main toolbar button: 30 ms of a 1.2 kHz tone
under a fast exponential decay. Wave503.wav is the click the mouse wheel
makes over the main toolbar: 25 ms of a 2 kHz tone under a faster decay.
Wave501.wav ends a routing run or a passage simulation: two 120 ms tones,
880 Hz then 1320 Hz, each under a slow decay. All 22050 Hz, 16-bit mono.
Run from anywhere: python3 scripts/sounds/make_sounds.py [output folder]
"""
import math
import pathlib
import struct
import sys
import wave

RATE = 22050


def click(frequency=2000.0, length=0.025, decay=180.0, level=0.6):
    frames = bytearray()
    for i in range(int(RATE * length)):
        t = i / RATE
        value = level * math.exp(-decay * t) * math.sin(2.0 * math.pi * frequency * t)
        frames += struct.pack('<h', int(round(value * 32767)))
    return bytes(frames)


def write(path, frames):
    with wave.open(str(path), 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else \
        pathlib.Path(__file__).resolve().parents[2] / 'Data' / 'Sounds'
    folder.mkdir(parents=True, exist_ok=True)
    write(folder / 'Wave500.wav', click(frequency=1200.0, length=0.030, decay=140.0))
    write(folder / 'Wave503.wav', click())
    write(folder / 'Wave501.wav', click(frequency=880.0, length=0.120, decay=25.0) +
          click(frequency=1320.0, length=0.120, decay=25.0))


if __name__ == '__main__':
    main()
