"""Type stubs of the extension module; the kelvane package presents it."""

import os
from typing import Any, Dict, Iterator, List, Mapping, Optional, Sequence, Tuple, Union

import numpy as np

Value = Union[int, float, str, Tuple[float, ...]]
ValueIn = Union[int, float, str, "os.PathLike[str]", Sequence[float], np.ndarray, None]

__version__: str
_MAX_RUNS: int
_MAX_THREADS: int

class ExperimentSection:
    """The keys of one section of an experiment, as attributes."""

    def __getattr__(self, name: str) -> Value: ...
    def __dir__(self) -> List[str]: ...
    def __setattr__(self, name: str, value: object) -> None:
        """Raises AttributeError: experiments are immutable; use with_values."""

class Experiment:
    """An experiment: the model's and the schedule's parameters.

    Experiment() is the default experiment; Experiment(values, **keywords) is
    the default with some keys changed, as with_values takes them;
    Experiment.load(path) reads an experiment file. Every key
    reads as an attribute (e.learning.rate, e.learning_rate) and by its dotted
    name (e["learning.rate"]). An Experiment never changes: setting an
    attribute raises AttributeError; with_values returns a changed copy. A
    value of the wrong type raises TypeError, a value out of range ValueError,
    both with kelvane-batch's message.
    """

    name: str
    network: ExperimentSection
    settling: ExperimentSection
    learning: ExperimentSection
    test: ExperimentSection
    preparation: ExperimentSection
    schedule: ExperimentSection
    display: ExperimentSection
    target: ExperimentSection

    def __init__(self, values: Optional[Mapping[str, ValueIn]] = None, /, **keywords: ValueIn) -> None: ...
    @staticmethod
    def load(path: Union[str, "os.PathLike[str]"]) -> "Experiment":
        """Reads an experiment file (TOML). FileNotFoundError when there is no
        such file, ValueError with kelvane-batch's message for anything wrong in it."""
    @staticmethod
    def from_toml(text: str) -> "Experiment":
        """Reads an experiment from TOML text. Raises ValueError."""
    def to_toml(self) -> str:
        """The experiment as TOML with every key."""
    def with_values(self, values: Optional[Mapping[str, ValueIn]] = None, /, **keywords: ValueIn) -> "Experiment":
        """A copy with some keys changed: with_values({"learning.rate": 0.03}) or
        with_values(learning_rate=0.03). Raises TypeError for a value of the
        wrong type, ValueError for one out of range."""
    def keys(self) -> List[str]:
        """The dotted names of every key, in the order of the experiment file."""
    def to_dict(self) -> Dict[str, Value]:
        """Every dotted key with its value."""
    def __getattr__(self, name: str) -> Any: ...
    def __setattr__(self, name: str, value: object) -> None:
        """Raises AttributeError: experiments are immutable; use with_values."""
    def __delattr__(self, name: str) -> None:
        """Raises AttributeError: experiments are immutable."""
    def __getitem__(self, key: str) -> Value: ...
    def __contains__(self, key: object) -> bool: ...
    def __iter__(self) -> Iterator[str]: ...
    def __len__(self) -> int: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...
    def __repr__(self) -> str:
        """The keys written, in the keyword spelling, and the tables counted and named."""
    def __str__(self) -> str:
        """The whole experiment as TOML, as to_toml() gives it."""

def default_threads() -> int:
    """The threads a batch uses when none are asked for: one per core this
    process may run on, as kelvane-batch."""

def student_t_975(degrees_of_freedom: int) -> float:
    """t(0.975, df): the quantile of Student's t distribution that
    kelvane-batch's 95% intervals use, mean -/+ t * sem."""

def _parameter_table() -> List[Tuple[str, str, Value, str, str]]: ...

