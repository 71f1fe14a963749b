#!/usr/bin/env python3
"""Recomputes the analysis of synthetic RR records independently of the C++ core, in the 80-bit
extended format (numpy.longdouble on x86-64), and compares every grid cell and report line that
kest-hrv-cli prints for them. The records cover all eight functional classes, records too short
for more than one window, long ones, and non-stationary ones.

usage: extended_check.py KEST_HRV_CLI
"""
import fractions
import math
import os
import random
import struct
import subprocess
import sys
import tempfile

import numpy as np

L = np.longdouble
assert np.finfo(L).nmant == 63, "numpy.longdouble is not the 80-bit extended format here"

THRESHOLDS = [
    [508.1406, 579.7188, 679.0937, 739.9375, 860.0937, 931.8594, 1095.1562, 1376.1719],
    [10.6318, 18.1796, 29.8266, 36.7118, 54.5742, 66.5294, 96.3117, 149.9248],
    [0.0416, 0.3504, 0.6181, 0.7166, 0.8457, 0.888, 0.9404, 0.9722],
]
THRESHOLDS = [[struct.unpack("f", struct.pack("f", t))[0] for t in row] for row in THRESHOLDS]
MAX_SCORE = {1: 14, 2: 13, 3: 15, 4: 14, 5: 13, 6: 14, 7: 12, 8: 13}
REFERENCE = {1: (4, 4, 5), 2: (5, 4, 5), 3: (4, 4, 6), 4: (5, 4, 6),
             5: (5, 5, 6), 6: (4, 5, 6), 7: (5, 5, 5), 8: (4, 5, 5)}
CLASS_OF_SIDES = {(True, True, True): 1, (False, True, True): 2, (True, True, False): 3,
                  (False, True, False): 4, (False, False, False): 5, (True, False, False): 6,
                  (False, False, True): 7, (True, False, True): 8}


def fixed(x, width, prec):
    """printf %W.Pf of the exact value of x, ties to even."""
    q = fractions.Fraction(*x.as_integer_ratio()) if isinstance(x, L) else fractions.Fraction(x)
    scaled = q * 10 ** prec
    n = math.floor(scaled)
    rest = scaled - n
    if rest > fractions.Fraction(1, 2) or (rest == fractions.Fraction(1, 2) and n % 2 == 1):
        n += 1
    sign = "-" if n < 0 or (n == 0 and q < 0) else ""
    digits = str(abs(n)).rjust(prec + 1, "0")
    text = sign + (digits[:-prec] + "." + digits[-prec:] if prec else digits)
    return text.rjust(width)


def level(row, value):
    return 1 + sum(1 for t in THRESHOLDS[row] if float(value) > t)


def classify(mean, sdnn, b1):
    m, s, b = level(0, mean), level(1, sdnn), 10 - level(2, b1)
    c = CLASS_OF_SIDES[(m >= 5, s >= 5, b >= 6)]
    ref = REFERENCE[c]
    score = abs(m - ref[0]) + abs(s - ref[1]) + abs(b - ref[2])
    return (m, s, b), c, score, L(score * 100) / L(MAX_SCORE[c])


def window(x):
    n = len(x)
    sx, stx = L(0), L(0)
    st = stt = 0
    for t, v in enumerate(x, start=1):
        sx += L(v)
        st += t
        stt += t * t
        stx += L(t) * L(v)
    slope = (stx - (L(st) * sx) / L(n)) / (L(stt) - (L(st) * L(st)) / L(n))
    mean = sx / L(n)
    intercept = sx / L(n) - (slope * L(st)) / L(n)
    d = []
    for i, v in enumerate(x):
        p = L(i + 1) * slope
        p = p + intercept
        e = L(v) - p
        e = e + mean
        d.append(float(e))
    seg = []
    for j in range(16):
        cell = 0.0
        for v in d[16 * j:16 * j + 16]:
            cell = float(L(cell) + L(v))
        seg.append(float(L(cell) / L(16)))
    srt = sorted(seg)
    med = float((L(srt[7]) + L(srt[8])) / L(2))
    runs = 1 + sum(1 for a, b in zip(seg, seg[1:]) if (a >= med >= b) or (a <= med <= b))
    s1, s2 = L(0), L(0)
    for v in d:
        s2 += L(v) * L(v)
        s1 += L(v)
    sd = np.sqrt((L(n) * s2 - s1 * s1) / L(n * (n - 1)))
    px = py = pxx = pxy = L(0)
    for a, b in zip(d, d[1:]):
        px += L(a)
        py += L(b)
        pxx += L(a) * L(a)
        pxy += L(a) * L(b)
    k = L(n - 1)
    b1 = (pxy - (px * py) / k) / (pxx - (px * px) / k)
    return runs, s1 / L(n), sd, b1


def remark(c, levels, sdnn, b1):
    m, s, b = levels
    return {1: s + b + m > 20, 2: s >= 7, 3: sdnn > 61, 4: sdnn > 54,
            5: sdnn <= 14 or b1 >= L("0.92"), 6: sdnn <= 14 or b1 >= L("0.92"),
            7: sdnn <= 14 and b1 <= L("0.30"), 8: sdnn <= 14}[c]


