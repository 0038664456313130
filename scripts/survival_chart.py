#!/usr/bin/env python3
"""Draws the share of runs still going after each block, one line per runs file.

    /usr/bin/python3 scripts/survival_chart.py OUT.svg OUT.csv LABEL=runs.csv [...]

Each runs file is kelvane-batch's --out file of one batch. A run that a
floating-point fault stopped has the fault's name as the status of the block
where it stopped; it completed the blocks before that one. OUT.csv holds the
plotted numbers: per block, the share of each batch's runs that completed it.
"""

import csv
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def read_runs(path):
    """Returns the number of blocks of the schedule, the number of runs and,
    per run that stopped, the block where it stopped."""
    last_block = 0
    runs = set()
    stops = []
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            block = int(row["block"])
            runs.add(row["run"])
            last_block = max(last_block, block)
            if row["status"] != "ok":
                stops.append(block)
    return last_block, len(runs), stops


def still_going(blocks, runs, stops):
    """The share of runs that completed each block 0..blocks."""
    stopped_at = [0] * (blocks + 2)
    for block in stops:
        stopped_at[block] += 1
    shares = []
    going = runs
    for block in range(blocks + 1):
        going -= stopped_at[block]
        shares.append(going / runs)
    return shares


def main(argv):
    if len(argv) < 4 or any("=" not in a for a in argv[3:]):
        sys.exit(__doc__)
    chart, table = argv[1], argv[2]
    series = []
    for argument in argv[3:]:
        label, path = argument.rsplit("=", 1)
        blocks, runs, stops = read_runs(path)
        series.append((label, runs, still_going(blocks, runs, stops), stops))

    plt.rcParams["svg.hashsalt"] = "kelvane"
    fig, ax = plt.subplots(figsize=(10, 4.5), dpi=100)
    for label, runs, shares, stops in series:
        early = sum(1 for block in stops if block == 1)
        ax.step(range(len(shares)), shares, where="post",
                label=f"{label}\n{len(stops)} of {runs} stopped, {early} in block 1")
    ax.set_xlabel("trial block")
    ax.set_ylabel("share of runs still going")
    ax.set_ylim(-0.02, 1.02)
    ax.set_xlim(0, max(len(s) - 1 for _, _, s, _ in series))
    ax.grid(True, color="#dddddd")
    ax.legend(loc="center left", bbox_to_anchor=(1.01, 0.5), fontsize=8, labelspacing=1.0)
    ax.set_title("Runs still going after each block (seeds 1 to %d)" % series[0][1])
    fig.tight_layout()
    fig.savefig(chart, metadata={"Date": None})

    blocks = max(len(s) for _, _, s, _ in series)
    with open(table, "w", newline="") as f:
        out = csv.writer(f, lineterminator="\n")
        out.writerow(["block"] + [label for label, _, _, _ in series])
        for block in range(blocks):
            out.writerow([block] + [repr(s[block]) if block < len(s) else "" for _, _, s, _ in series])


if __name__ == "__main__":
    main(sys.argv)
