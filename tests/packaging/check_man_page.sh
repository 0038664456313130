#!/usr/bin/env bash
# Checks a generated manual page against its program: man renders it without a
# warning (an unescaped roff character shows as one), and the page names every
# option of the program's help and of each COMMAND's help, the command's under a
# section of its own.
#   check_man_page.sh PAGE.1.gz PROGRAM [COMMAND...]
set -euo pipefail
page=$1 program=$2
shift 2
export LC_ALL=C.UTF-8 MANWIDTH=80

warnings=$(man --warnings -l "$page" 2>&1 >/dev/null) || true
[ -z "$warnings" ] || { echo "man warns about $page:"; echo "$warnings"; exit 1; }
text=$(man -l "$page" 2>/dev/null)

# The options at the start of the help's option lines: "  --out FILE", "  -h,--help".
options_of() { "$@" --help | sed -nE 's/^  (-[a-z], ?)?(--[a-z-]+).*/\2/p'; }

missing=0
check_options() { # WHERE, then the help's command line
	local where=$1 option
	shift
	for option in $(options_of "$@"); do
		grep -qF -- "$option" <<<"$where" || { echo "$page lacks $option of '$* --help'"; missing=1; }
	done
}
check_options "$text" "$program"
for command in "$@"; do
	section="THE ${command^^} COMMAND"
	[[ $text == *"$section"* ]] || { echo "$page lacks the section $section"; exit 1; }
	check_options "${text#*"$section"}" "$program" "$command"
done
exit $missing
