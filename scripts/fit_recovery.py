#!/usr/bin/env python3
"""Recovery of known values by `kelvane-batch fit`: data made by Kelvane itself
with learning.rate 0.06 and settling.rate 0.25 (1,000 runs from several seeds),
fitted on other networks (runs from seed 1), both values free. Prints a
Markdown table of the fitted values and their errors.

    python3 scripts/fit_recovery.py BUILD_DIR [FIT_RUNS] [EVALUATIONS] [--set KEY=VALUE ...]
    python3 scripts/fit_recovery.py BUILD_DIR [FIT_RUNS] --profile [--set KEY=VALUE ...]

--set changes the design, for the data and the fit alike (for example
settling.cycles=5). --profile prints instead the objective along settling.rate
with learning.rate held at its true value, for the first data seed: the sum of
squared differences between the data and the model's means over FIT_RUNS runs
from seed 1, which is the fit's objective with the link none. Every run uses
one thread.
"""

import csv
import subprocess
import sys
import tempfile
import time
from pathlib import Path

TRUTH = {"learning.rate": 0.06, "settling.rate": 0.25}
DATA_SEEDS = [10000, 20000, 30000, 40000]
PROFILE_RATES = [0.05, 0.1, 0.15, 0.2, 0.22, 0.25, 0.28, 0.3, 0.35, 0.4]


def summary_means(tool, sets, runs, seed, path):
    """The mean of every block from block 1 on of a batch's summary."""
    subprocess.run([tool, "--quiet", "--threads", "1", "--runs", str(runs), "--seed", str(seed),
                    *sets, "--summary", str(path)], check=True, capture_output=True)
    with open(path) as source:
        return {int(row["block"]): row["mean"] for row in csv.DictReader(source)
                if int(row["block"]) >= 1}


def as_sets(values):
    return [a for key, value in values.items() for a in ("--set", f"{key}={value}")]


def profile(tool, design, fit_runs, folder):
    truth = summary_means(tool, design + as_sets(TRUTH), 1000, DATA_SEEDS[0],
                          Path(folder) / "truth.csv")
    print("| settling.rate | objective |")
    print("|---|---|")
    for rate in PROFILE_RATES:
        values = dict(TRUTH, **{"settling.rate": rate})
        model = summary_means(tool, design + as_sets(values), fit_runs, 1,
                              Path(folder) / f"model-{rate}.csv")
        # A block without a mean (every run faulted before it) has no fit.
        if any(model.get(block, "") == "" for block in truth):
            print(f"| {rate} | runs fault |", flush=True)
            continue
        objective = 0.0
        for block in sorted(truth):
            residual = float(truth[block]) - float(model[block])
            objective += residual * residual
        print(f"| {rate} | {objective:.4f} |", flush=True)


def recovery(tool, design, fit_runs, evaluations, folder):
    print("| data seed | learning.rate | error | settling.rate | error | objective | seconds |")
    print("|---|---|---|---|---|---|---|")
    errors = {key: [] for key in TRUTH}
    for seed in DATA_SEEDS:
        truth = summary_means(tool, design + as_sets(TRUTH), 1000, seed,
                              Path(folder) / f"truth-{seed}.csv")
        data = Path(folder) / f"data-{seed}.csv"
        with open(data, "w") as out:
            out.write("block,mean\n")
            for block in sorted(truth):
                out.write(f"{block},{truth[block]}\n")
        start = time.monotonic()
        finished = subprocess.run(
            [tool, "fit", "--quiet", "--threads", "1", "--data", str(data), *design,
             "--runs", fit_runs, "--seed", "1", "--free", "learning.rate=0.01:0.2",
             "--free", "settling.rate=0.05:0.6", "--max-evaluations", evaluations],
            check=True, capture_output=True, text=True)
        seconds = time.monotonic() - start
        fitted = dict(line.split(" = ", 1) for line in finished.stdout.splitlines() if " = " in line)
        row = [str(seed)]
        for key, truth_value in TRUTH.items():
            value = float(fitted[key])
            errors[key].append(abs(value - truth_value))
            row += [f"{value:.4f}", f"{value - truth_value:+.4f}"]
        row += [f"{float(fitted['objective']):.4g}", f"{seconds:.0f}"]
        print("| " + " | ".join(row) + " |", flush=True)
    print()
    for key, values in errors.items():
        print(f"largest error of {key}: {max(values):.4f}")


def main() -> None:
    arguments = sys.argv[1:]
    design = []
    while "--set" in arguments:
        at = arguments.index("--set")
        design += ["--set", arguments[at + 1]]
        del arguments[at:at + 2]
    show_profile = "--profile" in arguments
    if show_profile:
        arguments.remove("--profile")
    tool = str(Path(arguments[0]).resolve() / "batch" / "kelvane-batch")
    fit_runs = arguments[1] if len(arguments) > 1 else "200"
    evaluations = arguments[2] if len(arguments) > 2 else "40"
    with tempfile.TemporaryDirectory() as folder:
        if show_profile:
            profile(tool, design, int(fit_runs), folder)
        else:
            recovery(tool, design, fit_runs, evaluations, folder)


if __name__ == "__main__":
    main()
