#!/usr/bin/env bash
# Builds the Debian package from the release build and checks it as a user meets
# it: lintian finds no error and no warning; the AppStream description and the
# desktop entry are valid; unpacked, the batch tool writes the bytes of the
# build tree, the Python module imports and gives the same numbers, and the
# window starts (in an X server of its own). Then, where the machine allows
# (root or sudo, kelvane not installed yet), a real installation: apt resolves
# the dependencies, `man kelvane-batch` finds its page, /usr/bin/python3 imports
# the module, and the removal leaves the package list and /usr as they were.
#   scripts/check_package.sh [BUILD_DIR]   (default build/release, already built)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/release}")
export LC_ALL=C.UTF-8

tmp=$(mktemp -d)
pids=()
installed_here=""
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
cleanup() {
	for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
	# A failed check must not leave the package on the machine.
	[ -z "$installed_here" ] || $sudo apt-get purge -y -q kelvane >/dev/null 2>&1 || true
	rm -rf "$tmp"
}
trap cleanup EXIT
say() { echo "check_package: $*"; }
fail() { echo "check_package: FAILED: $*" >&2; exit 1; }

# The package, from the build as it is (the man pages are part of it).
cmake --build "$build" --target kelvane kelvane-batch kelvane_python kelvane_man_pages kelvane_changelog >/dev/null
(cd "$build" && cpack -G DEB -B "$tmp/package" >/dev/null)
deb=$(echo "$tmp"/package/kelvane_*.deb)
[ -f "$deb" ] || fail "cpack wrote no package"
say "$(basename "$deb"): $(stat -c %s "$deb") bytes, installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
say "Depends: $(dpkg-deb -f "$deb" Depends)"

# lintian: no error and no warning. The package overrides no tag; the
# information tags, shown too, are none today either.
lintian --fail-on error,warning --display-info "$deb" || fail "lintian"
say "lintian: no errors, no warnings"

root=$tmp/root
dpkg-deb -x "$deb" "$root"
appstreamcli validate --no-net "$root"/usr/share/metainfo/io.github.kelvane.Kelvane.metainfo.xml >/dev/null ||
	fail "appstreamcli validate"
desktop-file-validate "$root"/usr/share/applications/kelvane.desktop || fail "desktop-file-validate"
say "AppStream description and desktop entry valid"

# The same bytes as the build tree: the summary on standard output, the runs
# and the summary files.
same_batch() { # PROGRAM_A PROGRAM_B
	local side=0 program file
	for program in "$1" "$2"; do
		side=$((side + 1))
		mkdir -p "$tmp/batch$side"
		(cd "$tmp/batch$side" && "$program" --seed 1 --runs 3 --quiet >stdout.csv &&
			"$program" --seed 1 --runs 3 --quiet --out runs.csv --summary summary.csv >/dev/null)
	done
	for file in stdout.csv runs.csv summary.csv; do
		cmp "$tmp/batch1/$file" "$tmp/batch2/$file" || return 1
	done
	rm -rf "$tmp/batch1" "$tmp/batch2"
}
same_batch "$build/batch/kelvane-batch" "$root/usr/bin/kelvane-batch" ||
	fail "the packaged kelvane-batch writes other bytes than the build tree's"
say "packaged kelvane-batch --seed 1 --runs 3: the build tree's bytes"

python_bytes() { # PYTHONPATH
	PYTHONPATH=$1 PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c '
import sys, kelvane
sys.stdout.buffer.write(kelvane.batch(1, 3, threads=1).scores.tobytes())'
}
cmp <(python_bytes "$build/python") <(python_bytes "$root/usr/lib/python3/dist-packages") ||
	fail "the packaged Python module gives other numbers than the build tree's"
say "packaged Python module: the build tree's numbers"

# The window starts and shows itself.
# shellcheck source=scripts/private_x_server.sh disable=SC1091
source scripts/private_x_server.sh
start_private_x_server
"$root/usr/bin/kelvane" --seed 1 &
pids+=($!)
timeout 30 xdotool search --sync --onlyvisible --name '^Kelvane$' >/dev/null ||
	fail "the packaged window did not appear"
kill "${pids[-1]}"
say "packaged window starts"

# A real installation and removal.
if [ -n "$sudo" ] && ! sudo -n true 2>/dev/null; then
	say "not root and no sudo: real installation skipped"
	exit 0
fi
if [ "$(dpkg-query -W -f='${db:Status-Status}' kelvane 2>/dev/null)" = installed ]; then
	say "kelvane is installed on this machine already: real installation skipped"
	exit 0
fi
package_list() { dpkg-query -W -f='${Package}:${Architecture} ${Version} ${db:Status-Abbrev}\n' | sort; }
package_list >"$tmp/before"
installed_here=yes
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "$deb" >"$tmp/apt.log" 2>&1 ||
	{ cat "$tmp/apt.log" >&2; fail "apt-get install"; }
page=$(man kelvane-batch 2>/dev/null) || fail "man kelvane-batch finds no page"
[[ $page == *"THE MERGE COMMAND"* ]] || fail "man kelvane-batch does not show the page of this build"
(cd "$tmp" && /usr/bin/python3 -c "import kelvane") || fail "/usr/bin/python3 does not import kelvane"
same_batch "$build/batch/kelvane-batch" /usr/bin/kelvane-batch ||
	fail "the installed kelvane-batch writes other bytes than the build tree's"
say "installed: man kelvane-batch, import kelvane and the build tree's bytes"
dpkg-deb -c "$deb" | awk '{print substr($6, 2)}' | sed 's|/$||' | grep . >"$tmp/contents"
$sudo apt-get purge -y -q kelvane >/dev/null
installed_here=""
package_list >"$tmp/after"
diff "$tmp/before" "$tmp/after" || fail "the package list differs after the removal"
# No file of the package is left, nor a folder that no other package owns.
while read -r path; do
	[ ! -e "$path" ] || { [ -d "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; } ||
		fail "left behind: $path"
done <"$tmp/contents"
say "removed: the package list is as before and no file of the package is left"
