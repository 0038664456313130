"""Kelvane in Python: the same seeded runs as the window and kelvane-batch, in
process, with the results as numpy arrays.

    >>> import kelvane
    >>> result = kelvane.run(1)
    >>> result.scores[-1]                    # the target's score after block 57
    0.9492807034717445
    >>> spaced = kelvane.Experiment(schedule_target_blocks="26, 28, 30, 32, 34, 56-57")
    >>> batch = kelvane.batch(1, 1000, spaced)
    >>> batch.scores.shape                   # runs x blocks 0..57, NaN after a fault
    (1000, 58)

Run k of a batch reseeds its preparation with seed + k - 1, so the values are
those of `kelvane-batch --seed SEED`, bit for bit, for any number of threads.
"""

from typing import NamedTuple, Tuple

from ._kelvane import Experiment, ExperimentSection, Network, __version__, default_threads, student_t_975
from ._kelvane import _parameter_table, load_network
from ._runs import BatchResult, Fault, Replay, RunResult, batch, replay, resume, run
from ._fit import FitResult, FitTrace, fit

__all__ = [
    "Experiment",
    "ExperimentSection",
    "Parameter",
    "PARAMETERS",
    "Fault",
    "RunResult",
    "BatchResult",
    "run",
    "batch",
    "fit",
    "FitResult",
    "FitTrace",
    "Network",
    "load_network",
    "resume",
    "replay",
    "Replay",
    "default_threads",
    "student_t_975",
]


class Parameter(NamedTuple):
    """One key an experiment can set."""

    key: str
    """The dotted name, "learning.rate"."""
    type: str
    """"int", "float", "str", "block list" or "pattern"."""
    default: object
    """The value in the default experiment."""
    allowed: str
    """What a value may be, as the error messages say it."""
    help: str
    """What the key means."""


PARAMETERS: Tuple[Parameter, ...] = tuple(Parameter(*row) for row in _parameter_table())
"""Every key of an experiment, in the order of the experiment file."""

# Everything public is kelvane.X to its users, wherever it is defined.
for _public in (Fault, RunResult, BatchResult, run, batch, resume):
    _public.__module__ = __name__

del _parameter_table, _public, NamedTuple, Tuple
