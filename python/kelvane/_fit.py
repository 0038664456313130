"""kelvane.fit: the fitting engine of `kelvane-batch fit`, in process."""

import csv
import io
import os
from typing import Dict, List, Mapping, NamedTuple, Optional, Sequence, Tuple, Union

import numpy as np

from . import _kelvane
from ._kelvane import Experiment
from ._runs import _MAX_RUNS, _MAX_SEED, _MAX_THREADS, _experiment, _whole_number


class FitTrace(NamedTuple):
    """Every evaluation of a fit, one row each, in the order they were made."""

    evaluation: np.ndarray  # int64, from 1
    stage: List[str]  # "global" or "local"
    values: np.ndarray  # evaluations x free keys
    objective: np.ndarray
    a: np.ndarray  # the linear link's coefficients at each evaluation (1 and 0 without)
    b: np.ndarray
    keys: Tuple[str, ...]

    def frame(self):
        """The trace as a pandas DataFrame, with a column per free key."""
        import pandas  # only where pandas is installed

        columns = {"evaluation": self.evaluation, "stage": self.stage}
        for i, key in enumerate(self.keys):
            columns[key] = self.values[:, i]
        columns.update(objective=self.objective, a=self.a, b=self.b)
        return pandas.DataFrame(columns)


class FitResult(NamedTuple):
    experiment: Experiment  # the starting experiment with the fitted values
    values: Dict[str, float]  # the fitted value of each free key
    objective: float
    link: str
    a: float  # observed = a * score + b with link="linear"; 1 and 0 otherwise
    b: float
    trace: FitTrace


DataLike = Union[str, "os.PathLike[str]", Mapping[str, Sequence[object]]]


def _data_text(data: DataLike) -> Tuple[str, str]:
    """The CSV text of the data and the name its messages give."""
    if isinstance(data, (str, os.PathLike)):
        with open(data, "rb") as file:
            return file.read().decode("utf-8"), os.fspath(data)
    # A mapping of columns, or a pandas DataFrame (which is one).
    columns = list(data.keys())
    rows = zip(*(list(data[c]) for c in columns))
    out = io.StringIO()
    writer = csv.writer(out, lineterminator="\n")
    writer.writerow(columns)
    for row in rows:
        writer.writerow([repr(float(v)) if isinstance(v, (float, np.floating)) else v for v in row])
    return out.getvalue(), "data"


def _free_text(key: str, bounds: Sequence[float]) -> str:
    if len(bounds) not in (2, 3):
        raise ValueError(f"free[{key!r}] must be (low, high) or (low, high, start)")
    return key + "=" + ":".join(repr(float(v)) for v in bounds)


def fit(
    data: DataLike,
    free: Mapping[str, Sequence[float]],
    experiment: Optional[Experiment] = None,
    runs: int = 100,
    seed: int = 1,
    link: str = "none",
    method: str = "crs2+bobyqa",
    max_evaluations: int = 200,
    threads: Optional[int] = None,
) -> FitResult:
    """Fits the free keys of `experiment` to the observed values in `data`.

    data is a CSV file (block, mean, optionally sem and condition columns
    named by experiment keys) or a mapping of such columns (a DataFrame).
    free maps each key to (low, high) or (low, high, start). Every candidate
    runs the same `runs` networks from `seed`, so the result equals that of
    `kelvane-batch fit` with the same options, bit for bit, for any threads.
    """
    if not hasattr(_kelvane, "_fit"):
        raise RuntimeError("this kelvane was built without fitting (NLopt); build with -DKELVANE_FIT=ON")
    if link not in ("none", "linear"):
        raise ValueError(f"link must be 'none' or 'linear'; found {link!r}")
    runs = _whole_number("runs", runs, 1, _MAX_RUNS)
    seed = _whole_number("seed", seed, 0, _MAX_SEED)
    max_evaluations = _whole_number("max_evaluations", max_evaluations, 1, 1_000_000)
    threads = (
        _kelvane.default_threads()
        if threads is None
        else _whole_number("threads", threads, 1, _MAX_THREADS)
    )
    experiment = _experiment(experiment)
    text, name = _data_text(data)
    keys = tuple(free.keys())
    texts = [_free_text(key, free[key]) for key in keys]
    fitted, objective, a, b, evaluation, stage, values, objectives, aa, bb = _kelvane._fit(
        text, name, texts, experiment, runs, seed, threads, link, method, max_evaluations
    )
    best = {key: fitted[key] for key in keys}
    return FitResult(
        experiment=fitted,
        values=best,
        objective=objective,
        link=link,
        a=a,
        b=b,
        trace=FitTrace(evaluation, list(stage), values, objectives, aa, bb, keys),
    )
