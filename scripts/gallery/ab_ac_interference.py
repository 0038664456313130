#!/usr/bin/env python3
"""AB-AC interference: list AB's scores while list AC is learnt, focused against
interleaved, and focused again with one context for both lists.

    /usr/bin/python3 scripts/gallery/ab_ac_interference.py [RUNS]

Writes docs/gallery/ab-ac-interference.{png,svg}, the summaries and manifests of
its batches in docs/gallery/, and prints every number docs/gallery.md quotes.
"""

import sys

import numpy as np

import gallery_common as g

SEED = 1
STUDY_AB = 10   # blocks 1-10 study AB, blocks 11-20 study AC
BLOCKS = 20
# The preparation picked AB1 for a low starting score, so its gain is partly
# that score drifting back; the measures use the other five pairs.
AB = [f"AB{k}" for k in range(2, 7)]
AC = [f"AC{k}" for k in range(2, 7)]
CONDITIONS = [
    ("ab-ac-focused", "focused"),
    ("ab-ac-interleaved", "interleaved (AB shown during AC)"),
    ("ab-ac-focused-shared-context", "focused, one context for both lists"),
]


def gains(path, patterns):
    """gain[run, block]: the mean over patterns of the score after each block less
    the score before learning, for the runs that completed every block."""
    scores = {}
    for r in g.read_csv(path):
        if r["status"] == "ok" and r["pattern"] in patterns:
            scores[(int(r["run"]), int(r["block"]), r["pattern"])] = float(r["score"])
    runs = sorted({run for run, _, _ in scores})
    complete = [run for run in runs if all((run, BLOCKS, p) in scores for p in patterns)]
    return np.array([[np.mean([scores[(run, b, p)] - scores[(run, 0, p)] for p in patterns])
                      for b in range(BLOCKS + 1)] for run in complete])


def retained(sample, block):
    """AB's gain after a block as a share of its gain at the end of AB study."""
    means = sample.mean(axis=0)
    return means[block] / means[STUDY_AB]


def main(argv):
    runs = int(argv[1]) if len(argv) > 1 else 1000
    rng = np.random.default_rng(SEED)
    fig, ax = g.new_figure(10, 5.5)
    blocks = np.arange(BLOCKS + 1)
    for i, (name, label) in enumerate(CONDITIONS):
        data = g.FIGURES / name
        seconds = g.run_batch(["--experiment", g.relative(g.EXPERIMENTS / f"{name}.toml"), "--runs", runs,
                               "--seed", SEED, "--out", g.relative(f"{data}.runs.csv"),
                               "--summary", g.relative(f"{data}.summary.csv")])
        ab = gains(f"{data}.runs.csv", AB)
        ac = gains(f"{data}.runs.csv", AC)
        g.say(f"{name}: {runs} runs, {seconds:.1f} s on one thread; {len(ab)} complete")
        mean = ab.mean(axis=0)
        half = 1.96 * ab.std(axis=0, ddof=1) / np.sqrt(len(ab))
        colour = g.COLOURS[i]
        ax.plot(blocks, mean, color=colour, linewidth=1.8, label=f"AB, {label}")
        ax.fill_between(blocks, mean - half, mean + half, color=colour, alpha=0.15, linewidth=0)
        ax.plot(blocks, ac.mean(axis=0), color=colour, linewidth=1.0, linestyle="--", label=f"AC, {label}")
        g.say(f"{name}: AB gain after AB study {mean[STUDY_AB]:.3f} (+/- {half[STUDY_AB]:.3f});"
              f" AC gain after AC study {ac.mean(axis=0)[BLOCKS]:.3f}")
        for after in (1, 5, 10):
            low, high = g.bootstrap(rng, ab, lambda s, b=STUDY_AB + after: retained(s, b))
            g.say(f"{name}: AB retained after {after} AC blocks {retained(ab, STUDY_AB + after):.2f}"
                  f" [{low:.2f}, {high:.2f}]")
    ax.axvline(STUDY_AB + 0.5, color="#888888", linewidth=0.8)
    ax.axhline(0.0, color="#bbbbbb", linewidth=0.8)
    ax.text(STUDY_AB / 2, ax.get_ylim()[1] * 0.95, "study AB", ha="center", va="top")
    ax.text(STUDY_AB + (BLOCKS - STUDY_AB) / 2, ax.get_ylim()[1] * 0.95, "study AC", ha="center", va="top")
    ax.set_xticks(range(0, BLOCKS + 1, 2))
    ax.set_xlabel("trial block")
    ax.set_ylabel("gain in accessibility over block 0 (Fisher z)")
    ax.set_title(f"AB-AC interference: mean gain of pairs 2-6 ({runs} runs each, 95% intervals for AB)")
    ax.legend(fontsize=8, loc="center left", bbox_to_anchor=(1.01, 0.5))
    g.save_figure(fig, "ab-ac-interference")


if __name__ == "__main__":
    main(sys.argv)
