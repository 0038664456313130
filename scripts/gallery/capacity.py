#!/usr/bin/env python3
"""Capacity: the share of P random patterns a network of N units retrieves,
against P/N, under the delta rule and the Hebbian rule, tested after settling.

    /usr/bin/python3 scripts/gallery/capacity.py [--write-only]

Writes one experiment file per N and P into experiments/gallery/capacity/ (the
delta rule; the Hebbian batches set three keys on the same file), runs each,
and draws docs/gallery/capacity.{png,svg}; the summaries and manifests go into
docs/gallery/capacity/. Prints every number docs/gallery.md quotes.
"""

import math
import sys

import numpy as np

import gallery_common as g

SEED = 1
LOADS = [0.05, 0.1, 0.15, 0.2, 0.3, 0.5]          # P / N
# Runs per point: a network of 200 units costs about 25 times one of 40 per
# presentation, and needs five times the patterns, so it gets fewer runs and loads.
SIZES = {40: (100, LOADS), 100: (40, LOADS), 200: (10, [0.05, 0.15, 0.3])}
# Retrieved: the blanked half and the network's settled completion of it
# correlate at 0.5 or more (Fisher z = atanh(0.5)).
THRESHOLD = math.atanh(0.5)
FOLDER = g.EXPERIMENTS / "capacity"
DATA = g.FIGURES / "capacity"


def presentations_per_pattern(p):
    # Enough presentations for the weights to reach their steady state under
    # the Hebbian rule's decay of 0.01 a step (a time constant of 100 steps): at
    # least 400 in all, and 50 of every pattern.
    return max(50, math.ceil(400 / p))


def rules(n, p):
    """Each rule's keys: the rates are scaled by 1 / N so that one step moves a
    unit's internal input as far at every size (at 40 units: the delta rule's
    default 0.045 and the Hebbian 0.002 of capacity-hebbian.toml)."""
    return {
        "delta": [],
        # Two second looks at the delta rule: three times its rate, and four
        # times the presentations.
        "delta-fast": ["--set", f"learning.rate={3 * 1.8 / n:.6g}"],
        "delta-long": ["--set", f"phase.1.times={4 * presentations_per_pattern(p)}",
                       "--set", f"phase.1.presentations={4 * presentations_per_pattern(p) * p}"],
        "hebbian": ["--set", "learning.rule=hebbian", "--set", f"learning.rate={0.08 / n:.6g}",
                    "--set", "learning.weight_decay=0.01"],
    }


def experiment_text(n, p):
    times = presentations_per_pattern(p)
    names = [f"P{k:03d}" for k in range(1, p + 1)]
    lines = [
        f"# Capacity at {n} units, {p} patterns (P/N = {p / n:g}): random patterns, each",
        f"# shown {times} times in one block in random order, no random inputs; then each",
        f"# pattern's test blanks units 1-{n // 2} and judges the network's settled",
        "# activations. How many of the patterns can the network still complete?",
        "# scripts/gallery/capacity.py runs it with the delta rule (as written) and",
        "# with the Hebbian rule (--set learning.rule=hebbian, learning.rate 0.08 / N,",
        "# learning.weight_decay 0.01).",
        f'name = "Capacity, {n} units, {p} patterns"',
        "",
        "[network]",
        f"units = {n}",
        f"deviate_sd = {0.5 * math.sqrt(40 / n):.6g}  # 0.5 * sqrt(40 / N): a net input spreads as at 40 units",
        "",
        "[settling]",
        "cycles = 50",
        "rate = 0.3",
        "",
        "[learning]",
        f"rate = {1.8 / n:.6g}  # 1.8 / N",
        "",
        "[test]",
        'measure = "settled"',
        "",
        "[preparation]",
        "threshold = 0.05",
        "max_attempts = 10000",
        "",
        "[schedule]",
        f"presentations = {p * times}",
        "",
    ]
    for name in names:
        lines += ["[[pattern]]", f'name = "{name}"', f'blanked = "1-{n // 2}"', ""]
    lines += ["[[phase]]", 'name = "Study"', "blocks = 1",
              "show = [" + ", ".join(f'"{x}"' for x in names) + "]", f"times = {times}"]
    return "\n".join(lines) + "\n"


def points():
    for n, (runs, loads) in SIZES.items():
        for load in loads:
            yield n, round(load * n), runs


def retrieved_shares(path):
    """Per completed run, the share of its patterns scored at THRESHOLD or above
    after the block."""
    runs = {}
    for r in g.read_csv(path):
        if r["block"] == "1":
            ok = r["status"] == "ok"
            runs.setdefault(r["run"], []).append(ok and float(r["score"]) >= THRESHOLD if ok else None)
    return np.array([np.mean(v) for v in runs.values() if None not in v])


def main(argv):
    FOLDER.mkdir(exist_ok=True)
    DATA.mkdir(exist_ok=True)
    for n, p, _ in points():
        (FOLDER / f"capacity-{n:03d}-{p:03d}.toml").write_text(experiment_text(n, p))
    if "--write-only" in argv:
        return
    rng = np.random.default_rng(SEED)
    fig, axes = g.new_figure(12, 5, columns=2)
    series = [(0, "delta", n, "-") for n in SIZES] + [(0, "delta-fast", 40, "--"), (0, "delta-long", 40, ":")] + \
        [(1, "hebbian", n, "-") for n in SIZES]
    for column, rule, n, style in series:
        ax = axes[column]
        k = list(SIZES).index(n)
        xs, means, lows, highs = [], [], [], []
        for m, p, runs in points():
            if m != n:
                continue
            stem = DATA / f"{rule}-{n:03d}-{p:03d}"
            seconds = g.run_batch(["--experiment", g.relative(FOLDER / f"capacity-{n:03d}-{p:03d}.toml"),
                                   "--runs", runs, "--seed", SEED] + rules(n, p)[rule] +
                                  ["--out", g.relative(f"{stem}.runs.csv"),
                                   "--summary", g.relative(f"{stem}.summary.csv")])
            shares = retrieved_shares(f"{stem}.runs.csv")
            low, high = g.bootstrap(rng, shares, np.mean)
            g.say(f"{rule} N={n} P={p} (P/N {p / n:g}): retrieved {shares.mean():.2f} [{low:.2f}, {high:.2f}]"
                  f" over {len(shares)} of {runs} runs; {seconds:.1f} s")
            xs.append(p / n)
            means.append(shares.mean())
            lows.append(shares.mean() - low)
            highs.append(high - shares.mean())
        variant = {"delta-fast": ", rate x3", "delta-long": ", 4x presentations"}.get(rule, "")
        ax.errorbar(xs, means, yerr=[lows, highs], color=g.COLOURS[k], marker="o", ms=4, capsize=2,
                    linestyle=style, label=f"N = {n}{variant} ({SIZES[n][0]} runs a point)",
                    mfc="white" if rule == "delta-long" else None)
    for column, rule in enumerate(["delta", "hebbian"]):
        ax = axes[column]
        ax.axvline(0.138, color="#888888", linewidth=0.8, linestyle=":")
        ax.text(0.142, 0.45, "0.138 N", color="#666666", fontsize=8)
        ax.set_ylim(-0.02, 1.02)
        ax.set_xlabel("patterns per unit, P / N")
        ax.set_ylabel("share of patterns retrieved (r >= 0.5)")
        ax.set_title(f"{rule.capitalize()} rule, settled test (95% intervals)")
        ax.legend(fontsize=8)
    g.save_figure(fig, "capacity")


if __name__ == "__main__":
    main(sys.argv)
