#!/usr/bin/env python3
"""Writes the signal records the whole-run benchmark times, in FOLDER:
  - wfdb30: 30 minutes, two leads at 360 Hz, WFDB format 212, with its beats in wfdb30.atr;
  - day.edf: 24 hours, two leads at 250 Hz, EDF (1-s data records, 16-bit).
The ECG is a sum of Gaussian waves (P, Q, R, S, T) at beats 0.8 s apart on average, with a slow
and a breathing rhythm, baseline wander and white noise; fixed seed.

  bench/make_signal_records.py FOLDER
"""
import sys

import numpy as np

WAVES = [(-0.20, 0.15, 0.025), (-0.03, -0.10, 0.010), (0.0, 1.20, 0.010), (0.03, -0.25, 0.010), (0.25, 0.30, 0.040)]


def ecg(rate, seconds, rng):
    n = int(round(rate * seconds))
    t = np.arange(-0.35, 0.45, 1.0 / rate)
    beat = sum(a * np.exp(-0.5 * ((t - c) / w) ** 2) for c, a, w in WAVES)
    beats = []
    at = 0.5
    while at < seconds - 0.5:
        beats.append(at)
        at += 0.8 + 0.05 * np.sin(2 * np.pi * at / 60) + 0.03 * np.sin(2 * np.pi * at / 4) + 0.01 * rng.standard_normal()
    x = np.zeros(n)
    first = int(round(-0.35 * rate))
    idx = np.round(np.array(beats) * rate).astype(np.int64)
    for i in idx:
        lo = i + first
        x[lo:lo + beat.size] += beat[: max(0, min(beat.size, n - lo))]
    time = np.arange(n) / rate
    x += 0.1 * np.sin(2 * np.pi * 0.25 * time) + 0.02 * rng.standard_normal(n)
    return x, idx


def wfdb(folder, rng):
    rate = 360
    a, beats = ecg(rate, 1800, rng)
    b = 0.6 * a + 0.02 * rng.standard_normal(a.size)
    adc = np.clip(np.round(np.stack([a, b], axis=1) * 200), -2047, 2047).astype(np.int64)
    # WFDB's checksum: the sum of each signal's samples, as a 16-bit two's complement number.
    sums = [int(((adc[:, k].sum() + 32768) % 65536) - 32768) for k in range(2)]
    s = adc & 0xFFF
    s0, s1 = s[:, 0], s[:, 1]
    packed = np.stack([s0 & 0xFF, (s0 >> 8) | ((s1 >> 8) << 4), s1 & 0xFF], axis=1).astype(np.uint8)
    packed.tofile(f"{folder}/wfdb30.dat")
    with open(f"{folder}/wfdb30.hea", "w") as h:
        h.write(f"wfdb30 2 {rate} {a.size}\n")
        for k, label in enumerate(["MLII", "V5"]):
            h.write(f"wfdb30.dat 212 200 12 0 {adc[0, k]} {sums[k]} 0 {label}\n")
    words = []
    last = 0
    for i in beats:
        step = int(i - last)
        if step > 1023:
            words += [59 << 10, (step >> 16) & 0xFFFF, step & 0xFFFF]
            step = 0
        words.append((1 << 10) | step)
        last = int(i)
    words.append(0)
    np.array(words, dtype="<u2").tofile(f"{folder}/wfdb30.atr")


def edf(folder, rng):
    rate, seconds = 250, 86400
    a, _ = ecg(rate, seconds, rng)
    b = -0.8 * a + 0.02 * rng.standard_normal(a.size)
    digital = np.clip(np.round(np.stack([a, b]) / 5.0 * 32767), -32768, 32767).astype("<i2")
    records = digital.reshape(2, seconds, rate).transpose(1, 0, 2)

    def f(text, width):
        return text.ljust(width)[:width].encode("ascii")

    head = f("0", 8) + f("X X X day", 80) + f("Startdate 01-JAN-2026 X X X", 80) + f("01.01.26", 8) + f("08.00.00", 8)
    head += f(str(256 * 3), 8) + f("", 44) + f(str(seconds), 8) + f("1", 8) + f("2", 4)
    for field, values in [(16, ["ECG I", "ECG II"]), (80, ["", ""]), (8, ["mV", "mV"]), (8, ["-5", "-5"]),
                          (8, ["5", "5"]), (8, ["-32767", "-32767"]), (8, ["32767", "32767"]), (80, ["", ""]),
                          (8, [str(rate), str(rate)]), (32, ["", ""])]:
        head += b"".join(f(v, field) for v in values)
    with open(f"{folder}/day.edf", "wb") as out:
        out.write(head)
        records.tofile(out)


if __name__ == "__main__":
    folder = sys.argv[1]
    rng = np.random.default_rng(7)
    wfdb(folder, rng)
    edf(folder, rng)
