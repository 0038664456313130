#!/usr/bin/env python3
"""Recovery of known values by `kelvane-batch fit`: data made by Kelvane itself
with learning.rate 0.06 and settling.rate 0.25 (1,000 runs from several seeds),
fitted on other networks (runs from seed 1), two free parameters. Prints a
Markdown table of the fitted values and their errors.

    python3 scripts/fit_recovery.py BUILD_DIR [FIT_RUNS] [EVALUATIONS]
"""

import csv
import subprocess
import sys
import tempfile
import time
from pathlib import Path

TRUTH = {"learning.rate": 0.06, "settling.rate": 0.25}
DATA_SEEDS = [10000, 20000, 30000, 40000]


def main() -> None:
    build = Path(sys.argv[1]).resolve()
    fit_runs = sys.argv[2] if len(sys.argv) > 2 else "200"
    evaluations = sys.argv[3] if len(sys.argv) > 3 else "40"
    tool = str(build / "batch" / "kelvane-batch")
    sets = [a for key, value in TRUTH.items() for a in ("--set", f"{key}={value}")]
    print(f"| data seed | learning.rate | error | settling.rate | error | objective | seconds |")
    print(f"|---|---|---|---|---|---|---|")
    errors = {key: [] for key in TRUTH}
    with tempfile.TemporaryDirectory() as folder:
        for seed in DATA_SEEDS:
            summary = Path(folder) / f"truth-{seed}.csv"
            subprocess.run([tool, "--quiet", "--runs", "1000", "--seed", str(seed), *sets,
                            "--summary", str(summary)], check=True, capture_output=True)
            data = Path(folder) / f"data-{seed}.csv"
            with open(summary) as source, open(data, "w") as out:
                out.write("block,mean\n")
                for row in csv.DictReader(source):
                    if int(row["block"]) >= 1:
                        out.write(f"{row['block']},{row['mean']}\n")
            start = time.monotonic()
            finished = subprocess.run(
                [tool, "fit", "--quiet", "--data", str(data), "--runs", fit_runs, "--seed", "1",
                 "--free", "learning.rate=0.01:0.2", "--free", "settling.rate=0.05:0.6",
                 "--max-evaluations", evaluations],
                check=True, capture_output=True, text=True)
            seconds = time.monotonic() - start
            fitted = dict(line.split(" = ", 1) for line in finished.stdout.splitlines() if " = " in line)
            row = [str(seed)]
            for key, truth in TRUTH.items():
                value = float(fitted[key])
                errors[key].append(abs(value - truth))
                row += [f"{value:.4f}", f"{value - truth:+.4f}"]
            row += [f"{float(fitted['objective']):.4g}", f"{seconds:.0f}"]
            print("| " + " | ".join(row) + " |", flush=True)
    print()
    for key, values in errors.items():
        print(f"largest error of {key}: {max(values):.4f}")


if __name__ == "__main__":
    main()
