"""What kelvane.run records, and faults as data rather than exceptions."""

import numpy as np
import pytest

import kelvane
from conftest import assert_same_bits


def fisher_z_of_completion(target, weights, blanked=5):
    """The accessibility test in numpy: the Fisher z of the correlation between
    the blanked units' target values and their completion from the others."""
    probe = np.where(np.arange(target.size) < blanked, 0.0, target)
    completed = weights[:blanked] @ probe
    r = np.corrcoef(target[:blanked], completed)[0, 1]
    return np.arctanh(r)


def test_network_before_and_after_each_block_is_recorded():
    result = kelvane.run(1, record=("activations", "weights"))
    assert result.activations.shape == (58, 40)
    assert result.weights.shape == (58, 40, 40)
    assert np.isfinite(result.activations).all() and np.isfinite(result.weights).all()
    # Learning changes the network in every block, and never the diagonal.
    assert (np.diff(result.weights, axis=0) != 0).any(axis=(1, 2)).all()
    assert (np.diagonal(result.weights, axis1=1, axis2=2) == 0).all()
    # The accepted network has not settled yet.
    assert (result.activations[0] == 0).all()


def test_rows_line_up_with_the_scores():
    # Row b is the network score b was measured on: row 0 the one the
    # preparation accepted, row b the one after block b.
    result = kelvane.run(1, record="weights")
    assert result.target.shape == (40,)
    assert ((-1 <= result.target) & (result.target <= 1)).all()
    for b in (0, 1, 30, 57):
        assert fisher_z_of_completion(result.target, result.weights[b]) == pytest.approx(
            result.scores[b], abs=1e-9
        )
    assert result.scores[0] < 0.05


def test_a_given_target_is_the_runs_target():
    pattern = np.linspace(-1.0, 1.0, 40)
    result = kelvane.run(2, kelvane.Experiment(target_pattern=pattern))
    assert_same_bits(result.target, pattern)


def test_the_row_of_block_b_is_the_network_after_block_b():
    # A run of 30 blocks ends with block 30; its last row must be row 30 of the full run.
    short = kelvane.Experiment(schedule_blocks=30, schedule_target_blocks="26-30")
    full = kelvane.run(1, record="weights")
    cut = kelvane.run(1, short, record=["weights", "activations"])
    assert cut.weights.shape == (31, 40, 40)
    assert_same_bits(cut.weights, full.weights[:31])
    assert_same_bits(cut.target, full.target)
    assert_same_bits(cut.scores, full.scores[:31])


def test_nothing_is_recorded_unless_asked():
    result = kelvane.run(1)
    assert result.activations is None and result.weights is None


def test_a_floating_point_fault_is_data():
    # Seed 180 overflows in its first block (kelvane-batch reports the same).
    result = kelvane.run(180, record="activations")
    assert result.fault == kelvane.Fault("overflow", 1)
    assert not result.completed
    assert np.isfinite(result.scores[0])
    assert np.isnan(result.scores[1:]).all()
    # The network it started from is there; nothing after the fault is.
    assert np.isfinite(result.target).all() and np.isfinite(result.activations[0]).all()
    assert np.isnan(result.activations[1:]).all()


def test_a_failed_preparation_is_data():
    hopeless = kelvane.Experiment(preparation_threshold=-10.0, preparation_max_attempts=3)
    result = kelvane.run(1, hopeless)
    assert result.fault == ("preparation failed", 0)
    assert result.attempts == 3
    assert np.isnan(result.scores).all()
    assert np.isnan(result.target).all()

    batch = kelvane.batch(1, 2, hopeless)
    assert batch.faults == [("preparation failed", 0)] * 2
    assert not batch.completed.any()
    assert (batch.summary["n"] == 0).all()


def test_batch_marks_the_runs_a_fault_stopped():
    result = kelvane.batch(179, 3)
    assert result.faults == [None, kelvane.Fault("overflow", 1), None]
    np.testing.assert_array_equal(result.completed, [True, False, True])
    assert np.isnan(result.scores[1, 1:]).all()
    # The summary counts each block over the runs that reached it.
    assert result.summary["n"][0] == 3 and result.summary["n"][1] == 2
