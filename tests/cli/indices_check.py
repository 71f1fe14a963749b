#!/usr/bin/env python3
"""Recomputes every standard index from its documented definition (docs/indices.md) with numpy
alone - a dense not-a-knot spline system, numpy's FFT, the Lomb-Scargle sums with explicit sines,
pairwise sample entropy, per-box least squares for DFA - and compares with kest-hrv-cli --indices.

usage: indices_check.py KEST_HRV_CLI BUILTIN_RECORD
"""
import json
import math
import os
import subprocess
import sys
import tempfile

import numpy as np


def banded_solve(a, b, band):
    """Gaussian elimination with partial pivoting of a matrix given as {(row, col): value}, whose
    entries lie within `band` of the diagonal (fill-in stays within 2*band above it)."""
    n = len(b)
    rows = [dict() for _ in range(n)]
    for (i, j), v in a.items():
        rows[i][j] = v
    b = [float(v) for v in b]
    for col in range(n):
        pivot = max(range(col, min(n, col + band + 1)), key=lambda r: abs(rows[r].get(col, 0.0)))
        rows[col], rows[pivot] = rows[pivot], rows[col]
        b[col], b[pivot] = b[pivot], b[col]
        p = rows[col].get(col, 0.0)
        for r in range(col + 1, min(n, col + band + 1)):
            f = rows[r].get(col, 0.0) / p
            if f:
                for j, v in rows[col].items():
                    rows[r][j] = rows[r].get(j, 0.0) - f * v
                b[r] -= f * b[col]
    x = [0.0] * n
    for i in range(n - 1, -1, -1):
        x[i] = (b[i] - sum(v * x[j] for j, v in rows[i].items() if j > i)) / rows[i][i]
    return np.array(x)


def spline_not_a_knot(x, y):
    """Second derivatives m of the interpolating cubic with the not-a-knot ends, from the full
    system (no elimination), and an evaluator."""
    n = len(x)
    h = np.diff(x)
    a = {}
    b = np.zeros(n)
    a[0, 0], a[0, 1], a[0, 2] = h[1], -(h[0] + h[1]), h[0]
    a[n - 1, n - 3], a[n - 1, n - 2], a[n - 1, n - 1] = h[-1], -(h[-2] + h[-1]), h[-2]
    for i in range(1, n - 1):
        a[i, i - 1], a[i, i], a[i, i + 1] = h[i - 1], 2 * (h[i - 1] + h[i]), h[i]
        b[i] = 6 * ((y[i + 1] - y[i]) / h[i] - (y[i] - y[i - 1]) / h[i - 1])
    m = banded_solve(a, b, 2)

    def at(t):
        i = np.clip(np.searchsorted(x, t, side="right") - 1, 0, n - 2)
        hi, u, v = h[i], x[i + 1] - t, t - x[i]
        return (m[i] * u ** 3 + m[i + 1] * v ** 3) / (6 * hi) + (y[i] / hi - m[i] * hi / 6) * u + \
            (y[i + 1] / hi - m[i + 1] * hi / 6) * v
    return at


def bands_of(f, p, edges):
    out = {}
    for name, lo, hi in (("vlf", edges[0], edges[1]), ("lf", edges[1], edges[2]), ("hf", edges[2], edges[3])):
        sel = (f >= lo) & (f < hi)
        out[name] = float(np.sum((p[sel][1:] + p[sel][:-1]) / 2 * np.diff(f[sel]))) if sel.sum() >= 2 else None
        out[name + "_peak"] = float(f[sel][np.argmax(p[sel])]) if sel.sum() >= 2 and p[sel].max() > 0 else None
    parts = [out["vlf"], out["lf"], out["hf"]]
    out["total_power"] = None if None in parts else sum(parts)
    lf, hf = out["lf"], out["hf"]
    out["lf_hf"] = lf / hf if lf is not None and hf else None
    s = lf + hf if lf is not None and hf is not None else 0
    out["lf_nu"] = 100 * lf / s if s else None
    out["hf_nu"] = 100 * hf / s if s else None
    return out


