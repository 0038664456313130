"""kelvane.replay: one presentation settled again, to the bits of the run."""

from pathlib import Path

import numpy as np
import pytest

import kelvane
from conftest import assert_same_bits

EXPERIMENTS = Path(__file__).resolve().parents[2] / "experiments"


def sized(units, deviate_sd, learning_rate):
    return kelvane.Experiment().with_values(
        {"network.units": units, "network.deviate_sd": deviate_sd, "learning.rate": learning_rate}
    )


@pytest.mark.parametrize(
    "experiment",
    [kelvane.Experiment(), sized(4, 0.5, 0.045), sized(200, 0.1, 0.009)],
    ids=["40 units", "4 units", "200 units"],
)
def test_a_blocks_last_presentation_ends_on_the_activations_the_run_records(experiment):
    blocks = (1, 2, 27)
    recorded = kelvane.run(3, experiment, record="activations")
    assert recorded.completed
    units = experiment["network.units"]
    cycles = experiment["settling.cycles"]
    presentations = experiment["schedule.presentations"]
    for block in blocks:
        replayed = kelvane.replay(3, block, presentations, experiment)
        assert replayed.fault is None
        assert replayed.input.shape == (units,)
        assert replayed.activations.shape == (cycles + 1, units)
        assert_same_bits(replayed.activations[-1], recorded.activations[block])
    # Row 0 is before the first cycle: the run's first presentation starts
    # from the accepted network's activations.
    first = kelvane.replay(3, 1, 1, experiment)
    assert_same_bits(first.activations[0], recorded.activations[0])


def test_the_pattern_shown_is_named_and_is_the_input():
    experiment = kelvane.Experiment.load(EXPERIMENTS / "ab-ac-interleaved.toml")
    network = kelvane.run(2, experiment, record="networks").networks[20]
    shown = {}
    for presentation in range(1, experiment["schedule.presentations"] + 1):
        replayed = kelvane.replay(2, 20, presentation, experiment)
        if replayed.pattern is None:
            continue
        shown[presentation] = replayed.pattern
        values = network.patterns[network.pattern_names.index(replayed.pattern)]
        assert_same_bits(replayed.input, values)
    # Block 20 shows several patterns, none of them only the first.
    assert len(set(shown.values())) > 1
    assert kelvane.replay(1, 3, 1).pattern in (None, "target")


def test_a_replay_from_a_network_takes_its_experiment_and_ends_where_the_run_does():
    experiment = kelvane.Experiment.load(EXPERIMENTS / "ab-ac-interleaved.toml")
    start = kelvane.run(1, experiment, record="networks").networks[10]
    ended = kelvane.run(5, start=start, keep_network=True)
    assert ended.completed
    # Its phases keep the schedule's presentations.
    last = (experiment["schedule.blocks"], experiment["schedule.presentations"])
    replayed = kelvane.replay(5, *last, start=start)
    assert_same_bits(replayed.activations[-1], ended.network.activations)


def test_a_fault_is_reported_as_the_run_reports_it():
    experiment = kelvane.Experiment().with_values({"learning.rate": 5.0})
    run = kelvane.run(1, experiment)
    assert run.fault is not None
    replayed = kelvane.replay(1, run.fault.block, 1, experiment)
    if run.fault.block > 0:
        # The block the run faulted in: its first presentation may settle
        # before the fault, so replay the last block the run never finished.
        replayed = kelvane.replay(1, experiment["schedule.blocks"], 1, experiment)
    assert replayed.fault == run.fault
    assert (replayed.input, replayed.activations, replayed.pattern) == (None, None, None)


@pytest.mark.parametrize(
    "place, message",
    [((0, 1), "block must be"), ((58, 1), "block must be from 1 to 57"), ((3, 21), "presentations 1 to 20")],
)
def test_a_place_the_run_does_not_have_is_a_value_error(place, message):
    with pytest.raises(ValueError, match=message):
        kelvane.replay(1, *place)
