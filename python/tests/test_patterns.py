"""Experiments of several patterns: every pattern's scores, equal to the bit to
kelvane-batch's runs file and summary."""

import csv
from pathlib import Path

import numpy as np
import pytest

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


def test_the_tables_read_as_declared():
    experiment = kelvane.Experiment.load(str(EXPERIMENT))
    assert experiment.segments[0] == {"name": "A1", "units": 15}
    assert experiment.patterns[0] == {"name": "AB1", "parts": ["A1", "B1", "list AB"],
                                      "values": None, "blanked": "16-30"}
    assert [phase["name"] for phase in experiment.phases] == ["Study AB", "Study AC"]
    assert experiment.phases[1]["show"] == [f"AC{i}" for i in range(1, 7)]
    assert experiment.phases[1]["times"] == 2
    # The shorthand declares no tables: the one target of [target], the classic schedule.
    assert kelvane.Experiment().segments == []
    assert kelvane.Experiment().patterns == []
    assert kelvane.Experiment().phases == []


def test_repr_names_the_tables_and_str_is_the_toml():
    experiment = kelvane.Experiment.load(EXPERIMENT)
    # Long lists keep their first names and their last.
    assert repr(experiment) == (
        "kelvane.Experiment(name='AB-AC interference, focused', schedule_blocks=20, "
        "schedule_presentations=24, segments=20 ('A1', 'A2', 'A3', 'A4', 'A5', ..., 'list AC'), "
        "patterns=12 ('AB1', 'AB2', 'AB3', 'AB4', 'AB5', ..., 'AC6'), "
        "phases=2 ('Study AB': 10 blocks, 'Study AC': 10 blocks))"
    )
    assert str(experiment) == experiment.to_toml()
    assert kelvane.Experiment.from_toml(str(experiment)) == experiment
    # Names shown as Python writes them; an unnamed phase by its blocks; the
    # preparation's patterns where given.
    small = kelvane.Experiment.from_toml(
        '[preparation]\npatterns = ["q", "it\'s"]\n'
        '[[pattern]]\nname = "it\'s"\n[[pattern]]\nname = "q"\n'
        '[[phase]]\nblocks = 1\n[[phase]]\nname = "test"\nblocks = 3\n'
    )
    assert repr(small) == (
        "kelvane.Experiment(schedule_blocks=4, patterns=2 (\"it's\", 'q'), "
        "phases=2 (1 block, 'test': 3 blocks), preparation_patterns=2 ('q', \"it's\"))"
    )


def test_positional_keys_read_and_change_as_the_batch_tool_sets_them(run_batch_tool, tmp_path):
    experiment = kelvane.Experiment.load(str(EXPERIMENT))
    assert experiment["phase.2.blocks"] == 10
    assert experiment["phase.1.name"] == "Study AB"
    assert experiment["pattern.2.blanked"] == "16-30"
    assert experiment["segment.1.units"] == 15
    assert "phase.2.blocks" in experiment
    assert "phase.3.blocks" not in experiment

    changed = experiment.with_values({"phase.2.blocks": 4, "pattern.2.blanked": "3, 1-2"})
    assert changed["phase.2.blocks"] == 4
    assert changed.schedule.blocks == 14
    assert changed["pattern.2.blanked"] == "1-3"
    assert experiment["phase.2.blocks"] == 10  # the original is a value, unchanged

    result = kelvane.batch(2, 2, changed)
    assert result.pattern_scores.shape == (2, 15, 12)
    finished = run_batch_tool("--experiment", EXPERIMENT, "--set", "phase.2.blocks=4", "--set",
                              "pattern.2.blanked=3, 1-2", "--seed", 2, "--runs", 2,
                              "--out", tmp_path / "runs.csv")
    assert finished.returncode == 0, finished.stderr
    with open(tmp_path / "runs.csv", newline="") as rows:
        written = [float(row["score"]) for row in csv.DictReader(rows) if row["status"] == "ok"]
    assert_same_bits(result.pattern_scores.reshape(-1), np.array(written))


@pytest.mark.parametrize("values, error, says", [
    ({"phase.3.blocks": 4}, ValueError, "2 phases"),
    ({"phase.1.blocks": 0}, ValueError, "phase.1.blocks"),
    ({"phase.1.blocks": 4.5}, TypeError, "takes an int"),
    ({"pattern.1.blanked": "1-2"}, ValueError, "pattern.1.blanked"),
    ({"segment.1.colour": 3}, ValueError, "segment.1.colour"),
])
def test_a_bad_positional_value_is_refused(values, error, says):
    experiment = kelvane.Experiment.load(str(EXPERIMENT))
    with pytest.raises(error, match=says):
        experiment.with_values(values)


def test_a_position_beyond_the_tables_is_no_key():
    with pytest.raises(KeyError, match="2 phases"):
        kelvane.Experiment.load(str(EXPERIMENT))["phase.3.blocks"]
