"""The module computes what the window and kelvane-batch compute, to the bit."""

import csv
from pathlib import Path

import numpy as np
import pytest

import kelvane
from conftest import assert_same_bits


def test_seed_one_gives_the_golden_values():
    # The values of tests/run/golden_run_test.cpp: an independent implementation's.
    result = kelvane.run(1)
    assert result.attempts == 2
    assert result.fault is None
    assert result.scores.dtype == np.float64
    assert result.scores.shape == (58,)
    assert_same_bits(
        result.scores[[0, 1, 2, 56, 57]],
        [
            -0.17168779829760403,
            -0.21470054120492268,
            -0.00065103937684368881,
            1.0324789660997797,
            0.94928070347174554,
        ],
    )


def read_runs_csv(path: Path, runs: int, blocks: int):
    """The --out file as the arrays of a BatchResult."""
    scores = np.full((runs, blocks + 1), np.nan)
    seeds = np.zeros(runs, dtype=np.uint32)
    attempts = np.zeros(runs, dtype=np.int64)
    faults = [None] * runs
    with path.open(newline="") as rows:
        for row in csv.DictReader(rows):
            k = int(row["run"]) - 1
            seeds[k] = int(row["seed"])
            attempts[k] = int(row["attempts"] or 0)
            if row["status"] == "ok":
                scores[k, int(row["block"])] = float(row["score"])
            else:
                faults[k] = (row["status"], int(row["block"]))
    return scores, seeds, attempts, faults


# Seeds 7..26 all complete; 175..184 include seed 180, which overflows in block 1.
@pytest.mark.parametrize("seed, runs", [(7, 20), (175, 10)])
def test_batch_equals_the_batch_tool(run_batch_tool, tmp_path, seed, runs):
    out = tmp_path / "runs.csv"
    summary = tmp_path / "summary.csv"
    finished = run_batch_tool("--seed", seed, "--runs", runs, "--out", out, "--summary", summary)
    assert finished.returncode == 0, finished.stderr

    result = kelvane.batch(seed, runs)

    scores, seeds, attempts, faults = read_runs_csv(out, runs, 57)
    assert_same_bits(result.scores, scores)
    np.testing.assert_array_equal(result.seeds, seeds)
    np.testing.assert_array_equal(result.attempts, attempts)
    assert result.faults == faults
    with summary.open(newline="") as rows:
        table = list(csv.DictReader(rows))
    for column in ("mean", "sd", "sem", "ci95_low", "ci95_high"):
        assert_same_bits(result.summary[column], [float(row[column] or "nan") for row in table])
    np.testing.assert_array_equal(result.summary["n"], [int(row["n"]) for row in table])


def test_batch_is_the_same_for_any_thread_count_and_equals_single_runs():
    one = kelvane.batch(175, 8, threads=1)
    two = kelvane.batch(175, 8, threads=2)
    assert_same_bits(two.scores, one.scores)
    for k, seed in enumerate(one.seeds):
        alone = kelvane.run(int(seed))
        assert_same_bits(alone.scores, one.scores[k])
        assert alone.fault == one.faults[k]
        assert alone.attempts == one.attempts[k]


def test_seeds_wrap_around_at_two_to_the_thirty_second():
    result = kelvane.batch(2**32 - 1, 2)
    np.testing.assert_array_equal(result.seeds, [2**32 - 1, 0])
    assert_same_bits(result.scores[1], kelvane.run(0).scores)
