#!/usr/bin/env python3
"""Writes the built-in record (tests/data/builtin_record.txt, ms) in the layouts the reader
accepts, one file each. Every file must read back to exactly the same 625 intervals.
Run once from this folder; the files are committed."""
from datetime import datetime, timedelta
from pathlib import Path

here = Path(__file__).resolve().parent
rr = [int(v) for v in (here.parent / "builtin_record.txt").read_text().split()]
assert len(rr) == 625


def seconds(ms, comma=False):
    text = f"{ms // 1000}.{ms % 1000:03d}"
    return text.replace(".", ",") if comma else text


def times(start=0):
    t = start
    for v in rr:
        yield t
        t += v


def write(name, lines, newline="\n", bom=False):
    data = newline.join(lines) + newline
    (here / name).write_bytes((b"\xef\xbb\xbf" if bom else b"") + data.encode())


# One value per line, ms.
write("plain_ms.txt", [str(v) for v in rr])
# One value per line, s, three decimals.
write("seconds.txt", [seconds(v) for v in rr])
# Byte-order mark, CR LF line ends, a comment and an empty line.
write("crlf_bom.txt", ["# RR intervals, ms", ""] + [str(v) for v in rr], newline="\r\n", bom=True)
# One value per line, s, decimal comma.
write("decimal_comma.txt", [seconds(v, comma=True) for v in rr])
# Chest-strap app RR text export: a one-column header with its unit.
write("strap_rr.txt", ["RR-interval [ms]"] + [str(v) for v in rr])
# Chest-strap logger CSV: phone time stamp and RR, ';'-separated.
start = datetime(2023, 3, 14, 9, 26, 53, 589000)
write("strap_logger.csv", ["Phone timestamp;RR-interval [ms]"] +
      [f"{(start + timedelta(milliseconds=t)).isoformat(timespec='milliseconds')};{v}"
       for t, v in zip(times(), rr)])
# Analysis-software text: title lines, then time and RR in s in aligned columns.
write("time_rr_seconds.txt", ["RR interval series", "Exported 2023-03-14", "",
                              "  Time (s)    RR (s)"] +
      [f"{seconds(t):>10}  {seconds(v):>8}" for t, v in zip(times(), rr)])
# Comma-separated with a header naming the columns; RR second.
write("time_rr.csv", ["time_s,rr_ms"] + [f"{seconds(t)},{v}" for t, v in zip(times(), rr)])
# Tab-separated, decimal commas, RR first and a beat number after it.
write("tab_decimal_comma.tsv", ["RRi [ms]\tBeat"] +
      [f"{v},0\t{i + 1}" for i, v in enumerate(rr)])
