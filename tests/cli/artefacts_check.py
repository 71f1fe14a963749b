#!/usr/bin/env python3
"""The artefacts kest-hrv-cli detects (--artefacts detect --json), against the detection rules of
docs/artefacts.md recomputed here in numpy, window by window, sharing no code with the core.

Records: the built-in one and synthetic rhythms with missed, extra, ectopic and misplaced beats,
in whole ms and in fractions of a ms, one of them long enough to be searched in blocks. Every
flagged interval and its kind must agree.

    artefacts_check.py KEST_HRV_CLI BUILTIN_RECORD
"""
import json
import os
import subprocess
import sys
import tempfile

import numpy as np

ALPHA = 5.2
C1, C2 = 0.13, 0.17


def centred(x, width, f):
    half = width // 2
    n = len(x)
    return np.array([f(x[max(0, i - half):min(n, i + half + 1)]) for i in range(n)])


def threshold(x):
    a = np.abs(x)
    q1 = centred(a, 91, lambda v: np.quantile(v, 0.25))
    q3 = centred(a, 91, lambda v: np.quantile(v, 0.75))
    return ALPHA * np.maximum((q3 - q1) / 2, 1.0)  # a constant stretch: QD taken as 1 ms


def detect(rr):
    n = len(rr)
    d = np.concatenate(([0.0], np.diff(rr)))
    D = d / threshold(d)
    med = centred(rr, 11, np.median)
    m = rr - med
    m[m < 0] *= 2
    th2 = threshold(m)
    M = m / th2
    p = np.pad(D, 2, mode="reflect")
    kinds = {}
    for i in range(n):
        j = i + 2
        s12 = max(p[j - 1], p[j + 1]) if D[i] > 0 else min(p[j - 1], p[j + 1])
        s22 = min(p[j + 1], p[j + 2]) if D[i] >= 0 else max(p[j + 1], p[j + 2])
        if (D[i] > 1 and s12 < -C1 * D[i] - C2) or (D[i] < -1 and s12 > -C1 * D[i] + C2):
            kinds[i] = "ectopic"
            continue
        is_long = (D[i] > 1 and s22 < -1) or M[i] > 3
        is_short = (D[i] < -1 and s22 > 1) or M[i] < -3
        if not (is_long or is_short):
            continue
        if is_short and i + 1 < n and abs(rr[i] + rr[i + 1] - med[i]) <= th2[i]:
            kinds[i] = "extra"
        elif is_long and abs(rr[i] / 2 - med[i]) <= th2[i]:
            kinds[i] = "missed"
        else:
            kinds[i] = "long_short"
    return kinds


def synthetic(n, seed, resolution):
    rng = np.random.default_rng(seed)
    t = np.arange(n)
    rr = 850 + 40 * np.sin(2 * np.pi * t / 4.3) + 25 * np.sin(2 * np.pi * t / 37) + rng.normal(0, 8, n)
    rr = list(rr)
    for k in sorted(rng.choice(np.arange(20, n - 20), size=n // 40, replace=False), reverse=True):
        kind = k % 4
        if kind == 0:  # missed beat
            rr[k] += rr[k + 1]
            del rr[k + 1]
        elif kind == 1:  # extra detection
            part = rr[k] * rng.uniform(0.2, 0.8)
            rr[k:k + 1] = [part, rr[k] - part]
        elif kind == 2:  # ectopic beat with compensatory pause
            early = rr[k] * rng.uniform(0.25, 0.4)
            rr[k] -= early
            rr[k + 1] += early
        else:  # misplaced beat
            shift = rr[k] * rng.uniform(0.15, 0.3) * (1 if rng.random() < 0.5 else -1)
            rr[k] += shift
            rr[k + 1] -= shift
    return np.round(np.array(rr) / resolution) * resolution


def main():
    cli, builtin = sys.argv[1], sys.argv[2]
    records = [("built-in", np.array([float(v) for v in open(builtin).read().split()]))]
    # The last is long enough to be searched in blocks, on several threads.
    for seed, beats, resolution in [(1, 3000, 1.0), (2, 3000, 1.0), (3, 3000, 0.5), (4, 3000, 0.125),
                                    (5, 10000, 1.0)]:
        records.append((f"synthetic {seed} ({beats} beats, {resolution} ms)", synthetic(beats, seed, resolution)))
    # A constant stretch, where the quartile deviation is zero, with a missed beat inside it.
    flat = synthetic(1200, 6, 1.0)
    flat[400:700] = 800.0
    flat[550] = 1600.0
    records.append(("synthetic 6 with a constant stretch", flat))
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, rr in records:
            path = os.path.join(tmp, "record.txt")
            with open(path, "w") as f:
                f.write("".join(f"{v:.3f}\n" for v in rr))
            out = subprocess.run([cli, "--json", "--artefacts", "detect", path], check=True,
                                 capture_output=True, text=True, env={**os.environ, "LC_ALL": "C"}).stdout
            got = {a["interval"] - 1: a["kind"] for a in json.loads(out)["artefacts"]["list"]}
            want = detect(rr)
            if got != want:
                failures += 1
                only_got = sorted(set(got) - set(want))[:10]
                only_want = sorted(set(want) - set(got))[:10]
                other = sorted(i for i in set(got) & set(want) if got[i] != want[i])[:10]
                print(f"{name}: {len(got)} flagged against {len(want)} recomputed; only flagged "
                      f"{only_got}, only recomputed {only_want}, other kind {other}")
            else:
                print(f"{name}: {len(got)} artefacts agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
