"""kelvane.run and kelvane.batch: argument checks and the result records
around the engine's calls."""

import operator
from dataclasses import dataclass, field
from typing import Any, Dict, Iterable, List, NamedTuple, Optional, Union

import numpy as np

from . import _kelvane
from ._kelvane import Experiment, Network

# As kelvane-batch allows them.
_MAX_SEED = 2**32 - 1
_MAX_RUNS = _kelvane._MAX_RUNS
_MAX_THREADS = _kelvane._MAX_THREADS
_RECORDABLE = ("activations", "weights", "networks")


class Fault(NamedTuple):
    """Why a run stopped before its last block.

    kind is "overflow", "division by zero" or "invalid operation" (a
    floating-point fault, the model's own behaviour in about 1 run in 100), or
    "preparation failed" (no network drawn was below the threshold). block is
    the block it struck in: 0 for the preparation, b when block b was running
    and scores up to block b - 1 exist.
    """

    kind: str
    block: int


@dataclass(frozen=True, repr=False, eq=False)
class RunResult:
    """One run: its seed, the preparation's attempts, the score of every block.

    scores[0] is the score the preparation accepted, scores[b] the score after
    block b; blocks a fault kept from running are NaN. target holds the units'
    target values (NaN when no network was accepted). activations[b] ((blocks +
    1) x units) and weights[b] ((blocks + 1) x units x units, weights[b][i][j]
    from unit j to unit i) hold the network that scores[b] was measured on: row
    0 the network the preparation accepted, row b the network after block b.
    They are None unless run was asked to record them; NaN after a fault.
    networks[b] (asked for with "networks") is the kelvane.Network after block
    b, random stream included, as `kelvane-batch --save-networks DIR
    --save-blocks b` saves it: networks[b].save(path) writes the same bytes,
    and kelvane.resume(networks[b]) continues the run to its own bits. After a
    fault it ends with the last block completed.
    pattern_scores ((blocks + 1) x patterns) holds every pattern's score, the
    patterns named by patterns in declaration order; scores is its first
    column. A block a fault struck in is NaN for every pattern.
    """

    seed: int
    attempts: int
    scores: np.ndarray
    fault: Optional[Fault]
    experiment: Experiment
    target: np.ndarray
    activations: Optional[np.ndarray] = None
    weights: Optional[np.ndarray] = None
    network: Optional[Network] = None
    """The network as the run ended, with its random stream, when asked for
    (keep_network=True) and the run completed; network.save(path) writes it."""
    pattern_scores: Optional[np.ndarray] = None
    patterns: List[str] = field(default_factory=list)
    networks: Optional[List[Network]] = None

    @property
    def completed(self) -> bool:
        """True when the run reached its last block."""
        return self.fault is None

    def __repr__(self) -> str:
        return (
            f"RunResult(seed={self.seed}, attempts={self.attempts}, "
            f"blocks={len(self.scores) - 1}, fault={self.fault!r})"
        )


@dataclass(frozen=True, repr=False, eq=False)
class BatchResult:
    """Many runs: row k - 1 is run k, whose preparation used seeds[k - 1].

    scores is runs x (blocks + 1) as in RunResult.scores, NaN from the block a
    fault struck in; faults[k - 1] is None or the Fault of run k; attempts are
    the networks each preparation drew (0 when a fault struck while preparing).
    summary holds kelvane-batch's --summary as columns (numpy arrays: block,
    target, n, mean, sd, sem, ci95_low, ci95_high; NaN where the tool leaves a
    field empty), over the runs that reached each block. With several
    patterns, pattern_scores is runs x (blocks + 1) x patterns (scores is its
    first pattern), and the summary has a row per block and pattern, with a
    pattern column (the names) and shown in place of target, as kelvane-batch's.
    """

    scores: np.ndarray
    seeds: np.ndarray
    attempts: np.ndarray
    faults: List[Optional[Fault]]
    summary: Dict[str, np.ndarray]
    experiment: Experiment
    pattern_scores: Optional[np.ndarray] = None
    patterns: List[str] = field(default_factory=list)

    @property
    def completed(self) -> np.ndarray:
        """A boolean per run: True when it reached its last block."""
        return np.array([fault is None for fault in self.faults], dtype=bool)

    def __len__(self) -> int:
        return len(self.seeds)

    def __repr__(self) -> str:
        stopped = sum(fault is not None for fault in self.faults)
        return (
            f"BatchResult(runs={len(self)}, first_seed={int(self.seeds[0])}, "
            f"blocks={self.scores.shape[1] - 1}, stopped={stopped})"
        )


