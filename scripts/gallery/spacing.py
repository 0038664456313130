#!/usr/bin/env python3
"""Spacing and retention: the score after a retention interval, over a grid of
gaps between two study sessions and retention intervals, as a heat map with
the best gap per interval marked; beside it, what the first session adds over
studying once at the second session's time.

    /usr/bin/python3 scripts/gallery/spacing.py [RUNS]

Writes docs/gallery/spacing.{png,svg}, the summaries and manifests of its two
batches in docs/gallery/, and prints every number docs/gallery.md quotes.
"""

import sys

import matplotlib.patches as patches
import numpy as np

import gallery_common as g

SEED = 1
GAPS = [1, 2, 4, 8, 16, 32]          # blocks between the sessions (phase 2)
INTERVALS = [1, 4, 8, 16, 32]        # blocks from the second session to the test (phase 4)


def final_scores(path, runs):
    """score[interval, gap, run]: the score after the condition's last block,
    NaN for a run stopped before it."""
    score = np.full((len(INTERVALS), len(GAPS), runs), np.nan)
    for r in g.read_csv(path):
        gap, interval = int(r["phase.2.blocks"]), int(r["phase.4.blocks"])
        if r["status"] == "ok" and int(r["block"]) == 2 + gap + interval:
            score[INTERVALS.index(interval), GAPS.index(gap), int(r["run"]) - 1] = float(r["score"])
    return score


def best_gaps(score):
    return np.argmax(np.nanmean(score, axis=2), axis=1)


def main(argv):
    runs = int(argv[1]) if len(argv) > 1 else 300
    sweep = ["--sweep", "phase.2.blocks=" + ",".join(map(str, GAPS)),
             "--sweep", "phase.4.blocks=" + ",".join(map(str, INTERVALS))]
    scores = {}
    for name in ("spacing", "spacing-second-session-only"):
        data = g.FIGURES / name
        seconds = g.run_batch(["--experiment", g.relative(g.EXPERIMENTS / f"{name}.toml"), "--runs", runs,
                               "--seed", SEED] + sweep + ["--out", g.relative(f"{data}.runs.csv"),
                                                          "--summary", g.relative(f"{data}.summary.csv")])
        scores[name] = final_scores(f"{data}.runs.csv", runs)
        g.say(f"{name}: {len(GAPS) * len(INTERVALS)} conditions x {runs} runs, {seconds:.1f} s on one thread;"
              f" {int(np.sum(np.isnan(scores[name])))} condition-runs stopped by a fault")
    two = scores["spacing"]
    # Run k of every condition (and of both files) starts from the same network,
    # so the difference is taken run by run.
    added = two - scores["spacing-second-session-only"]
    rng = np.random.default_rng(SEED)
    # The best gap's bootstrap: resample the runs (the same runs in every
    # condition) and take each interval's best gap again.
    picks, added_picks = [], []
    for _ in range(g.BOOTSTRAP_SAMPLES):
        sample = rng.integers(0, runs, runs)
        picks.append(best_gaps(two[:, :, sample]))
        added_picks.append(best_gaps(added[:, :, sample]))
    picks, added_picks = np.array(picks), np.array(added_picks)
    mean_two = np.nanmean(two, axis=2)
    mean_added = np.nanmean(added, axis=2)
    best = best_gaps(two)
    for i, interval in enumerate(INTERVALS):
        n = np.sum(~np.isnan(two[i]), axis=1)
        half = 1.96 * np.nanstd(two[i], axis=1, ddof=1) / np.sqrt(n)
        low, high = np.percentile([GAPS[k] for k in picks[:, i]], [2.5, 97.5])
        added_half = 1.96 * np.nanstd(added[i], axis=1, ddof=1) / np.sqrt(np.sum(~np.isnan(added[i]), axis=1))
        g.say(f"interval {interval}: best gap {GAPS[best[i]]} (bootstrap 95% {low:g} to {high:g});"
              " score by gap " + ", ".join(f"{GAPS[k]}: {mean_two[i, k]:.2f}+/-{half[k]:.2f}" for k in range(len(GAPS))))
        added_low, added_high = np.percentile([GAPS[k] for k in added_picks[:, i]], [2.5, 97.5])
        g.say(f"interval {interval}: the first session adds most at gap {GAPS[int(np.argmax(mean_added[i]))]}"
              f" (bootstrap 95% {added_low:g} to {added_high:g}); by gap " +
              ", ".join(f"{GAPS[k]}: {mean_added[i, k]:.2f}+/-{added_half[k]:.2f}" for k in range(len(GAPS))))

    fig, (left, right) = g.new_figure(12, 5, columns=2)
    for ax, values, title, cmap in (
            (left, mean_two, "Score at the test, two sessions", "viridis"),
            (right, mean_added, "What the first session adds (two sessions less one)", "magma")):
        image = ax.imshow(values, origin="lower", cmap=cmap, aspect="auto")
        fig.colorbar(image, ax=ax, label="mean accessibility (Fisher z)")
        for i in range(len(INTERVALS)):
            for k in range(len(GAPS)):
                ax.text(k, i, f"{values[i, k]:.2f}", ha="center", va="center", fontsize=7,
                        color="white" if values[i, k] < np.nanmean(values) else "black")
            k = int(np.argmax(values[i]))
            # The row's best gap, framed.
            ax.add_patch(patches.Rectangle((k - 0.5, i - 0.5), 1, 1, fill=False, edgecolor="#ff4040",
                                           linewidth=2))
        ax.plot([int(np.argmax(values[i])) for i in range(len(INTERVALS))], range(len(INTERVALS)),
                color="#ff4040", linewidth=1.2, linestyle="--")
        ax.set_xticks(range(len(GAPS)), [str(x) for x in GAPS])
        ax.set_yticks(range(len(INTERVALS)), [str(x) for x in INTERVALS])
        ax.set_xlabel("gap between the sessions (blocks)")
        ax.set_ylabel("retention interval (blocks)")
        ax.set_title(title + f" ({runs} runs)", fontsize=10)
    g.save_figure(fig, "spacing")


if __name__ == "__main__":
    main(sys.argv)
