"""What the tests of the kelvane module share: the batch tool to compare with,
and a comparison of floats by their bits."""

import os
import subprocess
from pathlib import Path

import numpy as np
import pytest

import kelvane


# A small experiment's values, so that a fit of it takes a fraction of a second.
SMALL_FIT_VALUES = dict(
    network_units=16,
    test_blanked_units=3,
    schedule_blocks=12,
    schedule_presentations=10,
    schedule_target_presentations=5,
    schedule_target_blocks="2-4",
    display_chart_from=1,
)


def batch_tool() -> Path:
    """kelvane-batch of the same build: $KELVANE_BATCH, else beside the module."""
    if "KELVANE_BATCH" in os.environ:
        return Path(os.environ["KELVANE_BATCH"])
    return Path(kelvane.__file__).resolve().parents[2] / "batch" / "kelvane-batch"


@pytest.fixture(scope="session")
def run_batch_tool():
    """Runs kelvane-batch with the given arguments; returns the finished process."""
    tool = batch_tool()
    if not tool.exists():
        pytest.skip(f"no kelvane-batch at {tool} (set KELVANE_BATCH)")

    def run(*arguments, cwd=None):
        return subprocess.run(
            [str(tool), "--quiet", *map(str, arguments)],
            capture_output=True,
            text=True,
            cwd=cwd,
            check=False,
        )

    return run


def assert_same_bits(actual, expected):
    """Equal to the last bit, NaN where NaN."""
    actual = np.asarray(actual, dtype=np.float64)
    expected = np.asarray(expected, dtype=np.float64)
    assert actual.shape == expected.shape
    # Every NaN the engine writes is the same quiet NaN, so bits compare too.
    np.testing.assert_array_equal(actual.view(np.uint64), expected.view(np.uint64))