def _whole_number(name: str, value: object, low: int, high: int) -> int:
    """value as an int within low..high, or TypeError / ValueError saying why not."""
    if isinstance(value, bool) or isinstance(value, float):
        raise TypeError(f"{name} must be an int; found {type(value).__name__} {value!r}")
    try:
        number = operator.index(value)
    except TypeError:
        raise TypeError(f"{name} must be an int; found {type(value).__name__} {value!r}") from None
    if not low <= number <= high:
        raise ValueError(f"{name} must be a whole number from {low} to {high}; found {number}")
    return number


def _experiment(experiment: Optional[Experiment]) -> Experiment:
    if experiment is None:
        return Experiment()
    if not isinstance(experiment, Experiment):
        raise TypeError(
            "experiment must be a kelvane.Experiment (Experiment.load(path) reads a file); "
            f"found {type(experiment).__name__}"
        )
    return experiment


def _recorded(record: Union[str, Iterable[str]]) -> set:
    wanted = {record} if isinstance(record, str) else set(record)
    unknown = wanted - set(_RECORDABLE)
    if unknown:
        raise ValueError(
            f"record takes {', '.join(repr(name) for name in _RECORDABLE[:-1])} and "
            f"{_RECORDABLE[-1]!r}; found {sorted(unknown)!r}"
        )
    return wanted


def run(
    seed: int,
    experiment: Optional[Experiment] = None,
    record: Union[str, Iterable[str]] = (),
    start: Optional[Network] = None,
    keep_network: bool = False,
) -> RunResult:
    """Performs one run and returns its RunResult.

    seed (0 to 2**32 - 1) reseeds the preparation, as the window's run whose
    preparation drew that seed and run 1 of `kelvane-batch --seed SEED`.
    experiment defaults to Experiment(). record asks for the network the
    preparation accepted and the network after each block: "activations",
    "weights" (arrays), "networks" (kelvane.Network objects, which save and
    resume), or several as a tuple.

    start, a kelvane.Network, starts the run from that network instead of
    preparing one (as `kelvane-batch --start-from`): the seed reseeds the
    stream for the blocks, attempts is 0 and scores[0] is the network's latest
    score. Without experiment, such a run takes the experiment the network was
    run under (start.experiment). keep_network=True keeps the network as the run ended (result.network).

    A floating-point fault or a failed preparation is not an exception: the
    result's fault says what stopped the run and where. The GIL is released
    while the run computes.
    """
    seed = _whole_number("seed", seed, 0, _MAX_SEED)
    # From a network without an experiment, the experiment it was run under, as
    # `kelvane-batch --start-from` and the window's --network take it.
    if start is not None and experiment is None and isinstance(start, Network):
        experiment = start.experiment
    experiment = _experiment(experiment)
    wanted = _recorded(record)
    if start is not None:
        if not isinstance(start, Network):
            raise TypeError(f"start must be a kelvane.Network; found {type(start).__name__}")
        if wanted:
            raise ValueError("record cannot go with start: the run keeps its network with keep_network=True")
        return _from_network(seed, start, experiment, False, keep_network)
    if keep_network and wanted:
        raise ValueError("record and keep_network=True cannot go together")
    if keep_network:
        return _result(seed, experiment, _kelvane._run_keeping_network(seed, experiment))
    return _result(
        seed,
        experiment,
        _kelvane._run(seed, experiment, "activations" in wanted, "weights" in wanted, "networks" in wanted),
    )


def _fault(fault: Optional[tuple]) -> Optional[Fault]:
    """The engine's (kind, block) as a Fault; None stays None."""
    return None if fault is None else Fault(*fault)


def _named(
    fields: Union["_kelvane._RunResultFields", "_kelvane._BatchResultFields", "_kelvane._ReplayFields"],
) -> Dict[str, Any]:
    """The values of the engine's record by the names of its fields, which are
    those of the result it fills: a field added to the record reaches the
    result with no change here."""
    return {name: getattr(fields, name) for name in fields._fields}


