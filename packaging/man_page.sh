#!/usr/bin/env bash
# Writes a program's manual page, compressed, from its own --help and --version
# (help2man), so that the page always says what the program of the same build
# says.
#   man_page.sh PROGRAM "WHAT IT IS" CHANGELOG OUT.1.gz [COMMAND...]
# Each COMMAND (as in `kelvane-batch merge`) gets a section of its own, made
# from `PROGRAM COMMAND --help`.
set -euo pipefail
program=$1 name=$2 changelog=$3 out=$4
shift 4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export LC_ALL=C.UTF-8
# The page is dated by the release (the changelog's latest entry), not by the
# day of the build, so that every build writes the same bytes.
SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p' "$changelog" | head -n1)" +%s)
export SOURCE_DATE_EPOCH

# A command's help as a section: its description, then its usage line, then each
# option (two spaces in, then two or more before its description) as a tagged
# paragraph; a long option's description, on the lines below it indented
# further, joins that paragraph, and text after a blank line starts a new one.
# roff reads a line that starts with . or ' as a request, \ as an escape and -
# as a hyphen, so each is escaped.
command_section() {
	echo "[THE ${1^^} COMMAND]"
	"$program" "$1" --help | awk '
		function roff(s) {
			gsub(/\\/, "\\e", s); gsub(/-/, "\\-", s)
			if (s ~ /^[.'"'"']/) s = "\\&" s
			return s
		}
		/^Usage: / { sub(/^Usage: /, ""); print ".PP"; print "\\fB" roff($0) "\\fR"; blank = 0; next }
		/^[A-Za-z]+:$/ { print ".PP"; print $0; blank = 0; next }
		/^   +[^ ]/ { sub(/^ +/, ""); print roff($0); next }
		/^  [^ ]/ {
			blank = 0
			line = substr($0, 3)
			tag = line; text = ""
			if (match(line, /  +/)) {
				tag = substr(line, 1, RSTART - 1); text = substr(line, RSTART + RLENGTH)
			}
			print ".TP"; print "\\fB" roff(tag) "\\fR"
			if (text != "") print roff(text)
			next
		}
		/^$/ { blank = 1; next }
		{ if (blank) print ".PP"; blank = 0; print roff($0) }
	'
}

program_name=$(basename "$program")
{
	for command in "$@"; do
		command_section "$command"
	done
	echo "[SEE ALSO]"
	for page in kelvane kelvane-batch; do
		[ "$page" = "$program_name" ] || echo ".BR $page (1),"
	done
	echo "the experiments in /usr/share/kelvane/experiments."
} >"$tmp/include"

help2man --no-info --name "$name" --include "$tmp/include" --output "$tmp/page" "$program"

# Left-aligned and unhyphenated: the help holds long words (file names, CSV
# headers, option values) that justification would space out or split.
# The experiment keys' "Allowed:" lines start lines of their own, as in --help.
sed -e '/^\.TH /a .ad l\n.nh' -e '/^Allowed: /i .br' "$tmp/page" | gzip -9n >"$tmp/page.gz"
mv "$tmp/page.gz" "$out"
