"""kelvane.Experiment: keys as attributes and by name, experiments from Python
equal to experiment files, and bad input refused with the batch tool's words."""

import pickle
import re
import textwrap
from pathlib import Path

import numpy as np
import pytest

import kelvane
from conftest import assert_same_bits

SPACED_TOML = textwrap.dedent(
    """\
    name = "Spaced rehearsal"
    [learning]
    rate = 0.03
    [schedule]
    blocks = 40
    target_blocks = "10, 14, 18, 22, 26, 35-40"
    [display]
    chart_from = 5
    [target]
    pattern = "target.csv"
    """
)
PATTERN = np.linspace(-1.0, 1.0, 40)


@pytest.fixture
def spaced_file(tmp_path):
    (tmp_path / "target.csv").write_text(",".join(repr(x) for x in PATTERN))
    path = tmp_path / "spaced.toml"
    path.write_text(SPACED_TOML)
    return path


def spaced_from_python():
    return kelvane.Experiment(
        {"name": "Spaced rehearsal", "learning.rate": 0.03},
        schedule_blocks=40,
        schedule_target_blocks="10, 14, 18, 22, 26, 35-40",
        display_chart_from=5,
        target_pattern=PATTERN,
    )


def test_experiment_from_python_equals_the_same_from_a_file(spaced_file):
    from_file = kelvane.Experiment.load(spaced_file)
    from_python = spaced_from_python()
    assert from_python == from_file
    assert from_python.to_toml() == from_file.to_toml()
    assert hash(from_python) == hash(from_file)
    assert_same_bits(kelvane.run(3, from_python).scores, kelvane.run(3, from_file).scores)
    assert_same_bits(kelvane.batch(3, 4, from_python).scores, kelvane.batch(3, 4, from_file).scores)


def test_python_experiment_runs_as_the_batch_tool_runs_its_file(spaced_file, run_batch_tool, tmp_path):
    out = tmp_path / "runs.csv"
    finished = run_batch_tool("--experiment", spaced_file, "--seed", 3, "--runs", 1, "--out", out)
    assert finished.returncode == 0, finished.stderr
    lines = out.read_text().splitlines()[1:]
    assert_same_bits(kelvane.run(3, spaced_from_python()).scores, [float(l.split(",")[4]) for l in lines])


def test_every_key_reads_as_an_attribute_and_by_name():
    experiment = kelvane.Experiment(learning_rate=0.03)
    for key, value in experiment.to_dict().items():
        assert experiment[key] == value
        if "." in key:
            section, name = key.split(".")
            assert getattr(getattr(experiment, section), name) == value
            assert getattr(experiment, f"{section}_{name}") == value
        else:
            assert getattr(experiment, key) == value
    assert experiment.learning.rate == 0.03
    assert experiment.schedule.target_blocks == "26-30, 56-57"
    assert experiment.target.pattern == ()
    assert list(experiment) == [parameter.key for parameter in kelvane.PARAMETERS]


def test_default_experiment_is_the_shipped_file():
    default = kelvane.Experiment()
    assert default == kelvane.Experiment.from_toml(default.to_toml())
    for parameter in kelvane.PARAMETERS:
        assert default[parameter.key] == parameter.default


def test_experiments_are_values():
    base = kelvane.Experiment()
    changed = base.with_values(learning_rate=0.03)
    assert base.learning.rate == 0.045
    assert changed != base
    assert pickle.loads(pickle.dumps(changed)) == changed
    assert eval(repr(changed), {"kelvane": kelvane}) == changed  # noqa: S307 (our own repr)
    assert repr(base) == "kelvane.Experiment()"


def test_keys_that_bound_each_other_change_together():
    short = kelvane.Experiment().with_values(
        {"schedule.blocks": 20, "display.chart_from": 10, "schedule.target_blocks": "11-15"}
    )
    assert short.schedule.blocks == 20
    assert kelvane.run(1, short).scores.shape == (21,)


def test_keys_left_out_follow_the_keys_that_bound_them():
    short = kelvane.Experiment(schedule_blocks=12)
    assert (short.display.chart_from, short.schedule.target_blocks) == (1, "")
    assert repr(short) == "kelvane.Experiment(schedule_blocks=12)"
    assert eval(repr(short), {"kelvane": kelvane}) == short  # noqa: S307 (our own repr)
    assert kelvane.Experiment.from_toml(short.to_toml()) == short
    assert kelvane.run(1, short).scores.shape == (13,)
    # A changed copy follows again; a value given is kept.
    assert short.with_values(schedule_blocks=57) == kelvane.Experiment()
    kept = kelvane.Experiment(schedule_blocks=30, display_chart_from=5)
    kept = kept.with_values(schedule_blocks=12)
    assert kept.display.chart_from == 5