def welch(rr, window_s, edges):
    t = np.concatenate(([0.0], np.cumsum(rr[1:])))  # ms
    count = int(math.ceil(t[-1] / 250))
    x = spline_not_a_knot(t, rr)(np.arange(count) * 250.0)
    x = x - x.mean()
    length = min(int(round(window_s * 4)), len(x))
    step = length - length // 2
    w = 0.5 - 0.5 * np.cos(2 * np.pi * np.arange(length) / length)
    segs = [x[s:s + length] * w for s in range(0, len(x) - length + 1, step)]
    p = np.mean([np.abs(np.fft.rfft(s)) ** 2 for s in segs], axis=0) / (4 * np.sum(w * w))
    p[1:(length + 1) // 2] *= 2
    return bands_of(np.fft.rfftfreq(length, 0.25), p, edges)


def lomb(rr, edges):
    t = np.concatenate(([0.0], np.cumsum(rr[1:]))) / 1000
    freqs = np.arange(1, int(edges[3] * t[-1]) + 2) / t[-1]
    freqs = freqs[freqs < edges[3]]
    xs = rr - rr.mean()
    rate = (len(t) - 1) / t[-1]
    p = np.zeros(len(freqs))
    for at in range(0, len(freqs), 100):
        w = 2 * np.pi * freqs[at:at + 100, None]
        tau = np.arctan2(np.sum(np.sin(2 * w * t), 1), np.sum(np.cos(2 * w * t), 1))[:, None] / (2 * w)
        c, s = np.cos(w * (t - tau)), np.sin(w * (t - tau))
        p[at:at + 100] = 2 * 0.5 * ((c @ xs) ** 2 / np.sum(c * c, 1) + (s @ xs) ** 2 / np.sum(s * s, 1)) / rate
    return bands_of(freqs, p, edges)


def sampen(rr):
    r = 0.2 * rr.std(ddof=1)
    n = len(rr) - 2
    t2 = np.stack([rr[:n], rr[1:n + 1]], 1)
    t3 = np.stack([rr[:n], rr[1:n + 1], rr[2:n + 2]], 1)
    b = a = 0
    for i in range(n - 1):
        d2 = np.max(np.abs(t2[i + 1:] - t2[i]), 1)
        d3 = np.max(np.abs(t3[i + 1:] - t3[i]), 1)
        b += int(np.sum(d2 < r))
        a += int(np.sum(d3 < r))
    return -math.log(a / b) if a and b else None


def dfa(rr, lo, hi):
    y = np.cumsum(rr - rr.mean())
    fs = []
    for n in range(lo, hi + 1):
        boxes = len(y) // n
        res = 0.0
        for b in range(boxes):
            seg = y[b * n:(b + 1) * n]
            u = np.arange(n)
            fit = np.polyval(np.polyfit(u, seg, 1), u)
            res += np.sum((seg - fit) ** 2)
        fs.append(math.sqrt(res / (boxes * n)))
    return float(np.polyfit(np.log(np.arange(lo, hi + 1)), np.log(fs), 1)[0])


def expected(rr, window_s=256.0, edges=(0, 0.04, 0.15, 0.4)):
    d = np.diff(rr)
    hr = 60000 / rr
    e = {
        "mean_rr": rr.mean(), "median_rr": np.median(rr), "min_rr": rr.min(), "max_rr": rr.max(),
        "sdnn": rr.std(ddof=1), "rmssd": math.sqrt(np.mean(d * d)), "sdsd": d.std(ddof=1),
        "nn50": np.sum(np.abs(d) > 50), "pnn50": 100 * np.sum(np.abs(d) > 50) / len(d),
        "nn20": np.sum(np.abs(d) > 20), "pnn20": 100 * np.sum(np.abs(d) > 20) / len(d),
        "mean_hr": hr.mean(), "min_hr": hr.min(), "max_hr": hr.max(), "sd_hr": hr.std(ddof=1),
        "cvnn": 100 * rr.std(ddof=1) / rr.mean(),
        "hrv_triangular_index": len(rr) / np.max(np.bincount(np.floor(rr / (1000 / 128)).astype(int))),
    }
    counts = np.bincount(np.floor(rr / 50).astype(int))
    mode = int(np.argmax(counts))
    e["mo"] = (mode * 50 + 25) / 1000
    e["amo"] = 100 * counts[mode] / len(rr)
    e["mxdmn"] = (rr.max() - rr.min()) / 1000
    e["stress_index"] = e["amo"] / (2 * e["mo"] * e["mxdmn"])
    for prefix, spectrum in (("welch_", welch(rr, window_s, edges)), ("lomb_", lomb(rr, edges))):
        for k, v in spectrum.items():
            e[prefix + k] = v
    x1, x2 = rr[:-1], rr[1:]
    e["sd1"] = np.std((x1 - x2) / math.sqrt(2), ddof=1)
    e["sd2"] = np.std((x1 + x2) / math.sqrt(2), ddof=1)
    e["sd1_sd2"] = e["sd1"] / e["sd2"]
    e["ellipse_area"] = math.pi * e["sd1"] * e["sd2"]
    e["sample_entropy"] = sampen(rr)
    e["dfa_alpha1"] = dfa(rr, 4, 16)
    e["dfa_alpha2"] = dfa(rr, 16, 64) if len(rr) >= 64 else None
    return e


def main():
    cli, builtin = sys.argv[1], sys.argv[2]
    rng = np.random.default_rng(20261222)
    records = {"built-in": np.loadtxt(builtin)}
    # A short record (one Welch segment of the whole series), a longer one of several segments
    # with fractional values, a slow, wide one, and one of an hour.
    records["short"] = np.round(600 + 30 * rng.standard_normal(260))
    beat = np.arange(1500)
    records["long"] = np.round(900 + 60 * np.sin(2 * np.pi * beat / 11) + 30 * rng.standard_normal(1500), 1)
    # Long enough for the Lomb-Scargle sums by the nonuniform FFT.
    records["hours"] = np.round(850 + 50 * np.sin(2 * np.pi * np.arange(4500) / 9) + 40 * rng.standard_normal(4500))
    records["wide"] = np.round(1100 + 200 * rng.standard_normal(400))
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, rr in records.items():
            path = os.path.join(tmp, name + ".txt")
            np.savetxt(path, rr, fmt="%.10g")
            out = subprocess.run([cli, "--indices", "--json", path], capture_output=True, check=True,
                                 env=dict(os.environ, LC_ALL="C")).stdout
            got = json.loads(out)["indices"]
            for key, want in expected(rr).items():
                have = got[key]
                if want is None or have is None:
                    ok = want is None and have is None
                else:
                    ok = math.isclose(have, float(want), rel_tol=1e-9, abs_tol=1e-9)
                if not ok:
                    failures += 1
                    print(f"{name}: {key}: kest-hrv-cli {have}, definition {want}")
    if failures:
        sys.exit(1)
    print(f"{len(records)} records agree with the definitions")


if __name__ == "__main__":
    main()
