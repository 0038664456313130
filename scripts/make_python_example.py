#!/usr/bin/env python3
"""Massed versus spaced rehearsal, 1,000 seeded networks each: the worked
analysis of docs/python.md. Writes docs/python-example.png and prints the
figures the text quotes.

    cmake --build build/release --target kelvane_python
    PYTHONPATH=build/release/python python3 scripts/make_python_example.py [OUT.png]

About 20 seconds on two cores.
"""

import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np

import kelvane

SEED = 1
RUNS = 1000
# Both conditions show the target in five blocks, the last of them block 50,
# and again in blocks 56-57: massed puts the five together, spaced six blocks
# apart. Everything else is the default experiment.
MASSED = kelvane.Experiment(name="Massed", schedule_target_blocks="46-50, 56-57")
SPACED = kelvane.Experiment(name="Spaced", schedule_target_blocks="26, 32, 38, 44, 50, 56-57")
RETENTION_BLOCK = 55  # the last block before the target returns
FINAL_BLOCK = 57


def paired_difference(spaced, massed, block):
    """Mean of spaced - massed over the networks that completed both, with its 95% interval."""
    both = spaced.completed & massed.completed
    d = spaced.scores[both, block] - massed.scores[both, block]
    sem = d.std(ddof=1) / np.sqrt(d.size)
    half = kelvane.student_t_975(d.size - 1) * sem
    return d, d.mean(), d.mean() - half, d.mean() + half


def plot_curves(axes, results):
    for result, colour in zip(results, ("tab:red", "tab:blue")):
        s = result.summary
        axes.plot(s["block"], s["mean"], color=colour, label=result.experiment.name)
        axes.fill_between(s["block"], s["ci95_low"], s["ci95_high"], color=colour, alpha=0.25,
                          linewidth=0)
        targets = s["block"][s["target"]]
        axes.plot(targets, np.full(targets.size, -0.95 if colour == "tab:red" else -0.85), "|",
                  color=colour, markersize=8)
    axes.set_xlabel("trial block")
    axes.set_ylabel("accessibility of the target")
    axes.set_title(f"Mean of {RUNS} seeded networks per block, 95% intervals\n"
                   "(ticks: the blocks that show the target)")
    axes.legend(loc="upper left")


def plot_differences(axes, differences):
    axes.hist(differences, bins=40, color="tab:gray")
    axes.axvline(0, color="black", linewidth=0.8)
    axes.axvline(differences.mean(), color="tab:blue", linestyle="--",
                 label=f"mean {differences.mean():+.3f}")
    axes.set_xlabel(f"spaced - massed, block {FINAL_BLOCK}")
    axes.set_ylabel("networks")
    axes.set_title("The same networks in both conditions\n(paired by seed)")
    axes.legend()


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parents[1] / "docs/python-example.png"
    massed = kelvane.batch(SEED, RUNS, MASSED)
    spaced = kelvane.batch(SEED, RUNS, SPACED)
    print(f"runs completed: massed {massed.completed.sum()}, spaced {spaced.completed.sum()}")
    for block in (RETENTION_BLOCK, FINAL_BLOCK):
        d, mean, low, high = paired_difference(spaced, massed, block)
        print(f"block {block}: massed {np.nanmean(massed.scores[:, block]):.3f}, "
              f"spaced {np.nanmean(spaced.scores[:, block]):.3f}, "
              f"paired difference {mean:+.3f} [{low:+.3f}, {high:+.3f}] over {d.size} networks, "
              f"spaced higher in {np.mean(d > 0):.1%}")
    final, *_ = paired_difference(spaced, massed, FINAL_BLOCK)

    figure, (curves, differences) = plt.subplots(1, 2, figsize=(11, 4.2), width_ratios=(3, 2))
    plot_curves(curves, (massed, spaced))
    plot_differences(differences, final)
    figure.tight_layout()
    # No date in the file, so the same results make the same bytes.
    figure.savefig(out, dpi=90, metadata={"Software": None})
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
