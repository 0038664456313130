"""kelvane.fit: the fitting engine of `kelvane-batch fit`, in process."""

import csv
import io
import math
import numbers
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
    # int64: the earlier evaluation of the same values, whose numbers a row
    # repeats without running a network; 0 where the values were run.
    repeat_of: Optional[np.ndarray] = None

    def frame(self):
        """The trace as a pandas DataFrame, with a column per free key."""
        import pandas  # only where pandas is installed

        columns = {"evaluation": self.evaluation, "stage": self.stage}
        for i, key in enumerate(self.keys):
            columns[key] = self.values[:, i]
        columns.update(objective=self.objective, a=self.a, b=self.b)
        if self.repeat_of is not None:
            columns["repeat_of"] = self.repeat_of
        return pandas.DataFrame(columns)


class FitResult(NamedTuple):
    experiment: Experiment  # the starting experiment with the fitted values
    values: Dict[str, float]  # the fitted value of each free key
    objective: float
    link: str
    a: float  # observed = a * score + b with link="linear"; 1 and 0 otherwise
    b: float
    trace: FitTrace
    # With bootstrap=B: each value's 95% interval, (low, high), the 2.5th and
    # 97.5th percentiles of its B refits; None without.
    intervals: Optional[Dict[str, Tuple[float, float]]] = None
    # With bootstrap=B: each refit's values, B x free keys in the order of keys.
    replicates: Optional[np.ndarray] = None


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
        writer.writerow([_field(v) for v in row])
    return out.getvalue(), "data"


def _field(value: object) -> object:
    """A column's value as the data file holds it: reals exactly, NaN (pandas'
    and kelvane.batch's summary's missing value) as the empty field a summary
    file leaves."""
    if isinstance(value, (float, np.floating)):
        return "" if math.isnan(value) else repr(float(value))
    return value


_FREE_FORM = "(low, high) or (low, high, start)"


def _free_text(key: object, bounds: object) -> str:
    """KEY=LOW:HIGH[:START] of one free key, or a TypeError or ValueError that
    says what a free key's value must be."""
    if not isinstance(key, str):
        raise TypeError(f"free: each key is an experiment key as text, such as 'learning.rate'; found {key!r}")
    if isinstance(bounds, (str, bytes)) or not hasattr(bounds, "__len__"):
        hint = ""
        if isinstance(bounds, numbers.Real) and not isinstance(bounds, bool):
            hint = (
                f"; a fit searches a range, and to hold {key} at {bounds!r} instead, set it in "
                f"the experiment: kelvane.Experiment({key.replace('.', '_')}={bounds!r})"
            )
        raise TypeError(
            f"free[{key!r}] must be the range the fit searches, {_FREE_FORM}; found {bounds!r}{hint}"
        )
    values = list(bounds)
    if len(values) not in (2, 3):
        raise ValueError(f"free[{key!r}] must be {_FREE_FORM}; found {len(values)} values")
    for value in values:
        if not isinstance(value, numbers.Real) or isinstance(value, bool):
            raise TypeError(f"free[{key!r}] must be {_FREE_FORM} of numbers; found {value!r}")
    return key + "=" + ":".join(repr(float(v)) for v in values)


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
    bootstrap: int = 0,
) -> FitResult:
    """Fits the free keys of `experiment` to the observed values in `data`.

    data is a CSV file (block, mean, optionally sem, pattern and condition
    columns named by experiment keys, or a summary written by kelvane-batch
    --summary as it stands) or a mapping of such columns (a DataFrame, or a
    kelvane.batch result's summary). free maps each key to the range the fit
    searches: (low, high) or (low, high, start), such as
    {"learning.rate": (0.01, 0.2)}. Every candidate runs the same `runs`
    networks from `seed`, so the result equals that of `kelvane-batch fit`
    with the same options, bit for bit, for any threads.

    bootstrap=B adds each value's 95% interval from B residual-bootstrap
    refits, as `kelvane-batch fit --bootstrap B` does, with the same numbers.
    """
    if not hasattr(_kelvane, "_fit"):
        raise RuntimeError("this kelvane was built without fitting (NLopt); build with -DKELVANE_FIT=ON")
    if link not in ("none", "linear"):
        raise ValueError(f"link must be 'none' or 'linear'; found {link!r}")
    runs = _whole_number("runs", runs, 1, _MAX_RUNS)
    seed = _whole_number("seed", seed, 0, _MAX_SEED)
    max_evaluations = _whole_number("max_evaluations", max_evaluations, 1, 1_000_000)
    bootstrap = _whole_number("bootstrap", bootstrap, 0, 100_000)
    threads = (
        _kelvane.default_threads()
        if threads is None
        else _whole_number("threads", threads, 1, _MAX_THREADS)
    )
    experiment = _experiment(experiment)
    if not isinstance(free, Mapping):
        raise TypeError(
            f"free must map each key to {_FREE_FORM}, such as {{'learning.rate': (0.01, 0.2)}}; "
            f"found {free!r}"
        )
    keys = tuple(free.keys())
    texts = [_free_text(key, free[key]) for key in keys]
    text, name = _data_text(data)
    outcome = _kelvane._fit(
        text, name, texts, experiment, runs, seed, threads, link, method, max_evaluations, bootstrap
    )
    fitted, objective, a, b, evaluation, stage, values, objectives, aa, bb = outcome[:10]
    repeat_of, replicates, intervals = outcome[10:]
    best = {key: fitted[key] for key in keys}
    return FitResult(
        experiment=fitted,
        values=best,
        objective=objective,
        link=link,
        a=a,
        b=b,
        trace=FitTrace(evaluation, list(stage), values, objectives, aa, bb, keys, repeat_of),
        intervals=(
            {key: (float(low), float(high)) for key, (low, high) in zip(keys, intervals)}
            if bootstrap > 0
            else None
        ),
        replicates=replicates if bootstrap > 0 else None,
    )
