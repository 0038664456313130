"""kelvane.fit: the same fit as kelvane-batch fit, bit for bit, for any thread
count; data from a file or from columns; bad input a ValueError."""

import subprocess

import numpy as np
import pytest

import kelvane
from conftest import SMALL_FIT_VALUES, batch_tool

SMALL = SMALL_FIT_VALUES
SETS = [
    "network.units=16",
    "test.blanked_units=3",
    "schedule.blocks=12",
    "schedule.presentations=10",
    "schedule.target_presentations=5",
    "schedule.target_blocks=2-4",
    "display.chart_from=1",
]
BLOCKS = list(range(1, 13))
MEANS = [10, 30, 45, 55, 50, 46, 43, 41, 40, 39, 38, 38]


def tool_fit(*arguments):
    """kelvane-batch fit of the small experiment; the finished process."""
    tool = batch_tool()
    if not tool.exists():
        pytest.skip(f"no kelvane-batch at {tool}")
    sets = [text for setting in SETS for text in ("--set", setting)]
    return subprocess.run([str(tool), "fit", "--quiet", *map(str, arguments), *sets],
                          capture_output=True, text=True, check=False)


@pytest.fixture
def data_file(tmp_path):
    path = tmp_path / "data.csv"
    path.write_text("block,mean\n" + "".join(f"{b},{m}\n" for b, m in zip(BLOCKS, MEANS)))
    return path


def small_fit(data, threads):
    return kelvane.fit(
        data,
        {"learning.rate": (0.01, 0.2)},
        experiment=kelvane.Experiment(**SMALL),
        runs=8,
        seed=3,
        link="linear",
        max_evaluations=10,
        threads=threads,
    )


def test_the_same_fit_as_the_batch_tool_for_every_thread_count(data_file, tmp_path):
    one = small_fit(data_file, 1)
    two = small_fit(data_file, 2)
    assert one.values == two.values
    assert np.array_equal(one.trace.objective, two.trace.objective)
    assert one.experiment["learning.rate"] == one.values["learning.rate"]
    tool = batch_tool()
    if not tool.exists():
        pytest.skip(f"no kelvane-batch at {tool}")
    arguments = [str(tool), "fit", "--quiet", "--data", str(data_file), "--seed", "3"]
    arguments += ["--runs", "8", "--max-evaluations", "10", "--link", "linear"]
    arguments += ["--free", "learning.rate=0.01:0.2", "--trace", str(tmp_path / "trace.csv")]
    for setting in SETS:
        arguments += ["--set", setting]
    finished = subprocess.run(arguments, capture_output=True, text=True, check=True)
    assert f"learning.rate = {one.values['learning.rate']!r}"[:30] in finished.stdout
    trace = np.genfromtxt(tmp_path / "trace.csv", delimiter=",", names=True, dtype=None, encoding="utf-8")
    assert np.array_equal(trace["objective"], one.trace.objective)
    assert np.array_equal(trace["learningrate"], one.trace.values[:, 0])
    assert list(trace["stage"]) == one.trace.stage
    # repeat_of names the first evaluation of the same values, which the
    # trace file's rows show as the same numbers.
    first = {}
    repeats = []
    for evaluation, value in zip(trace["evaluation"], trace["learningrate"]):
        repeats.append(first.get(value, 0))
        first.setdefault(value, int(evaluation))
    assert list(one.trace.repeat_of) == repeats
    assert any(repeats)


def test_columns_give_the_same_fit_as_a_file(data_file):
    from_file = small_fit(data_file, 2)
    from_columns = small_fit({"block": BLOCKS, "mean": [float(m) for m in MEANS]}, 2)
    assert from_file.values == from_columns.values
    assert from_file.a == from_columns.a and from_file.b == from_columns.b


@pytest.mark.parametrize(
    "data, free, message",
    [
        ({"step": [1], "mean": [2.0]}, {"learning.rate": (0.01, 0.2)}, "no block column"),
        ({"block": [1], "mean": [2.0]}, {"settling.cycles": (10, 50)}, "is not real-valued"),
        ({"block": [1], "mean": [2.0]}, {"learning.rate": (0.2, 0.1)}, "LOW must be below HIGH"),
        ({"block": [99], "mean": [2.0]}, {"learning.rate": (0.01, 0.2)}, "outside the experiment"),
    ],
)
def test_bad_input_is_a_value_error(data, free, message):
    with pytest.raises(ValueError, match=message):
        kelvane.fit(data, free, experiment=kelvane.Experiment(**SMALL), runs=2, seed=1)


def test_a_pattern_column_names_the_pattern_of_each_row(tmp_path):
    """Each row is compared with its own pattern's score; a name the
    experiment lacks, or no column with several patterns, is refused."""
    toml = tmp_path / "two.toml"
    toml.write_text('name = "two patterns"\n[[pattern]]\nname = "A"\n[[pattern]]\nname = "B"\n')
    experiment = kelvane.Experiment.load(toml).with_values(**SMALL)
    data = {"block": [1, 1, 5, 8], "pattern": ["A", "B", "A", "B"], "mean": [0.5, 0.1, 1.0, 0.3]}

    def fit(columns):
        return kelvane.fit(columns, {"learning.rate": (0.01, 0.2)}, experiment=experiment,
                           runs=8, seed=3, max_evaluations=6)

    fitted = fit(data)
    assert 0.01 <= fitted.values["learning.rate"] <= 0.2
    # The same values under the other pattern's name are other data.
    swapped = fit(dict(data, pattern=["B", "A", "B", "A"]))
    assert swapped.objective != fitted.objective
    with pytest.raises(ValueError, match="pattern 'C' is not one of the experiment's patterns"):
        fit(dict(data, pattern=["A", "B", "A", "C"]))
    with pytest.raises(ValueError, match="a pattern column must say which"):
        fit({"block": [1], "mean": [0.5]})


