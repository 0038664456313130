#!/usr/bin/env python3
"""The processor time of compiling translation units with and without their
target's precompiled header, from a build's compilation database.

    python3 scripts/measure_precompiled_headers.py build/release/compile_commands.json REGEX COUNT

compiles the first COUNT source files (not generated ones) matching REGEX that
have a precompiled header,
each once with it and once without (the compiler cache off), one at a time, and
prints the running totals of user and system time of the compilers."""

import json
import os
import re
import resource
import subprocess
import sys


def children_time() -> float:
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def main() -> None:
    database, pattern, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    entries = [e for e in json.load(open(database))
               if re.search(pattern, e["file"]) and "cmake_pch" in e["command"]
               and not e["file"].startswith(e["directory"])][:count]
    environment = dict(os.environ, CCACHE_DISABLE="1")
    totals = {"with": 0.0, "without": 0.0}
    for entry in entries:
        command = re.sub(r" -o \S+", " -o /dev/null", entry["command"])
        commands = {"with": command,
                    "without": re.sub(r" -Winvalid-pch| -include \S*/cmake_pch\.hxx", "", command)}
        for name, text in commands.items():
            before = children_time()
            subprocess.run(text, shell=True, cwd=entry["directory"], check=True, env=environment,
                           stderr=subprocess.DEVNULL)
            totals[name] += children_time() - before
        print(f"{os.path.basename(entry['file'])}: with {totals['with']:.1f} s, "
              f"without {totals['without']:.1f} s", flush=True)


if __name__ == "__main__":
    main()