def expected_output(rr):
    rows, sums, count = [], [L(0), L(0), L(0)], 0
    windows = (len(rr) - 256) // 10 + 1
    for w in range(windows):
        runs, mean, sdnn, b1 = window(rr[10 * w:10 * w + 256])
        (m, s, b), c, score, pct = classify(mean, sdnn, b1)
        stationary = runs >= 5
        rows.append([str(w + 1), str(c), str(score), fixed(pct, 3, 1), str(s), str(b), str(m),
                     fixed(sdnn, 4, 0), fixed(b1, 4, 3), fixed(mean, 4, 0),
                     str(runs) + (" (*)" if stationary else "")])
        if stationary:
            sums = [sums[0] + mean, sums[1] + sdnn, sums[2] + b1]
            count += 1
    lines = ["N256\tFClass\tball\t%\tSDNNn\tb1n\tMn\tSDNN\tb1\tM\tStat (p)"]
    lines += ["\t".join(r) for r in rows] + [""]
    if count == 0:
        return lines, None
    duration = 0.0
    for v in rr:
        duration = float(L(duration) + L(v) / L(1000))
    mean, sdnn, b1 = (v / L(count) for v in sums)
    levels, c, score, pct = classify(mean, sdnn, b1)
    pct_int = int(np.rint(pct))
    lines += [
        "Общее количество RR-интервалов\t = %d" % len(rr),
        "Общая длительность записи (сек)\t = " + fixed(duration, 2, 0),
        "Количество скользящих выборок\t = %d" % windows,
        "Количество стационарных выборок\t = %d" % count,
        "",
        "Средние показатели трехфакторной модели ВСР",
        "Mean = %s (мс)\t SDNN = %s (мс)\t b1 = %s" % (fixed(mean, 3, 0), fixed(sdnn, 3, 0),
                                                     fixed(b1, 4, 3)),
        "Нормированные показатели трехфакторной модели ВСР",
        "nMean = %d\t nSDNN = %d\t nb1 = %d" % levels,
        "",
        "Диагностируемый функциональный класс на основе трехфакторной модели ВСР",
        ("TITLE", c, pct_int),
        ("DESCRIPTION", c),
        "",
        "Дополнительно:",
    ]
    if remark(c, levels, sdnn, b1):
        lines.append(("REMARK", c))
    return lines, c


def ar_record(rng, n, mean, sdnn, b1):
    """AR(1) beats about `mean` ms with lag-one coefficient b1 and spread sdnn, whole ms."""
    noise = sdnn * math.sqrt(1 - b1 * b1)
    x, out = 0.0, []
    for _ in range(n):
        x = b1 * x + rng.gauss(0, noise)
        out.append(float(round(mean + x)))
    return out


def records():
    rng = random.Random(2015)
    # (Mean, SDNN, b1) aimed at each class: high/low Mean, high/low SDNN, b1 on the vagal side
    # (level 6..9) or not.
    targets = {1: (1000, 60, 0.3), 2: (650, 60, 0.3), 3: (1000, 60, 0.85), 4: (650, 60, 0.85),
               5: (650, 20, 0.85), 6: (1000, 20, 0.85), 7: (650, 18, 0.3), 8: (1000, 18, 0.3)}
    for c, (m, s, b) in targets.items():
        yield "class%d" % c, ar_record(rng, 700 + 37 * c, m, s, b)
    yield "one-window", ar_record(rng, 256, 800, 40, 0.5)
    yield "long", ar_record(rng, 4000, 900, 50, 0.6)
    walk, v = [], 900.0
    for _ in range(600):
        v += rng.gauss(0, 25) + (40 if len(walk) % 64 < 32 else -40)
        walk.append(float(round(min(max(v, 400), 1800))))
    yield "drifting", walk
    yield "low-chaos", ar_record(rng, 500, 700, 6, 0.1)


def main():
    cli = sys.argv[1]
    env = dict(os.environ, LC_ALL="C")
    failures, classes = 0, set()
    with tempfile.TemporaryDirectory() as tmp:
        for name, rr in records():
            path = os.path.join(tmp, name + ".txt")
            with open(path, "w") as f:
                f.write("".join("%d\n" % v for v in rr))
            expected, cls = expected_output(rr)
            classes.add(cls)
            out = subprocess.run([cli, path], capture_output=True, env=env, check=True,
                                 text=True, encoding="utf-8").stdout.split("\n")
            for i, line in enumerate(expected):
                got = out[i] if i < len(out) else None
                if isinstance(line, tuple):
                    kind, c = line[0], line[1]
                    ok = got is not None and {
                        "TITLE": lambda: got.startswith("Функциональный класс %d. " % c)
                        and got.endswith(" (Выраженность %d %%)" % line[2]),
                        "DESCRIPTION": lambda: len(got) > 100,
                        "REMARK": lambda: len(got) > 10,
                    }[kind]()
                else:
                    ok = got == line
                if not ok:
                    print("%s line %d: expected %r, got %r" % (name, i + 1, line, got))
                    failures += 1
            if len(out) != len(expected) + 1 or out[-1] != "":
                print("%s: %d lines, expected %d" % (name, len(out) - 1, len(expected)))
                failures += 1
    missing = set(range(1, 9)) - classes
    if missing:
        print("no record diagnosed as class(es) %s" % sorted(missing))
        failures += 1
    print("%d mismatches" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