@pytest.mark.parametrize(
    "free, error, message",
    [
        ({"learning.rate": 0.05}, TypeError,
         r"free\['learning.rate'\] must be the range the fit searches, \(low, high\) or \(low, high, start\); "
         r"found 0.05; .*kelvane.Experiment\(learning_rate=0.05\)"),
        ({"learning.rate": "0.01:0.2"}, TypeError, "must be the range the fit searches"),
        ({"learning.rate": None}, TypeError, "must be the range the fit searches"),
        ({"learning.rate": (0.01,)}, ValueError, r"must be \(low, high\) or \(low, high, start\); found 1 values"),
        ({"learning.rate": (0.01, 0.1, 0.05, 0.2)}, ValueError, "found 4 values"),
        ({"learning.rate": (0.01, "high")}, TypeError, "of numbers; found 'high'"),
        ({"learning.rate": (0.01, True)}, TypeError, "of numbers; found True"),
        ([("learning.rate", (0.01, 0.2))], TypeError, "free must map each key to"),
        ({1: (0.01, 0.2)}, TypeError, "each key is an experiment key as text"),
    ],
)
def test_a_free_key_takes_the_range_it_is_searched_in(data_file, free, error, message):
    with pytest.raises(error, match=message):
        kelvane.fit(data_file, free, experiment=kelvane.Experiment(**SMALL), runs=2, seed=1)


def test_numpy_ranges_are_ranges(data_file):
    fitted = kelvane.fit(data_file, {"learning.rate": np.array([0.01, 0.2])},
                         experiment=kelvane.Experiment(**SMALL), runs=2, seed=1, max_evaluations=3)
    assert 0.01 <= fitted.values["learning.rate"] <= 0.2


def test_the_bootstrap_gives_the_tools_intervals(data_file):
    """bootstrap=B: the refits and intervals of kelvane-batch fit --bootstrap B,
    to the bit."""
    fitted = kelvane.fit(data_file, {"learning.rate": (0.01, 0.2)}, experiment=kelvane.Experiment(**SMALL),
                         runs=6, seed=3, link="linear", max_evaluations=8, bootstrap=4, threads=2)
    assert fitted.replicates.shape == (4, 1)
    low, high = fitted.intervals["learning.rate"]
    assert low <= high
    assert (low, high) == pytest.approx(tuple(np.percentile(fitted.replicates[:, 0], [2.5, 97.5])))
    finished = tool_fit("--data", data_file, "--seed", "3", "--runs", "6", "--max-evaluations", "8",
                        "--link", "linear", "--free", "learning.rate=0.01:0.2", "--bootstrap", "4")
    assert finished.returncode == 0, finished.stderr
    line = next(text for text in finished.stdout.splitlines() if text.startswith("learning.rate 95% interval = "))
    tool_low, tool_high = (float(x) for x in line.split(" = ")[1].split(" to "))
    assert (tool_low, tool_high) == (low, high)
    without = kelvane.fit(data_file, {"learning.rate": (0.01, 0.2)}, experiment=kelvane.Experiment(**SMALL),
                          runs=6, seed=3, link="linear", max_evaluations=8, threads=2)
    assert without.values == fitted.values
    assert without.intervals is None and without.replicates is None


def test_the_tools_summary_is_data_as_it_stands(tmp_path, run_batch_tool):
    """A summary of kelvane-batch --summary, of one pattern or of several, is
    fitted as the tool fits it; so is kelvane.batch's summary, the same
    values as columns, with NaN where the file leaves a field empty."""
    toml = tmp_path / "two.toml"
    toml.write_text('name = "two patterns"\n[[pattern]]\nname = "A"\n[[pattern]]\nname = "B"\n')
    for name, extra, experiment in [
        ("one.csv", [], kelvane.Experiment(**SMALL)),
        ("two.csv", ["--experiment", toml], kelvane.Experiment.load(toml).with_values(**SMALL)),
    ]:
        summary = tmp_path / name
        arguments = ["--summary", summary, "--runs", "6", "--seed", "40", *extra]
        for setting in SETS:
            arguments += ["--set", setting]
        made = run_batch_tool(*arguments)
        assert made.returncode == 0, made.stderr

        def fit(data):
            return kelvane.fit(data, {"learning.rate": (0.01, 0.2)}, experiment=experiment, runs=6, seed=3,
                               max_evaluations=6)

        from_file = fit(summary)
        from_columns = fit(kelvane.batch(40, 6, experiment).summary)
        assert from_file.values == from_columns.values
        assert from_file.objective == from_columns.objective
        fitted = tool_fit("--data", summary, "--seed", "3", "--runs", "6", "--max-evaluations", "6",
                          "--free", "learning.rate=0.01:0.2", *extra)
        assert fitted.returncode == 0, fitted.stderr
        line = next(text for text in fitted.stdout.splitlines() if text.startswith("objective = "))
        assert float(line.split(" = ")[1]) == from_file.objective
