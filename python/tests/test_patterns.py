"""Experiments of several patterns: every pattern's scores, equal to the bit to
kelvane-batch's runs file and summary."""

import csv
from pathlib import Path

import numpy as np

import kelvane
from conftest import assert_same_bits

EXPERIMENT = Path(__file__).resolve().parents[2] / "experiments" / "ab-ac-focused.toml"


def test_every_pattern_scores_as_the_batch_tool_writes(run_batch_tool, tmp_path):
    experiment = kelvane.Experiment.load(str(EXPERIMENT))
    result = kelvane.batch(4, 3, experiment, threads=2)
    names = [f"AB{i}" for i in range(1, 7)] + [f"AC{i}" for i in range(1, 7)]
    assert result.patterns == names
    assert result.pattern_scores.shape == (3, 21, 12)
    assert_same_bits(result.scores, result.pattern_scores[:, :, 0])

    one = kelvane.run(5, experiment)
    assert one.patterns == names
    assert_same_bits(one.pattern_scores, result.pattern_scores[1])

    finished = run_batch_tool("--experiment", EXPERIMENT, "--seed", 4, "--runs", 3,
                              "--out", tmp_path / "runs.csv", "--summary", tmp_path / "summary.csv")
    assert finished.returncode == 0, finished.stderr
    with open(tmp_path / "runs.csv", newline="") as rows:
        written = np.full((3, 21, 12), np.nan)
        for row in csv.DictReader(rows):
            if row["status"] == "ok":
                written[int(row["run"]) - 1, int(row["block"]), names.index(row["pattern"])] = float(
                    row["score"])
    # A block a fault struck in is NaN for every pattern in the arrays.
    for k, fault in enumerate(result.faults):
        if fault is not None:
            written[k, fault.block:] = np.nan
    assert_same_bits(result.pattern_scores, written)

    with open(tmp_path / "summary.csv", newline="") as rows:
        summary = list(csv.DictReader(rows))
    assert list(result.summary["pattern"]) == [row["pattern"] for row in summary]
    assert list(result.summary["shown"]) == [row["shown"] == "1" for row in summary]
    assert_same_bits(result.summary["mean"], [float(row["mean"]) for row in summary])
