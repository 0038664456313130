#!/usr/bin/env python3
"""The worked example of docs/fitting.md: the classic savings table of the first
experimental study of forgetting (1885; nonsense syllables relearnt after a
delay, savings in per cent of the first learning time), mapped onto the
blocks after the default experiment's learning, fitted with the linear link.
Writes docs/fitting/savings.csv, savings-fit.toml, savings-summary.csv and
savings-fit.png, and prints the verdict's figures.

    python3 scripts/fit_worked_example.py BUILD_DIR
"""

import csv
import math
import subprocess
import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

# Delay in hours and savings in per cent, as published.
SAVINGS = [
    (20 / 60, 58.2),
    (1.0, 44.2),
    (8.8, 35.8),
    (24.0, 33.7),
    (48.0, 27.8),
    (6 * 24.0, 25.4),
    (31 * 24.0, 21.1),
]
# The learning ends with block 30 (target blocks 26-30); forgetting is shown
# by blocks 31-55, before the relearning blocks 56-57. Two blocks of
# interference per doubling of the delay from 20 minutes: the delays span
# eleven doublings, so 31 days lands on block 53, inside the window.
FIRST_BLOCK = 31
BLOCKS_PER_DOUBLING = 2


def block_of(hours: float) -> int:
    return FIRST_BLOCK + round(BLOCKS_PER_DOUBLING * math.log2(hours / SAVINGS[0][0]))


def main() -> None:
    build = Path(sys.argv[1]).resolve()
    root = Path(__file__).resolve().parents[1]
    out = root / "docs" / "fitting"
    out.mkdir(parents=True, exist_ok=True)
    data = out / "savings.csv"
    with open(data, "w") as file:
        file.write("block,mean\n")
        for hours, percent in SAVINGS:
            file.write(f"{block_of(hours)},{percent}\n")
    tool = build / "batch" / "kelvane-batch"
    command = [str(tool), "fit", "--quiet", "--data", "savings.csv", "--link", "linear",
               "--free", "learning.rate=0.01:0.2", "--free", "settling.rate=0.05:0.6",
               "--runs", "200", "--seed", "1", "--max-evaluations", "40",
               "--out", "savings-fit.toml", "--summary", "savings-summary.csv"]
    finished = subprocess.run(command, cwd=out, check=True, capture_output=True, text=True)
    print(finished.stdout)
    rows = list(csv.DictReader(open(out / "savings-summary.csv")))
    observed = [float(r["observed"]) for r in rows]
    fitted = [float(r["fitted"]) for r in rows]
    mean = sum(observed) / len(observed)
    residual = sum((o - f) ** 2 for o, f in zip(observed, fitted))
    total = sum((o - mean) ** 2 for o in observed)
    print(f"R^2 = {1 - residual / total:.3f}, RMSE = {math.sqrt(residual / len(observed)):.2f} points")

    # The curve and its band over every block of the forgetting window, from
    # the fitted experiment's own summary.
    fit_text = (out / "savings-fit.toml").read_text()
    a = b = None
    for line in fit_text.splitlines():
        if line.startswith("# link: linear"):
            a = float(line.split("a = ")[1].split(",")[0])
            b = float(line.split("b = ")[1])
    summary = out / "savings-curve.csv"
    subprocess.run([str(tool), "--quiet", "--experiment", "savings-fit.toml", "--runs", "200",
                    "--seed", "1", "--summary", summary.name], cwd=out, check=True,
                   capture_output=True)
    curve = [r for r in csv.DictReader(open(summary)) if 30 <= int(r["block"]) <= 55]
    summary.unlink()
    (out / "savings-curve.manifest.toml").unlink()
    blocks = [int(r["block"]) for r in curve]
    line = [a * float(r["mean"]) + b for r in curve]
    low = [a * float(r["ci95_low"]) + b for r in curve]
    high = [a * float(r["ci95_high"]) + b for r in curve]
    figure, axes = plt.subplots(figsize=(7, 4.2), dpi=100)
    axes.fill_between(blocks, low, high, color="#9ecae1", label="model, 95% interval of the mean")
    axes.plot(blocks, line, color="#08519c", label="model: a·score + b")
    axes.plot([int(r["block"]) for r in rows], observed, "o", color="#d95f02",
              label="observed savings (%)")
    for (hours, percent), r in zip(SAVINGS, rows):
        label = f"{hours * 60:.0f} min" if hours < 1 else (f"{hours:g} h" if hours < 24 else f"{hours / 24:g} d")
        axes.annotate(label, (int(r["block"]), percent), textcoords="offset points", xytext=(4, 6),
                      fontsize=8)
    axes.set_xlabel("block (two blocks per doubling of the delay after block 30)")
    axes.set_ylabel("savings (%)")
    axes.set_title("Savings over time and the fitted network")
    axes.legend(fontsize=8)
    figure.tight_layout()
    figure.savefig(out / "savings-fit.png")


if __name__ == "__main__":
    main()
