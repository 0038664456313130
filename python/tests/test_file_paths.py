"""Every function of kelvane that takes a file's path takes it as open() does: a
str or an os.PathLike, and for a file that cannot be opened the OSError open()
raises, naming the path. What is wrong inside a file stays a ValueError."""

import re
from pathlib import Path

import pytest

import kelvane

EXPERIMENTS = Path(__file__).resolve().parents[2] / "experiments"


@pytest.fixture(scope="module")
def network():
    return kelvane.run(1, kelvane.Experiment(schedule_blocks=3), keep_network=True).network


@pytest.mark.parametrize("spelling", [str, Path], ids=["str", "Path"])
def test_paths_are_str_or_path_like(spelling, network, tmp_path):
    path = spelling(tmp_path / "net.h5")
    network.save(path)
    assert kelvane.load_network(path) == network
    experiment = kelvane.Experiment.load(spelling(EXPERIMENTS / "ab-ac-focused.toml"))
    assert experiment.patterns[0]["name"] == "AB1"


# (what is called, with the path it is given; the OSError open() raises there)
MISSING = [
    ("load_network, no file", lambda net, d: kelvane.load_network(d / "none.h5"), "none.h5",
     FileNotFoundError),
    ("load_network, a folder", lambda net, d: kelvane.load_network(d), "", IsADirectoryError),
    ("Experiment.load, no file", lambda net, d: kelvane.Experiment.load(d / "none.toml"), "none.toml",
     FileNotFoundError),
    ("Experiment.load, a folder", lambda net, d: kelvane.Experiment.load(d), "", IsADirectoryError),
    ("save, no folder", lambda net, d: net.save(d / "absent" / "net.h5"), "absent/net.h5",
     FileNotFoundError),
    ("save, a file for a folder", lambda net, d: net.save(d / "file" / "net.h5"), "file/net.h5",
     NotADirectoryError),
    ("save, a folder in the file's place", lambda net, d: net.save(d), "", IsADirectoryError),
]


@pytest.mark.parametrize("call, name, error", [case[1:] for case in MISSING],
                         ids=[case[0] for case in MISSING])
def test_a_file_that_cannot_be_opened_raises_as_open_does(call, name, error, network, tmp_path):
    (tmp_path / "file").write_text("")
    path = str(tmp_path / name) if name else str(tmp_path)
    with pytest.raises(error) as raised:
        call(network, tmp_path)
    assert raised.value.filename == path
    assert path in str(raised.value)


def test_a_failed_save_leaves_no_file(network, tmp_path):
    with pytest.raises(FileNotFoundError):
        network.save(tmp_path / "absent" / "net.h5")
    assert list(tmp_path.iterdir()) == []


@pytest.mark.parametrize("path", ["abac.toml", Path("abac.toml")], ids=["str", "Path"])
def test_an_experiment_file_given_as_values_points_to_load(path):
    hint = "to read the experiment file 'abac.toml', use kelvane.Experiment.load('abac.toml')"
    with pytest.raises(TypeError, match=re.escape(hint)):
        kelvane.Experiment(path)
    with pytest.raises(TypeError, match="kelvane.Experiment.load"):
        kelvane.Experiment().with_values(path)
