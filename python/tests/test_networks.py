"""kelvane.Network: saved and loaded, read by h5py, runs started from one and
runs continued to the bits of the run made in one piece."""

from pathlib import Path

import h5py
import numpy as np
import pytest

import kelvane
from conftest import assert_same_bits

EXPERIMENTS = Path(__file__).resolve().parents[2] / "experiments"


@pytest.fixture(scope="module")
def finished():
    """Run 1 of the default experiment, its network kept as it ended."""
    return kelvane.run(1, keep_network=True)


def test_a_kept_network_is_saved_and_loaded_with_every_field(tmp_path, finished):
    network = finished.network
    path = tmp_path / "run-1.h5"
    network.save(str(path))
    loaded = kelvane.load_network(str(path))
    assert loaded == network
    assert (loaded.block, loaded.seed, loaded.complete) == (57, 1, True)
    assert loaded.pattern_names == ["target"]
    assert_same_bits(loaded.weights, network.weights)
    assert_same_bits(loaded.scores[:, 0], finished.scores)
    state, position = loaded.random_state
    assert state.dtype == np.uint32 and state.shape == (624,) and 0 <= position <= 624
    # Saved again, the same bytes.
    again = tmp_path / "again.h5"
    loaded.save(str(again))
    assert again.read_bytes() == path.read_bytes()


def test_h5py_reads_the_weights_the_run_recorded(tmp_path, finished):
    path = tmp_path / "run-1.h5"
    finished.network.save(str(path))
    recorded = kelvane.run(1, record="weights")
    with h5py.File(path, "r") as f:
        assert_same_bits(f["weights"][:], recorded.weights[57])
        assert_same_bits(f["patterns"][0], recorded.target)
        assert list(f["pattern_names"].asstr()[:]) == ["target"]
        assert f.attrs["block"] == 57 and f.attrs["seed"] == 1
        assert kelvane.Experiment.from_toml(f["experiment"].asstr()[()]) == kelvane.Experiment()


def test_a_run_started_from_a_network_begins_with_its_score(finished):
    started = kelvane.run(2, start=finished.network)
    assert started.attempts == 0
    assert started.completed
    assert_same_bits(started.scores[0], finished.scores[57])


def test_a_resumed_run_ends_with_the_bits_of_the_run_made_in_one_piece(finished):
    # Block 57 saved and resumed: nothing left to run, the same scores.
    resumed = kelvane.resume(finished.network)
    assert_same_bits(resumed.scores, finished.scores)
    # A network started at block 0 of its own run, saved, and resumed.
    experiment = kelvane.Experiment(schedule_blocks=12, schedule_target_blocks="3-4", display_chart_from=1)
    short = kelvane.run(5, experiment, keep_network=True)
    longer = kelvane.Experiment(schedule_blocks=20, schedule_target_blocks="3-4", display_chart_from=1)
    whole = kelvane.run(5, longer)
    continued = kelvane.resume(short.network, longer)
    assert_same_bits(continued.scores, whole.scores)


def test_bad_network_files_are_value_errors(tmp_path):
    text = tmp_path / "text.h5"
    text.write_text("units = 40\n")
    with pytest.raises(ValueError, match="not an HDF5 file"):
        kelvane.load_network(str(text))
    # A missing file is open()'s FileNotFoundError (test_file_paths.py).


def test_recorded_networks_are_the_ones_the_batch_tool_saves(tmp_path, run_batch_tool):
    done = run_batch_tool("--seed", 3, "--runs", 1, "--save-networks", "nets",
                          "--save-blocks", "0, 30, 57", cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    recorded = kelvane.run(3, record=("networks", "weights"))
    assert [network.block for network in recorded.networks] == list(range(58))
    for block in (0, 30, 57):
        network = recorded.networks[block]
        path = tmp_path / f"recorded-{block}.h5"
        network.save(str(path))
        assert path.read_bytes() == (tmp_path / "nets" / f"run-000001-block-{block:03d}.h5").read_bytes()
        assert_same_bits(network.weights, recorded.weights[block])
        assert_same_bits(network.scores[:, 0], recorded.scores[: block + 1])
    # Without "networks", none are made.
    assert kelvane.run(3, record="weights").networks is None


@pytest.mark.parametrize("block", [0, 1, 26, 30, 56])
def test_a_recorded_network_resumes_to_the_bits_of_its_run(block):
    recorded = kelvane.run(5, record="networks")
    resumed = kelvane.resume(recorded.networks[block], keep_network=True)
    assert_same_bits(resumed.scores, recorded.scores)
    assert resumed.network == recorded.networks[-1]


def test_networks_of_several_patterns_keep_them_all_and_resume_to_the_bits_of_their_run(tmp_path):
    experiment = kelvane.Experiment.load(str(EXPERIMENTS / "ab-ac-interleaved.toml"))
    recorded = kelvane.run(1, experiment, record="networks")
    middle = recorded.networks[13]
    assert middle.pattern_names == [f"AB{k}" for k in range(1, 7)] + [f"AC{k}" for k in range(1, 7)]
    assert middle.patterns.shape == (12, 40)
    assert_same_bits(middle.scores, recorded.pattern_scores[:14])
    middle.save(str(tmp_path / "middle.h5"))
    loaded = kelvane.load_network(str(tmp_path / "middle.h5"))
    assert loaded == middle
    resumed = kelvane.resume(loaded, keep_network=True)
    assert_same_bits(resumed.scores, recorded.scores)
    # The network at the end holds every pattern's scores of every block.
    assert resumed.network == recorded.networks[-1]


@pytest.mark.parametrize("block", [0, 10, 13, 20])
def test_a_resumed_run_of_several_patterns_gives_every_patterns_scores_of_the_run_in_one_piece(block):
    experiment = kelvane.Experiment.load(str(EXPERIMENTS / "ab-ac-interleaved.toml"))
    whole = kelvane.run(1, experiment, record="networks")
    for resumed in (kelvane.resume(whole.networks[block]),
                    kelvane.resume(whole.networks[block], keep_network=True)):
        assert resumed.patterns == whole.patterns
        assert resumed.pattern_scores.shape == whole.pattern_scores.shape == (21, 12)
        assert_same_bits(resumed.pattern_scores, whole.pattern_scores)
        assert_same_bits(resumed.scores, whole.scores)
    # A run kept whole gives them too.
    kept = kelvane.run(1, experiment, keep_network=True)
    assert kept.patterns == whole.patterns
    assert_same_bits(kept.pattern_scores, whole.pattern_scores)


def test_a_run_of_several_patterns_started_from_a_network_begins_with_all_its_latest_scores():
    experiment = kelvane.Experiment.load(str(EXPERIMENTS / "ab-ac-interleaved.toml"))
    network = kelvane.run(1, experiment, record="networks").networks[20]
    started = kelvane.run(2, experiment, start=network)
    assert started.completed and started.patterns == network.pattern_names
    assert started.pattern_scores.shape == (21, 12)
    assert_same_bits(started.pattern_scores[0], network.scores[-1])
    assert_same_bits(started.scores, started.pattern_scores[:, 0])
