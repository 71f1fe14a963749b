#!/usr/bin/env python3
"""A vectorised numpy computation of the same windows as kest-hrv-cli (in double precision, all
windows at once), for timing against it: reads an RR file of one value per line and prints the
per-window runs count, Mean, SDNN and b1 as JSON.

usage: numpy_reference.py FILE
"""
import json
import sys

import numpy as np


def main():
    rr = np.loadtxt(sys.argv[1])
    windows = (len(rr) - 256) // 10 + 1
    x = rr[np.arange(256)[None, :] + 10 * np.arange(windows)[:, None]]
    t = np.arange(1, 257, dtype=float)
    sx, st, stt = x.sum(1), t.sum(), (t * t).sum()
    slope = ((x * t).sum(1) - st * sx / 256) / (stt - st * st / 256)
    mean = sx / 256
    d = x - (slope[:, None] * t + (mean - slope * st / 256)[:, None]) + mean[:, None]
    seg = d.reshape(windows, 16, 16).sum(2) / 16
    med = np.median(seg, axis=1)[:, None]
    a, b = seg[:, :-1], seg[:, 1:]
    runs = 1 + (((a >= med) & (med >= b)) | ((a <= med) & (med <= b))).sum(1)
    s1, s2 = d.sum(1), (d * d).sum(1)
    sdnn = np.sqrt((256 * s2 - s1 * s1) / (256 * 255))
    p, q = d[:, :-1], d[:, 1:]
    b1 = ((p * q).sum(1) - p.sum(1) * q.sum(1) / 255) / ((p * p).sum(1) - p.sum(1) ** 2 / 255)
    json.dump({"windows": [{"runs": int(r), "mean": m, "sdnn": s, "b1": c}
                           for r, m, s, c in zip(runs, (s1 / 256).tolist(), sdnn.tolist(),
                                                 b1.tolist())]}, sys.stdout)


if __name__ == "__main__":
    main()
