#!/usr/bin/env bash
# The bash completions as bash-completion loads them in an interactive
# shell, and what they offer.
# Usage: completion_test.sh COMPLETIONS-FOLDER
# (the source tree's packaging/completions or an extracted package's
# usr/share/bash-completion/completions)
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../tests/lib.sh"
completions=$(cd "$1" && pwd)
# Laid out as /usr/share is, where bash-completion looks.
share=$work/share
mkdir -p "$share/bash-completion"
ln -s "$completions" "$share/bash-completion/completions"

# Runs bash as a user's interactive shell would, with the distribution's
# bash-completion and our folder where it looks for completions.
interactive() {  # script
  (cd "$work" && XDG_DATA_DIRS="$share" HOME="$work" \
    bash --norc --noprofile -i -c "source /usr/share/bash-completion/bash_completion; $1" 2>/dev/null)
}

# Keys typed into a real interactive bash on a pseudo-terminal, then TAB:
# "LINE|LISTED|LISTED..." with what the line became and what bash listed.
printf '%s\n' 'set show-all-if-ambiguous on' 'set completion-display-width 0' \
  'set page-completions off' 'set bell-style none' >"$work/inputrc"
# With keys typed after the TAB: "LINE|ran: ARGUMENT" once Enter is pressed
# (tester being a function that shows its argument), or what bash said.
tab() {  # typed text [typed after the TAB]
  python3 "$here/press_tab.py" "$work" "$share" "$work/inputrc" "$1" ${2:+"$2"} |
    sed 's/^line: //' | paste -sd '|'
}

expect() {  # name expected actual
  begin "$1"
  expect_equal offered "$2" "$3"
  end
}

mkdir -p "$work/tests" "$work/tools"
: >"$work/results.xml"
: >"$work/my results.xml"
mkdir "$work/my tests" "$work/a&b"
: >"$work/my tests/run.log"
: >"$work/a&b/x.log"
: >"$work/tests/run.log"

expect loaded_on_demand "complete -F _tester tester" \
  "$(interactive '_completion_loader tester; complete -p tester')"
expect scriptgen_loaded "complete -F _scriptgen scriptgen" \
  "$(interactive '_completion_loader scriptgen; complete -p scriptgen')"
while IFS=$'\t' read -r name typed wanted after; do
  expect "$name" "$wanted" "$(tab "$typed" "$after")"
done <<'END'
long_options	tester --ju	tester --junit|--junit|--junit=
accept_and_friends	tester --acc	tester --accept 
colour_values	tester --color=	tester --color=|always|auto|never
colour_value_after_equals	tester --color=n	tester --color=never 
colour_after_a_blank	tester --color n	tester --color never 
junit_file_names	tester --junit res	tester --junit results.xml 
junit_file_after_equals	tester --junit=res	tester --junit=results.xml 
junit_file_with_a_blank	tester --junit my	tester --junit my\ |my results.xml|my tests/
junit_file_with_a_blank_after_equals	tester --junit=my	tester --junit=my\ |my results.xml|my tests/
directory_part	tester te	tester tests/
junit_file_with_a_blank_alone	tester --junit my\ r	tester --junit my\ results.xml 
directory_with_a_blank	tester my	tester my\ tests/
log_part	tester tests!*!tests/r	tester tests!*!tests/run.log 
log_part_with_a_blank	tester my\ tests!*!my\ tests/r	tester my\ tests!*!my\ tests/run.log 
log_part_with_an_ampersand	tester a\&b!*!a\&b/	tester a\&b!*!a\&b/x.log 
log_part_in_a_folder	tester tests!*!my\ t	tester tests!*!my\ tests/
log_part_quoted	tester 'my tests!*!my tests/r	tester 'my tests!*!my tests/run.log' 
directory_quoted_stays_open	tester 'my	tester 'my tests/
directory_double_quoted_stays_open	tester "my	tester "my tests/
directory_quoted_then_the_log	tester 'my	tester 'my tests/!*!run.log'|ran: my tests/!*!run.log	!*!run.log'
directory_quoted_then_a_pattern_and_log	tester 'te	tester 'tests/!a*!tests/run.log'|ran: tests/!a*!tests/run.log	!a*!tests/run.log'
scriptgen_options	scriptgen --	scriptgen --|--help|--job-list|--version
scriptgen_job_list	scriptgen --j	scriptgen --job-list 
END

finish completion