class _RunResultFields:
    """One run's values, named as RunResult's fields."""

    _fields: Tuple[str, ...]
    @property
    def scores(self) -> np.ndarray: ...
    @property
    def attempts(self) -> int: ...
    @property
    def fault(self) -> Optional[Tuple[str, int]]: ...
    @property
    def target(self) -> np.ndarray: ...
    @property
    def activations(self) -> Optional[np.ndarray]: ...
    @property
    def weights(self) -> Optional[np.ndarray]: ...
    @property
    def pattern_scores(self) -> np.ndarray: ...
    @property
    def patterns(self) -> List[str]: ...
    @property
    def networks(self) -> Optional[List[Network]]: ...
    @property
    def network(self) -> Optional[Network]: ...

class _BatchResultFields:
    """A batch's values, named as BatchResult's fields."""

    _fields: Tuple[str, ...]
    @property
    def scores(self) -> np.ndarray: ...
    @property
    def seeds(self) -> np.ndarray: ...
    @property
    def attempts(self) -> np.ndarray: ...
    @property
    def faults(self) -> List[Optional[Tuple[str, int]]]: ...
    @property
    def summary(self) -> Dict[str, np.ndarray]: ...
    @property
    def pattern_scores(self) -> np.ndarray: ...
    @property
    def patterns(self) -> List[str]: ...

class _ReplayFields:
    """A replay's values, named as Replay's fields."""

    _fields: Tuple[str, ...]
    @property
    def input(self) -> Optional[np.ndarray]: ...
    @property
    def activations(self) -> Optional[np.ndarray]: ...
    @property
    def pattern(self) -> Optional[str]: ...
    @property
    def fault(self) -> Optional[Tuple[str, int]]: ...

def _run(
    seed: int, experiment: Experiment, activations: bool, weights: bool, networks: bool
) -> _RunResultFields: ...
def _batch(first_seed: int, runs: int, experiment: Experiment, threads: int) -> _BatchResultFields: ...
def _fit(
    csv: str,
    name: str,
    free: List[str],
    experiment: Experiment,
    runs: int,
    seed: int,
    threads: int,
    link: str,
    method: str,
    max_evaluations: int,
    bootstrap: int,
) -> Tuple[
    Experiment,
    float,
    float,
    float,
    np.ndarray,
    List[str],
    np.ndarray,
    np.ndarray,
    np.ndarray,
    np.ndarray,
    np.ndarray,
    np.ndarray,
    np.ndarray,
]: ...

class Network:
    """A network as a run left it after one of its blocks, with its random
    stream: load_network(path) reads one, save(path) writes one."""

    @property
    def weights(self) -> np.ndarray:
        """units x units; weights[i][j] from unit j + 1 to unit i + 1."""
    @property
    def activations(self) -> np.ndarray: ...
    @property
    def patterns(self) -> np.ndarray:
        """patterns x units; the first is the target."""
    @property
    def pattern_names(self) -> List[str]: ...
    @property
    def scores(self) -> np.ndarray:
        """(block + 1) x patterns: block 0 the accepted network."""
    @property
    def random_state(self) -> Tuple[np.ndarray, int]:
        """The Mersenne Twister's 624 state words, and how many outputs of them were taken."""
    @property
    def seed(self) -> int: ...
    @property
    def attempts(self) -> int: ...
    @property
    def block(self) -> int: ...
    @property
    def complete(self) -> bool: ...
    @property
    def program_version(self) -> str: ...
    @property
    def experiment(self) -> Experiment: ...
    def save(self, path: Union[str, "os.PathLike[str]"]) -> None:
        """Writes the network file (HDF5); a failure leaves any file of that name
        as it was. Raises OSError as open(path, "w") does: FileNotFoundError
        when its folder does not exist."""
    def __eq__(self, other: object) -> bool: ...

def load_network(path: Union[str, "os.PathLike[str]"]) -> Network:
    """Reads a network file. FileNotFoundError when there is no such file, as
    open() raises it; ValueError for one that is not a whole, consistent file."""

def _run_from_network(seed: int, network: Network, experiment: Experiment, resume: bool) -> _RunResultFields: ...
def _replay(
    seed: int, block: int, presentation: int, experiment: Experiment, start: Optional[Network]
) -> _ReplayFields: ...
def _run_keeping_network(seed: int, experiment: Experiment) -> _RunResultFields: ...