# (the values, the exception: TypeError for a value of a type the key never
# takes, ValueError for one out of range; kelvane-batch's arguments whose
# message must be the same after "kelvane-batch: --set: ")
BAD_EXPERIMENT_VALUES = [
    ({"settling.cycles": "abc"}, TypeError, ["--set", "settling.cycles=abc"]),
    ({"learning.rate": "fast"}, TypeError, ["--set", "learning.rate=fast"]),
    ({"settling.cycles": 50.0}, TypeError, ["--set", "settling.cycles=50.0"]),
    ({"settling.cycles": 0}, ValueError, ["--set", "settling.cycles=0"]),
    ({"learning.rate": float("nan")}, ValueError, ["--set", "learning.rate=nan"]),
    ({"learning.rate": float("inf")}, ValueError, ["--set", "learning.rate=inf"]),
    ({"learning.rate": -0.5}, ValueError, ["--set", "learning.rate=-0.5"]),
    ({"learning.rat": 0.1}, ValueError, ["--set", "learning.rat=0.1"]),
    (
        {"schedule.blocks": 20, "display.chart_from": 26},
        ValueError,
        ["--set", "schedule.blocks=20", "--set", "display.chart_from=26"],
    ),
    ({"schedule.target_blocks": "30-26"}, ValueError, ["--set", "schedule.target_blocks=30-26"]),
    ({"network.units": 2049}, ValueError, ["--set", "network.units=2049"]),
    ({"test.blanked_units": 2}, ValueError, ["--set", "test.blanked_units=2"]),
]


@pytest.mark.parametrize("values, exception, tool_arguments", BAD_EXPERIMENT_VALUES)
def test_bad_values_raise_the_batch_tools_message(values, exception, tool_arguments, run_batch_tool):
    finished = run_batch_tool("--runs", 1, *tool_arguments)
    assert finished.returncode == 2
    expected = finished.stderr.strip().removeprefix("kelvane-batch: --set: ")
    with pytest.raises(exception) as raised:
        kelvane.Experiment().with_values(values)
    assert type(raised.value) is exception
    assert str(raised.value) == expected


def test_a_flat_given_target_is_refused_as_the_batch_tool_refuses_it(run_batch_tool, tmp_path):
    flat = [0.5] * 5 + [-1.0, 1.0] * 17 + [0.0]
    (tmp_path / "flat.csv").write_text(",".join(map(repr, flat)))
    finished = run_batch_tool("--runs", 1, "--set", "target.pattern=flat.csv", cwd=tmp_path)
    assert finished.returncode == 2
    with pytest.raises(ValueError) as raised:
        kelvane.Experiment(target_pattern=flat)
    message = str(raised.value)
    assert message == (
        "target.pattern: the blanked units 1-5 all hold 0.5; the accessibility test correlates "
        "them with their completion and needs at least two different values"
    )
    assert finished.stderr.strip().endswith(message.removeprefix("target.pattern"))


def test_experiments_are_immutable():
    experiment = kelvane.Experiment()
    for change in (
        lambda: setattr(experiment, "learning_rate", 0.03),
        lambda: setattr(experiment.learning, "rate", 0.03),
        lambda: delattr(experiment, "learning_rate"),
    ):
        with pytest.raises(AttributeError) as raised:
            change()
        assert "immutable" in str(raised.value)
        assert "with_values(learning_rate=...)" in str(raised.value)
    with pytest.raises(AttributeError, match="immutable.*with_values"):
        experiment.colour = "blue"
    assert experiment == kelvane.Experiment()


def test_version_is_the_projects():
    cmake = (Path(__file__).resolve().parents[2] / "CMakeLists.txt").read_text()
    version = re.search(r"project\(Kelvane VERSION ([0-9.]+)", cmake).group(1)
    assert kelvane.__version__ == version


BAD_FILES = [
    '[learning]\nrate = "fast"\n',
    "[learning]\nrate = nan\n",
    "[learning]\nrat = 0.1\n",
    "[schedule]\nblocks = -5\n",
    "[schedule\n",
    "",
]


