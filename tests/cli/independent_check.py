#!/usr/bin/env python3
"""Recomputes the analysis of an RR record from its definition, independently of the C++ core,
in plain double precision, and compares every grid cell and report line that kest-hrv-cli prints.

For the built-in record no factor lies close enough to a norm threshold or a rounding edge for
double and extended arithmetic to disagree, so the texts must match exactly.

usage: independent_check.py KEST_HRV_CLI RECORD_FILE [CLI ARGS...]
"""
import math
import os
import subprocess
import sys

THRESHOLDS = [
    [508.1406, 579.7188, 679.0937, 739.9375, 860.0937, 931.8594, 1095.1562, 1376.1719],
    [10.6318, 18.1796, 29.8266, 36.7118, 54.5742, 66.5294, 96.3117, 149.9248],
    [0.0416, 0.3504, 0.6181, 0.7166, 0.8457, 0.888, 0.9404, 0.9722],
]
MAX_SCORE = {1: 14, 2: 13, 3: 15, 4: 14, 5: 13, 6: 14, 7: 12, 8: 13}
# Reference levels (nMean, nSDNN, nb1) of each class.
REFERENCE = {1: (4, 4, 5), 2: (5, 4, 5), 3: (4, 4, 6), 4: (5, 4, 6),
             5: (5, 5, 6), 6: (4, 5, 6), 7: (5, 5, 5), 8: (4, 5, 5)}


def f32(x):
    import struct
    return struct.unpack("f", struct.pack("f", x))[0]


def level(row, value):
    return 1 + sum(1 for t in THRESHOLDS[row] if value > f32(t))


def decide(m, s, b):
    key = (m >= 5, s >= 5, b >= 6)
    return {(True, True, True): 1, (False, True, True): 2, (True, True, False): 3,
            (False, True, False): 4, (False, False, False): 5, (True, False, False): 6,
            (False, False, True): 7, (True, False, True): 8}[key]


def classify(mean, sdnn, b1):
    m, s, b = level(0, mean), level(1, sdnn), 10 - level(2, b1)
    c = decide(m, s, b)
    ref = REFERENCE[c]
    score = abs(m - ref[0]) + abs(s - ref[1]) + abs(b - ref[2])
    return (m, s, b), c, score, score * 100 / MAX_SCORE[c]


def window(x):
    n = len(x)
    t = list(range(1, n + 1))
    sx = sum(x)
    st = sum(t)
    stt = sum(i * i for i in t)
    stx = sum(i * v for i, v in zip(t, x))
    slope = (stx - st * sx / n) / (stt - st * st / n)
    mean = sx / n
    intercept = sx / n - slope * st / n
    d = [v - (slope * (i + 1) + intercept) + mean for i, v in enumerate(x)]
    seg = [sum(d[16 * j:16 * j + 16]) / 16 for j in range(16)]
    srt = sorted(seg)
    med = (srt[7] + srt[8]) / 2
    runs = 1 + sum(1 for a, b in zip(seg, seg[1:]) if min(a, b) <= med <= max(a, b))
    s1 = sum(d)
    s2 = sum(v * v for v in d)
    sd = math.sqrt((n * s2 - s1 * s1) / (n * (n - 1)))
    p, q = d[:-1], d[1:]
    k = n - 1
    b1 = (sum(a * b for a, b in zip(p, q)) - sum(p) * sum(q) / k) / (
        sum(a * a for a in p) - sum(p) ** 2 / k)
    return runs, s1 / n, sd, b1


def main():
    cli, record_file = sys.argv[1], sys.argv[2]
    rr = [float(line) for line in open(record_file, encoding="utf-8") if line.strip()]
    rows, sums, count = [], [0.0, 0.0, 0.0], 0
    windows = (len(rr) - 256) // 10 + 1
    for w in range(windows):
        runs, mean, sdnn, b1 = window(rr[10 * w:10 * w + 256])
        (m, s, b), c, score, pct = classify(mean, sdnn, b1)
        stationary = runs >= 5
        rows.append([str(w + 1), str(c), str(score), "%3.1f" % pct, str(s), str(b), str(m),
                     "%4.0f" % sdnn, "%4.3f" % b1, "%4.0f" % mean,
                     str(runs) + (" (*)" if stationary else "")])
        if stationary:
            sums = [sums[0] + mean, sums[1] + sdnn, sums[2] + b1]
            count += 1
    duration = 0.0
    for v in rr:
        duration += v / 1000
    mean, sdnn, b1 = (v / count for v in sums)
    (m, s, b), c, score, pct = classify(mean, sdnn, b1)
    report = [
        "Общее количество RR-интервалов\t = %d" % len(rr),
        "Общая длительность записи (сек)\t = %2.0f" % duration,
        "Количество скользящих выборок\t = %d" % windows,
        "Количество стационарных выборок\t = %d" % count,
        "",
        "Средние показатели трехфакторной модели ВСР",
        "Mean = %3.0f (мс)\t SDNN = %3.0f (мс)\t b1 = %4.3f" % (mean, sdnn, b1),
        "Нормированные показатели трехфакторной модели ВСР",
        "nMean = %d\t nSDNN = %d\t nb1 = %d" % (m, s, b),
        "",
        "Диагностируемый функциональный класс на основе трехфакторной модели ВСР",
    ]
    env = dict(os.environ, LC_ALL="C")
    out = subprocess.run([cli] + sys.argv[3:], capture_output=True, env=env, check=True,
                         text=True, encoding="utf-8").stdout.split("\n")
    header = "N256\tFClass\tball\t%\tSDNNn\tb1n\tMn\tSDNN\tb1\tM\tStat (p)"
    expected = [header] + ["\t".join(r) for r in rows] + [""] + report
    failures = 0
    for i, line in enumerate(expected):
        if out[i] != line:
            print("line %d: expected %r, got %r" % (i + 1, line, out[i]))
            failures += 1
    title = out[len(expected)]
    if not (title.startswith("Функциональный класс %d. " % c)
            and title.endswith(" (Выраженность %d %%)" % round(pct))):
        print("title line: %r" % title)
        failures += 1
    cells = sum(len(r) for r in rows) + 11
    print("checked %d grid cells and %d report lines" % (cells, len(report) + 1))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