def _result(seed: int, experiment: Experiment, fields: "_kelvane._RunResultFields", **given) -> RunResult:
    """The RunResult of one run, however it was made, from the engine's record;
    given replaces what the record holds."""
    values = _named(fields)
    values["fault"] = _fault(values["fault"])
    values.update(given)
    return RunResult(seed=seed, experiment=experiment, **values)


def resume(
    network: Network, experiment: Optional[Experiment] = None, keep_network: bool = False
) -> RunResult:
    """Continues the run saved in `network` from its block to the end of its
    experiment (or of `experiment`), with its own random stream: the scores,
    every pattern's in pattern_scores, are those of the run made in one piece,
    bit for bit (as `kelvane-batch --resume`), the saved blocks' included."""
    if not isinstance(network, Network):
        raise TypeError(f"network must be a kelvane.Network; found {type(network).__name__}")
    experiment = network.experiment if experiment is None else _experiment(experiment)
    return _from_network(network.seed, network, experiment, True, keep_network)


def _from_network(
    seed: int, network: Network, experiment: Experiment, resuming: bool, keep_network: bool
) -> RunResult:
    fields = _kelvane._run_from_network(seed, network, experiment, resuming)
    return _result(
        network.seed if resuming else seed,
        experiment,
        fields,
        network=fields.network if keep_network else None,
    )


class Replay(NamedTuple):
    """One presentation of a run, settled again cycle by cycle.

    input holds the external input the presentation settled under (one value
    per unit); activations ((cycles + 1) x units) the activations, row 0
    before the first cycle and the last row after the last. pattern is the
    name of the pattern shown, or None for a random input. When the run did
    not reach the presentation, fault says why, as RunResult.fault does, and
    input, activations and pattern are None.
    """

    input: Optional[np.ndarray]
    activations: Optional[np.ndarray]
    pattern: Optional[str]
    fault: Optional[Fault]


def replay(
    seed: int,
    block: int,
    presentation: int,
    experiment: Optional[Experiment] = None,
    start: Optional[Network] = None,
) -> Replay:
    """Replays presentation `presentation` of block `block` of the run that
    kelvane.run(seed, experiment, start=start) makes, and returns its Replay.

    Runs are exact, so the replay settles the very values the run settled: the
    last row of a block's last presentation equals the activations kelvane.run
    records after that block. Without experiment: the default experiment, or
    with start the experiment the network was run under. A block or
    presentation the experiment does not have is a ValueError.
    """
    seed = _whole_number("seed", seed, 0, _MAX_SEED)
    block = _whole_number("block", block, 1, 2**31 - 1)
    presentation = _whole_number("presentation", presentation, 1, 2**31 - 1)
    if start is not None and not isinstance(start, Network):
        raise TypeError(f"start must be a kelvane.Network; found {type(start).__name__}")
    if start is not None and experiment is None:
        experiment = start.experiment
    experiment = _experiment(experiment)
    values = _named(_kelvane._replay(seed, block, presentation, experiment, start))
    values["fault"] = _fault(values["fault"])
    return Replay(**values)


def batch(
    seed: int,
    runs: int,
    experiment: Optional[Experiment] = None,
    threads: Optional[int] = None,
) -> BatchResult:
    """Performs `runs` runs, run k with seed (seed + k - 1) mod 2**32, and
    returns their BatchResult.

    The values equal those of `kelvane-batch --seed SEED --runs RUNS`, bit for
    bit, for any number of threads. threads defaults to one per core this
    process may run on (default_threads()), as kelvane-batch.

    The runs compute without the GIL, so other Python threads go on. Ctrl+C
    (KeyboardInterrupt) stops the batch within a fraction of a second; the
    runs in progress finish and are dropped.
    """
    seed = _whole_number("seed", seed, 0, _MAX_SEED)
    runs = _whole_number("runs", runs, 1, _MAX_RUNS)
    threads = (
        _kelvane.default_threads()
        if threads is None
        else _whole_number("threads", threads, 1, _MAX_THREADS)
    )
    experiment = _experiment(experiment)
    values = _named(_kelvane._batch(seed, runs, experiment, threads))
    values["faults"] = [_fault(fault) for fault in values["faults"]]
    return BatchResult(experiment=experiment, **values)
