"""What the gallery scripts share: running kelvane-batch, reading its files,
intervals, and writing a figure as PNG and SVG with the same bytes every time.

The tool is build/release/batch/kelvane-batch unless KELVANE_BATCH names another.
Needs matplotlib and numpy (bash scripts/setup.sh --tests installs them).
"""

import csv
import os
import pathlib
import subprocess
import sys
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXPERIMENTS = ROOT / "experiments" / "gallery"
FIGURES = ROOT / "docs" / "gallery"
COLOURS = ["#000080", "#c00000", "#008000", "#8000a0", "#a06000", "#008080"]
BOOTSTRAP_SAMPLES = 2000


def batch_program():
    return os.environ.get("KELVANE_BATCH", str(ROOT / "build/release/batch/kelvane-batch"))


def run_batch(args):
    """Runs kelvane-batch on one thread (the figures' times are for one core of
    two, leaving the other free) and returns its wall time in seconds."""
    command = [batch_program(), "--threads", "1", "--quiet"] + [str(a) for a in args]
    start = time.monotonic()
    subprocess.run(command, check=True)
    return time.monotonic() - start


def read_csv(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def relative(path):
    """A path as the manifest and the page show it: from the repository's root."""
    return os.path.relpath(path, ROOT)


def bootstrap(rng, samples, statistic):
    """The 2.5% and 97.5% points of a statistic of the rows of samples, each
    redrawn with replacement BOOTSTRAP_SAMPLES times from a seeded generator."""
    n = samples.shape[0]
    values = [statistic(samples[rng.integers(0, n, n)]) for _ in range(BOOTSTRAP_SAMPLES)]
    return np.nanpercentile(values, 2.5), np.nanpercentile(values, 97.5)


def new_figure(width=9, height=5, columns=1):
    # The same SVG from the same data: no date, fixed element ids.
    plt.rcParams["svg.hashsalt"] = "kelvane-gallery"
    return plt.subplots(1, columns, figsize=(width, height), dpi=100)


def save_figure(fig, name):
    fig.tight_layout()
    for suffix in ("png", "svg"):
        fig.savefig(FIGURES / f"{name}.{suffix}", metadata={"Date": None} if suffix == "svg" else {"Software": None})
    plt.close(fig)


def say(text):
    print(text)
    sys.stdout.flush()
