#!/usr/bin/env python3
"""Draws the capacity experiments' mean accessibility per block in one SVG chart.

    /usr/bin/python3 scripts/capacity_chart.py OUT.svg LABEL=summary.csv [LABEL=summary.csv ...]

Each summary is kelvane-batch's --summary file of one experiment; the chart shows
each experiment's mean per block with its 95% interval as a band, and the target
blocks as bars under the axis. Needs matplotlib (scripts/setup.sh --tests).
"""

import csv
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

COLOURS = ["#000080", "#c00000", "#008000", "#8000a0", "#a06000"]
TARGET_BLUE = "#0000ff"


def read_summary(path):
    """The blocks that have a mean, each with its interval (the mean itself
    where the summary gives none) and the number of runs behind it."""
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
    if len(argv) < 3 or any("=" not in a for a in argv[2:]):
        sys.exit(__doc__)
    out = argv[1]
    series = []
    for argument in argv[2:]:
        label, path = argument.split("=", 1)
        series.append((label, read_summary(path)))
    blocks = max(r["block"] for _, rows in series for r in rows)

    # The same SVG from the same summaries: no date, fixed element ids.
    plt.rcParams["svg.hashsalt"] = "kelvane"
    fig, ax = plt.subplots(figsize=(9, 5), dpi=100)
    for k, (label, rows) in enumerate(series):
        colour = COLOURS[k % len(COLOURS)]
        x = [r["block"] for r in rows]
        ax.fill_between(x, [r["low"] for r in rows], [r["high"] for r in rows],
                        color=colour, alpha=0.15, linewidth=0)
        runs = rows[0]["n"] if rows else 0
        ax.plot(x, [r["mean"] for r in rows], color=colour, linewidth=1.6,
                label=f"{label} ({runs} runs)")
    # The target blocks as short bars just under the plotted scores.
    ax.set_xlim(-0.5, blocks + 0.5)
    low, high = ax.get_ylim()
    bar = (high - low) * 0.02
    for r in series[0][1]:
        if r["target"]:
            ax.add_patch(plt.Rectangle((r["block"] - 0.5, low), 1.0, bar,
                                       color=TARGET_BLUE, linewidth=0))
    ax.set_ylim(low, high)
    ax.set_xticks(range(0, blocks + 1, 5))
    ax.axhline(0.0, color="#bbbbbb", linewidth=0.8)
    ax.grid(True, axis="y", color="#e8e8e8")
    ax.set_xlabel("trial block (blue: target blocks)")
    ax.set_ylabel("accessibility (Fisher z)")
    ax.legend(loc="center left", bbox_to_anchor=(1.01, 0.5), fontsize=9)
    ax.set_title("Mean accessibility per trial block, by network size (95% intervals)")
    fig.tight_layout()
    fig.savefig(out, metadata={"Date": None})


if __name__ == "__main__":
    main(sys.argv)