@pytest.mark.parametrize("text", BAD_FILES)
def test_bad_files_raise_the_batch_tools_message(text, run_batch_tool, tmp_path):
    path = tmp_path / "bad.toml"
    path.write_text(text)
    finished = run_batch_tool("--runs", 1, "--experiment", path)
    assert finished.returncode == 2
    with pytest.raises(ValueError) as raised:
        kelvane.Experiment.load(path)
    assert str(raised.value) == finished.stderr.strip().removeprefix("kelvane-batch: ")


BAD_CALLS = [
    # Values the batch tool cannot be given, in the same words.
    (lambda: kelvane.Experiment(settling_cycles=True), TypeError,
     "settling.cycles must be an integer from 1 to 100000; found True"),
    (lambda: kelvane.Experiment(learning_rate=None), TypeError,
     "learning.rate must be a finite number >= 0; found None"),
    (lambda: kelvane.Experiment(name=5), TypeError, "name must be text; found 5"),
    (lambda: kelvane.Experiment(target_pattern=0.5), TypeError,
     "target.pattern must be a file of network.units numbers in [-1, 1] (separated by commas, "
     "spaces or newlines) or an array of them; none or [] to draw the target afresh; found 0.5"),
    (lambda: kelvane.Experiment(target_pattern=[0.5, "x"]), TypeError,
     "target.pattern must be a file of network.units numbers in [-1, 1] (separated by commas, "
     "spaces or newlines) or an array of them; none or [] to draw the target afresh; found [0.5, 'x']"),
    (lambda: kelvane.Experiment(target_pattern=[0.5] * 39), ValueError,
     "target.pattern must have network.units (40) numbers; found 39"),
    (lambda: kelvane.Experiment(settling_cycles=2**70), ValueError,
     f"settling.cycles must be an integer from 1 to 100000; found {2**70}"),
    (lambda: kelvane.Experiment({1: 2}), TypeError, "experiment keys are strings; found 1"),
    (lambda: kelvane.Experiment.load("/nonexistent/experiment.toml"), FileNotFoundError,
     "[Errno 2] No such file or directory: '/nonexistent/experiment.toml'"),
    (lambda: kelvane.Experiment()["learning.rat"], KeyError, None),
    (lambda: kelvane.Experiment().learning.rat, AttributeError, None),
    (lambda: kelvane.Experiment().nothing, AttributeError, None),
    # The arguments of run and batch.
    (lambda: kelvane.run(-1), ValueError, "seed must be a whole number from 0 to 4294967295; found -1"),
    (lambda: kelvane.run(2**32), ValueError,
     "seed must be a whole number from 0 to 4294967295; found 4294967296"),
    (lambda: kelvane.run(1.0), TypeError, "seed must be an int; found float 1.0"),
    (lambda: kelvane.run(1, "spaced.toml"), TypeError,
     "experiment must be a kelvane.Experiment (Experiment.load(path) reads a file); found str"),
    (lambda: kelvane.run(1, record="spikes"), ValueError,
     "record takes 'activations', 'weights' and 'networks'; found ['spikes']"),
    (lambda: kelvane.batch(1, -5), ValueError, "runs must be a whole number from 1 to 1000000; found -5"),
    (lambda: kelvane.batch(1, 0), ValueError, "runs must be a whole number from 1 to 1000000; found 0"),
    (lambda: kelvane.batch(1, "10"), TypeError, "runs must be an int; found str '10'"),
    (lambda: kelvane.batch(1, True), TypeError, "runs must be an int; found bool True"),
    (lambda: kelvane.batch(1, 2, threads=0), ValueError,
     "threads must be a whole number from 1 to 256; found 0"),
]


@pytest.mark.parametrize("call, exception, message", BAD_CALLS)
def test_bad_input_is_refused(call, exception, message):
    with pytest.raises(exception) as raised:
        call()
    if message is not None:
        assert str(raised.value) == message


def test_numpy_numbers_are_numbers():
    experiment = kelvane.Experiment(settling_cycles=np.int64(40), learning_rate=np.float32(0.5))
    assert experiment.settling.cycles == 40 and experiment.learning.rate == 0.5
    assert kelvane.batch(np.uint32(7), np.int64(2)).scores.shape == (2, 58)
