#!/usr/bin/env python3
"""The layer rule of docs/architecture.md: no library includes one above it.

Reads the `#include "..."` lines of every source and header of the libraries
(and of their tests, which mirror them) and names each file that includes a
library it may not use, with the include. ctest runs it as layer_rule; by hand:

    python3 scripts/check_layers.py [SOURCE_FOLDER]

Exit status 0 when the rule holds, 1 when it is broken.
"""

import os
import re
import sys

# What each library may include besides itself, lowest library first. A
# library below another never names it; the front ends (the window's
# main_window, batch, python) never name each other. network_file and fit both
# stand on results, side by side. charts draws with Qt Gui alone, for the batch
# tool and the window. The window's session has no Qt, so it draws nothing.
MAY_USE = {
    "model": [],
    "run": ["model"],
    "experiment": ["model", "run"],
    "results": ["model", "run", "experiment"],
    "network_file": ["model", "run", "experiment", "results"],
    "fit": ["model", "run", "experiment", "results"],
    "charts": ["model", "run", "experiment", "results", "fit"],
    "ui/panels": ["model", "run", "charts"],
    "ui/artwork": ["model", "run", "charts", "ui/panels"],
    "ui/session": ["model", "run", "experiment", "results", "network_file"],
    "ui/inspector": ["model", "run", "experiment", "results", "charts", "ui/panels"],
    "ui/main_window": ["model", "run", "experiment", "results", "network_file", "charts",
                       "ui/panels", "ui/artwork", "ui/session", "ui/inspector"],
    "batch": ["model", "run", "experiment", "results", "network_file", "fit", "charts"],
    "python": ["model", "run", "experiment", "results", "network_file", "fit"],
}

# Includes that break the rule today and are on their way out; each says how.
# One that no longer occurs is reported, so that the list stays true.
EXCEPTIONS = set()

# Folders above every library: they may include anything. The tests of a
# library are checked as the library (tests/run as run), their helpers in
# tests/support and the other test folders are not.
ABOVE_ALL = {"tests", "bench", "fuzz", "scripts", "packaging", "docs", "experiments", "cmake"}

SOURCE = re.compile(r"\.(h|hpp|cpp|cc|in)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def library_of(path):
    """The library a path inside the project belongs to ("ui/panels/x.h" is
    ui/panels, "tests/run/x.cpp" run), or None for a folder above them all."""
    parts = path.split("/")
    if parts[0] == "tests" and len(parts) > 2:
        parts = parts[1:]
    name = "/".join(parts[:2]) if parts[0] == "ui" and len(parts) > 2 else parts[0]
    return name if name in MAY_USE else None


def checked_files(root):
    """Every source and header of the libraries and of their tests, as paths
    relative to root with forward slashes."""
    folders = sorted({name.split("/")[0] for name in MAY_USE})
    for top in folders + [os.path.join("tests", folder) for folder in folders]:
        for directory, subfolders, files in os.walk(os.path.join(root, top)):
            subfolders.sort()
            for name in sorted(files):
                if SOURCE.search(name):
                    path = os.path.relpath(os.path.join(directory, name), root)
                    yield path.replace(os.sep, "/")


def problems(root, exceptions=EXCEPTIONS):
    """The rule's breaches, one line each, and the exceptions that no longer occur."""
    found = []
    seen_exceptions = set()
    for path in checked_files(root):
        library = library_of(path)
        if library is None:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, start=1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = match.group(1)
                # A name without a folder is the including file's neighbour.
                if "/" not in included:
                    continue
                used = library_of(included)
                if used is None:
                    top = included.split("/")[0]
                    if top not in ABOVE_ALL and os.path.isdir(os.path.join(root, top)):
                        found.append(f"{path}:{number}: includes {included}, "
                                     f"whose folder {top}/ is not in the layer table")
                    continue
                if used == library or used in MAY_USE[library]:
                    continue
                if (path, included) in exceptions:
                    seen_exceptions.add((path, included))
                    continue
                allowed = ", ".join(MAY_USE[library]) or "no other library"
                found.append(f"{path}:{number}: includes {included}: "
                             f"{library} may use {allowed}")
    for path, included in sorted(set(exceptions) - seen_exceptions):
        found.append(f"{path}: no longer includes {included}: "
                     "remove it from EXCEPTIONS in scripts/check_layers.py")
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    found = problems(os.path.abspath(root))
    for line in found:
        print(line)
    if found:
        print(f"layer rule broken: {len(found)} include(s); the table is MAY_USE in "
              "scripts/check_layers.py (docs/architecture.md, Layers)")
        return 1
    print("layer rule holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
