#!/usr/bin/env python3
"""Forgetting by age: accessibility of each pattern after the last block as a
function of how many patterns were learnt after it, at three learning rates.

    /usr/bin/python3 scripts/gallery/forgetting_by_age.py [RUNS]

Writes docs/gallery/forgetting-by-age.{png,svg}, the summary and the manifest of
its batch in docs/gallery/, and prints every number docs/gallery.md quotes.
"""

import sys

import numpy as np

import gallery_common as g

RATES = ["0.02", "0.045", "0.09"]
BLOCKS = 20
SEED = 1
HALF_LIVES = np.geomspace(0.25, 400.0, 2000)


def fit_half_life(ages, gains):
    """Least squares of gain = c * 2^(-age / h) over a fine grid of h (c in
    closed form for each): a plain exponential that fades to the score the
    pattern had before it was learnt."""
    basis = 2.0 ** (-ages[None, :] / HALF_LIVES[:, None])
    c = (basis @ gains) / np.sum(basis * basis, axis=1)
    errors = np.sum((gains[None, :] - c[:, None] * basis) ** 2, axis=1)
    best = int(np.argmin(errors))
    return float(HALF_LIVES[best]), float(c[best])


def main(argv):
    runs = int(argv[1]) if len(argv) > 1 else 1000
    experiment = g.EXPERIMENTS / "forgetting-by-age.toml"
    data = g.FIGURES / "forgetting-by-age"
    seconds = g.run_batch(["--experiment", g.relative(experiment), "--runs", runs, "--seed", SEED,
                           "--sweep", "learning.rate=" + ",".join(RATES),
                           "--out", g.relative(f"{data}.runs.csv"),
                           "--summary", g.relative(f"{data}.summary.csv")])
    g.say(f"batch: {len(RATES)} rates x {runs} runs, {seconds:.1f} s on one thread")

    # gain[rate][run, pattern]: the score after block 20 less the score before
    # any learning (block 0). The preparation picked the first pattern to be
    # hard to reach, so its raw score starts low; the gain corrects for that.
    rows = g.read_csv(f"{data}.runs.csv")
    scores = {}
    for r in rows:
        if r["status"] == "ok":
            scores[(r["learning.rate"], int(r["run"]), int(r["block"]), r["pattern"])] = float(r["score"])
    patterns = [f"P{k:02d}" for k in range(1, BLOCKS + 1)]
    ages = np.array([BLOCKS - k for k in range(1, BLOCKS + 1)], dtype=float)
    rng = np.random.default_rng(SEED)
    fig, (left, right) = g.new_figure(12, 5, columns=2)
    for i, rate in enumerate(RATES):
        complete = [run for run in range(1, runs + 1)
                    if all((rate, run, BLOCKS, p) in scores for p in patterns)]
        gains = np.array([[scores[(rate, run, BLOCKS, p)] - scores[(rate, run, 0, p)] for p in patterns]
                          for run in complete])
        mean = gains.mean(axis=0)
        sem = gains.std(axis=0, ddof=1) / np.sqrt(len(complete))
        # The first pattern's gain is left out of the fit: it was picked for a low
        # starting score, so part of its gain is that score drifting back (regression
        # to the mean), not retention. It is drawn hollow.
        h, c = fit_half_life(ages[1:], mean[1:])
        low, high = g.bootstrap(rng, gains, lambda s: fit_half_life(ages[1:], s.mean(axis=0)[1:])[0])
        g.say(f"rate {rate}: {len(complete)} of {runs} runs complete; gain at age 0 {mean[-1]:.2f}"
              f" (+/- {1.96 * sem[-1]:.2f}), at age 18 {mean[1]:.2f} (+/- {1.96 * sem[1]:.2f});"
              f" half-life {h:.1f} patterns [{low:.1f}, {high:.1f}], c {c:.2f}")
        colour = g.COLOURS[i]
        left.errorbar(ages[1:], mean[1:], yerr=1.96 * sem[1:], fmt="o", ms=3.5, color=colour,
                      capsize=2, label=f"rate {rate}: half-life {h:.1f} [{low:.1f}, {high:.1f}]")
        left.errorbar(ages[:1], mean[:1], yerr=1.96 * sem[:1], fmt="o", ms=4, color=colour, mfc="white",
                      capsize=2)
        fine = np.linspace(0, BLOCKS - 1, 200)
        left.plot(fine, c * 2.0 ** (-fine / h), color=colour, linewidth=1.2)

        # The newest pattern's gain after each block: a memory that filled up
        # would learn each new pattern less well than the one before.
        fresh = np.array([[scores[(rate, run, b, f"P{b:02d}")] - scores[(rate, run, 0, f"P{b:02d}")]
                           for b in range(1, BLOCKS + 1)] for run in complete])
        fresh_mean = fresh.mean(axis=0)
        fresh_half = 1.96 * fresh.std(axis=0, ddof=1) / np.sqrt(len(complete))
        blocks = np.arange(1, BLOCKS + 1)
        right.plot(blocks, fresh_mean, color=colour, label=f"rate {rate}")
        right.fill_between(blocks, fresh_mean - fresh_half, fresh_mean + fresh_half, color=colour,
                           alpha=0.15, linewidth=0)
        g.say(f"rate {rate}: newest pattern's gain after block 1 {fresh_mean[0]:.2f} (+/- {fresh_half[0]:.2f}),"
              f" after block 20 {fresh_mean[-1]:.2f} (+/- {fresh_half[-1]:.2f})")
    left.axhline(0.0, color="#bbbbbb", linewidth=0.8)
    left.set_xlabel("age: patterns learnt after it (hollow: the prepared pattern, not fitted)")
    left.set_ylabel("gain in accessibility after block 20 (Fisher z)")
    left.set_title("Retention by age, fitted c·2^(-age/h) (95% intervals)")
    left.legend(fontsize=8)
    right.axhline(0.0, color="#bbbbbb", linewidth=0.8)
    right.set_xlabel("block (the pattern learnt in it)")
    right.set_ylabel("gain of the newest pattern (Fisher z)")
    right.set_title("Each new pattern, just after it is learnt")
    right.set_xticks(range(0, BLOCKS + 1, 5))
    right.legend(fontsize=8)
    g.save_figure(fig, "forgetting-by-age")


if __name__ == "__main__":
    main(sys.argv)
