#!/usr/bin/env python3
"""Draws the capacity experiments' mean accessibility per block in one SVG chart.

    python3 scripts/capacity_chart.py OUT.svg LABEL=summary.csv [LABEL=summary.csv ...]

Each summary is kelvane-batch's --summary file of one experiment; the chart shows
each experiment's mean per block with its 95% interval as a band, and the target
blocks as bars under the axis. Standard library only.
"""

import csv
import sys

WIDTH, HEIGHT = 720, 420
LEFT, RIGHT, TOP, BOTTOM = 64, WIDTH - 150, 40, HEIGHT - 56
COLOURS = ["#000080", "#c00000", "#008000", "#8000a0", "#a06000"]


def read_summary(path):
    rows = []
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            if row["mean"] == "":
                continue
            rows.append({
                "block": int(row["block"]),
                "target": row["target"] == "1",
                "mean": float(row["mean"]),
                "low": float(row["ci95_low"] or row["mean"]),
                "high": float(row["ci95_high"] or row["mean"]),
                "n": int(row["n"]),
            })
    return rows


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    out = argv[1]
    series = []
    for argument in argv[2:]:
        label, path = argument.split("=", 1)
        series.append((label, read_summary(path)))
    blocks = max(r["block"] for _, rows in series for r in rows)
    low = min(r["low"] for _, rows in series for r in rows)
    high = max(r["high"] for _, rows in series for r in rows)
    low, high = (int(low * 2) - 1) / 2, (int(high * 2) + 1) / 2

    def x(block):
        return LEFT + (RIGHT - LEFT) * block / blocks

    def y(score):
        return BOTTOM - (BOTTOM - TOP) * (score - low) / (high - low)

    svg = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
           f'font-family="sans-serif" font-size="12">',
           f'<rect width="{WIDTH}" height="{HEIGHT}" fill="white"/>',
           f'<text x="{LEFT}" y="22" font-size="15" font-weight="bold">'
           'Mean accessibility per trial block, by network size (95% intervals)</text>']
    for r in series[0][1]:
        if r["target"]:
            svg.append(f'<rect x="{x(r["block"] - 0.5):.1f}" y="{BOTTOM + 2}" '
                       f'width="{x(1) - x(0):.1f}" height="6" fill="#0000ff"/>')
    tick = 0.5
    value = low
    while value <= high + 1e-9:
        svg.append(f'<line x1="{LEFT}" x2="{RIGHT}" y1="{y(value):.1f}" y2="{y(value):.1f}" '
                   'stroke="#e8e8e8"/>')
        svg.append(f'<text x="{LEFT - 6}" y="{y(value) + 4:.1f}" text-anchor="end">{value:g}</text>')
        value += tick
    for block in range(0, blocks + 1, 5):
        svg.append(f'<text x="{x(block):.1f}" y="{BOTTOM + 24}" text-anchor="middle">{block}</text>')
    svg.append(f'<text x="{(LEFT + RIGHT) / 2}" y="{HEIGHT - 10}" text-anchor="middle">'
               'trial block (blue: target blocks)</text>')
    svg.append(f'<line x1="{LEFT}" x2="{RIGHT}" y1="{BOTTOM}" y2="{BOTTOM}" stroke="black"/>')
    svg.append(f'<line x1="{LEFT}" x2="{LEFT}" y1="{TOP}" y2="{BOTTOM}" stroke="black"/>')
    for k, (label, rows) in enumerate(series):
        colour = COLOURS[k % len(COLOURS)]
        band = [f'{x(r["block"]):.1f},{y(r["high"]):.1f}' for r in rows]
        band += [f'{x(r["block"]):.1f},{y(r["low"]):.1f}' for r in reversed(rows)]
        svg.append(f'<polygon points="{" ".join(band)}" fill="{colour}" fill-opacity="0.15"/>')
        line = [f'{x(r["block"]):.1f},{y(r["mean"]):.1f}' for r in rows]
        svg.append(f'<polyline points="{" ".join(line)}" fill="none" stroke="{colour}" '
                   'stroke-width="1.6"/>')
        runs = rows[0]["n"] if rows else 0
        svg.append(f'<line x1="{RIGHT + 14}" x2="{RIGHT + 34}" y1="{TOP + 20 * k + 8}" '
                   f'y2="{TOP + 20 * k + 8}" stroke="{colour}" stroke-width="2"/>')
        svg.append(f'<text x="{RIGHT + 40}" y="{TOP + 20 * k + 12}">{label} ({runs} runs)</text>')
    svg.append("</svg>")
    with open(out, "w") as f:
        f.write("\n".join(svg) + "\n")


if __name__ == "__main__":
    main(sys.argv)
