#!/usr/bin/env bash
# Static checks of the project's own sources: clang-tidy 22 (checks in
# .clang-tidy) and cppcheck, each over the files of the release build's
# compilation database, generated files left out. Any finding fails.
#
#   bash scripts/lint.sh            every source of the project
#   bash scripts/lint.sh FILE...    only these (.cpp files of the database)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
db=build/lint

bash scripts/setup.sh --tests
cmake --preset release >/dev/null
# Generated headers (moc, uic) must exist for the sources that include them.
cmake --build --preset release >/dev/null
# The release build's compilation database without its precompiled headers:
# they are a shortcut of the build (in GCC's format, which clang cannot read),
# and without them each file is checked for including what it uses.
mkdir -p "$db"
python3 - build/release/compile_commands.json "$db/compile_commands.json" <<'EOF'
import json, re, sys

entries = json.load(open(sys.argv[1]))
for entry in entries:
    entry["command"] = re.sub(r" -Winvalid-pch| -include \S*/cmake_pch\.hxx", "", entry["command"])
with open(sys.argv[2], "w") as database:
    json.dump(entries, database, indent=1)
EOF

if [ $# -gt 0 ]; then
  files=()
  for f in "$@"; do files+=("$(realpath "$f")"); done
else
  # The database names every translation unit; moc and rcc output lives under build/.
  mapfile -t files < <(sed -nE 's/^ *"file": "(.*)",?$/\1/p' "$db/compile_commands.json" |
    grep -v "^$root/build/" | sort -u)
fi
[ ${#files[@]} -gt 0 ] || { echo "lint: no sources found in $db" >&2; exit 1; }

# The project's own headers are those of the folders that .clang-tidy names,
# here anchored at the checkout, so that nothing under build/ is checked.
folders=$(sed -nE "s/^HeaderFilterRegex: '\/\(([a-z_|]+)\)\/.*/\1/p" .clang-tidy)
[ -n "$folders" ] || { echo "lint: no list of folders in .clang-tidy's HeaderFilterRegex" >&2; exit 1; }
own_headers="^$root/($folders)/"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

echo "lint: clang-tidy on ${#files[@]} files"
# Per folder, on top of .clang-tidy:
# - tests: no path-sensitive analysis. It walks every path through the test
#   framework's macros, which triples the time of a test file, and the paths it
#   finds there are the framework's and Qt's (objects handed to Qt for good),
#   not the tests'. Every other check still runs on the tests.
# - bench: Google Benchmark's loop, `for (auto _ : state)`, never reads its
#   variable by design.
# clang-tidy 22 (Debian 12's security updates) no longer walks the system
# headers' code for every check: a file costs a half to three quarters of what
# clang-tidy 14 took, and this whole script about 10½ minutes instead of 17.
tidy=clang-tidy-22
command -v "$tidy" >/dev/null || { echo "lint: $tidy is missing; scripts/setup.sh --tests installs it" >&2; exit 1; }
tidy_status=0
printf '%s\n' "${files[@]}" |
  xargs -P 2 -I{} sh -c '
      case "$3" in
        "$5"/tests/*) set -- "$@" "--checks=-clang-analyzer-*" ;;
        "$5"/bench/*) set -- "$@" "--checks=-clang-analyzer-deadcode.DeadStores" ;;
      esac
      log="$4/$(echo "$3" | tr / _).log"
      db=$1 headers=$2 file=$3 tidy=$6
      shift 6
      "$tidy" -p "$db" --quiet --header-filter="$headers" "$@" "$file" >"$log" 2>&1
    ' _ "$db" "$own_headers" {} "$logs" "$root" "$tidy" ||
  tidy_status=$?
if [ "$tidy_status" -ne 0 ]; then
  # Compiler chatter ("N warnings generated.") hides the findings.
  cat "$logs"/*.log | grep -vE '^[0-9]+ warnings? generated\.$' >&2
  echo "lint: clang-tidy found problems" >&2
fi

echo "lint: cppcheck"
# cppcheck matches its filter against paths relative to the project.
filters=()
if [ $# -gt 0 ]; then
  for f in "${files[@]}"; do filters+=("--file-filter=$(realpath --relative-to="$root" "$f")"); done
fi
cppcheck_status=0
# Generated files (moc) are left out by their path relative to the project;
# Google Benchmark's callbacks must take a non-const State&, whatever they do.
cppcheck --project="$db/compile_commands.json" -i build/ --std=c++20 -j "$(nproc)" \
  --library=googletest --library=qt --library=scripts/cppcheck_googletest.cfg \
  --enable=warning,style,performance,portability --inline-suppr \
  --suppress=useStlAlgorithm --suppress=unusedStructMember \
  --suppress='constParameterCallback:bench/*' \
  --error-exitcode=1 --quiet \
  --template='{file}:{line}: {severity}: {message} [{id}]' \
  "${filters[@]}" >&2 || cppcheck_status=$?
[ "$cppcheck_status" -eq 0 ] || echo "lint: cppcheck found problems" >&2

if [ "$tidy_status" -ne 0 ] || [ "$cppcheck_status" -ne 0 ]; then
  exit 1
fi
echo "lint: clean"
