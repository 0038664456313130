"""The layer check on small source trees: each case one file with one include."""

import pathlib
import sys

import pytest

# The check is a script, not a package: its folder is put on the path to import it.
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts"))
import check_layers  # noqa: E402

BREACH = "breach"

CASES = [
    # file, the include, what the check says (None: nothing)
    ("run/schedule.cpp", "model/network_state.h", None),
    ("model/settling.h", "run/run_state.h", "model/settling.h:2: includes run/run_state.h: "
     "model may use no other library"),
    ("model/settling.h", "model/network_state.h", None),
    ("model/settling.h", "neighbour.h", None),
    ("network_file/keeper.cpp", "fit/fit_engine.h", BREACH),
    ("fit/engine.cpp", "network_file/network_file.h", BREACH),
    ("ui/panels/fonts.cpp", "ui/main_window/window_layout.h",
     "ui/panels/fonts.cpp:2: includes ui/main_window/window_layout.h: "
     "ui/panels may use model, run, charts"),
    ("ui/panels/chart.cpp", "results/pattern_palette.h", BREACH),
    ("ui/panels/chart.cpp", "charts/pattern_palette.h", None),
    ("ui/session/session.cpp", "ui/panels/panel_canvas.h", BREACH),
    ("ui/inspector/view.cpp", "ui/main_window/main_window.h", BREACH),
    ("ui/main_window/window.cpp", "ui/inspector/inspector_window.h", None),
    ("charts/batch_chart.cpp", "batch/batch_options.h", BREACH),
    ("batch/tool.cpp", "charts/batch_chart.h", None),
    ("batch/tool.cpp", "python/bindings.h", BREACH),
    ("python/module.cpp", "ui/session/run_session.h", BREACH),
    ("python/module.cpp", "fit/fit_engine.h", None),
    # A library's tests are held to the library's rule; their helpers are not.
    ("tests/results/runs_test.cpp", "network_file/network_file.h", BREACH),
    ("tests/results/runs_test.cpp", "tests/support/same_bits.h", None),
    ("tests/network_file/file_test.cpp", "tests/experiment/temp_folder.h", None),
    ("tests/ui/panels/grid_test.cpp", "ui/session/run_session.h", BREACH),
    ("tests/support/engine.h", "batch/batch_options.h", None),
    ("bench/run_bench.cpp", "ui/panels/panel_canvas.h", None),
]


def _tree(root, path, included):
    source = root / path
    source.parent.mkdir(parents=True, exist_ok=True)
    source.write_text(f'// A file of the project.\n#include "{included}"\n#include <vector>\n')


@pytest.mark.parametrize("path, included, said", CASES, ids=[f"{p}->{i}" for p, i, _ in CASES])
def test_an_include_is_checked_against_the_table(tmp_path, path, included, said):
    _tree(tmp_path, path, included)
    found = check_layers.problems(str(tmp_path), exceptions=set())
    if said is None:
        assert found == []
    elif said == BREACH:
        assert len(found) == 1 and found[0].startswith(f"{path}:2: includes {included}: ")
    else:
        assert found == [said]


def test_a_folder_beside_the_libraries_must_be_placed_in_the_table(tmp_path):
    _tree(tmp_path, "results/summary.cpp", "gadgets/gadget.h")
    (tmp_path / "gadgets").mkdir()
    assert check_layers.problems(str(tmp_path), exceptions=set()) == [
        "results/summary.cpp:2: includes gadgets/gadget.h, whose folder gadgets/ is not in the layer table"
    ]


def test_an_exception_passes_until_it_no_longer_occurs(tmp_path):
    exception = ("ui/panels/chart.cpp", "results/pattern_palette.h")
    _tree(tmp_path, *exception)
    assert check_layers.problems(str(tmp_path), exceptions={exception}) == []
    _tree(tmp_path, "ui/panels/chart.cpp", "charts/pattern_palette.h")
    assert check_layers.problems(str(tmp_path), exceptions={exception}) == [
        "ui/panels/chart.cpp: no longer includes results/pattern_palette.h: "
        "remove it from EXCEPTIONS in scripts/check_layers.py"
    ]

