"""import kelvane loads neither HDF5 nor NLopt: network files and the fit are
extensions of their own, imported when first used, and the classes they take
and return are the package's own."""

import json
import subprocess
import sys
import textwrap

import pytest

import kelvane
from conftest import SMALL_FIT_VALUES, assert_same_bits

# The libraries a process must not load before it needs them, by the start of
# their file names.
LIBRARIES = ("libhdf5", "libnlopt")

SMALL = kelvane.Experiment(**SMALL_FIT_VALUES)
SMALL_TEXT = repr(SMALL).replace("kelvane.Experiment", "Experiment")

RUNS = """
    experiment = kelvane.Experiment(learning_rate=0.03)
    experiment.to_toml(), experiment.with_values(learning_rate=0.04), kelvane.PARAMETERS
    run = kelvane.run(1, experiment, record=("activations", "weights", "networks"))
    kelvane.run(2, keep_network=True).network.experiment
    kelvane.resume(run.networks[10], experiment)
    kelvane.run(3, experiment, start=run.networks[20])
    kelvane.batch(1, 3, threads=1).summary
    kelvane.replay(1, 2, 3, start=run.networks[1])
    repr(run.networks[5]), run.networks[5].weights
"""
NETWORK_FILE = """
    path = os.path.join(folder, "network.h5")
    kelvane.run(1, keep_network=True).network.save(path)
    kelvane.load_network(path)
"""
FIT = f"""
    data = {{"block": list(range(1, 13)), "mean": [10, 30, 45, 55, 50, 46, 43, 41, 40, 39, 38, 38]}}
    kelvane.fit(data, {{"learning.rate": (0.01, 0.2)}}, experiment=kelvane.{SMALL_TEXT}, runs=2,
                max_evaluations=3, threads=1)
"""


def loaded_after(code, folder):
    """Which of LIBRARIES a fresh python3 maps after `import kelvane` and `code`."""
    script = (
        "import json, os, kelvane\n"
        f"folder = {str(folder)!r}\n"
        + textwrap.dedent(code)
        + "names = [f.rsplit('/', 1)[-1] for f in open('/proc/self/maps').read().split()]\n"
        + f"print(json.dumps(sorted({{n for f in names for n in {LIBRARIES!r} if f.startswith(n)}})))\n"
    )
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, check=False)
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout)


def has_fit():
    return hasattr(kelvane._kelvane, "_fit")


@pytest.mark.parametrize(
    "code, expected",
    [
        ("", []),
        (RUNS, []),
        (NETWORK_FILE, ["libhdf5"]),
        pytest.param(FIT, ["libnlopt"],
                     marks=pytest.mark.skipif(not has_fit(), reason="built without fitting")),
    ],
    ids=["import", "runs, batches, replays, networks in memory", "a network file", "a fit"],
)
def test_a_library_is_loaded_only_by_what_needs_it(code, expected, tmp_path):
    assert loaded_after(code, tmp_path) == expected


def test_the_checks_of_a_path_come_before_the_network_file_library(tmp_path):
    code = """
    for call in (lambda: kelvane.load_network(os.path.join(folder, "none.h5")),
                 lambda: kelvane.run(1, keep_network=True).network.save(os.path.join(folder, "no", "n.h5"))):
        try:
            call()
        except FileNotFoundError:
            pass
    """
    assert loaded_after(code, tmp_path) == []


@pytest.mark.skipif(not has_fit(), reason="built without fitting")
def test_a_read_network_runs_under_a_fitted_experiment(tmp_path):
    # The network comes from kelvane._network_files, the experiment from
    # kelvane._fit_engine: both are the package's classes and run together.
    kept = kelvane.run(1, SMALL, keep_network=True).network
    kept.save(tmp_path / "network.h5")
    read = kelvane.load_network(tmp_path / "network.h5")
    data = {"block": list(range(1, 13)), "mean": [10, 30, 45, 55, 50, 46, 43, 41, 40, 39, 38, 38]}
    fitted = kelvane.fit(data, {"learning.rate": (0.01, 0.2)}, experiment=SMALL, runs=2, max_evaluations=3,
                         threads=1).experiment
    assert type(read) is kelvane.Network and read == kept
    assert type(fitted) is kelvane.Experiment and fitted != SMALL
    from_read = kelvane.run(5, fitted, start=read)
    assert from_read.completed
    assert_same_bits(from_read.pattern_scores, kelvane.run(5, fitted, start=kept).pattern_scores)
    resumed = kelvane.resume(read, fitted)
    assert_same_bits(resumed.scores, kelvane.resume(kept, fitted).scores)
