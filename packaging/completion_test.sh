#!/usr/bin/env bash
# The bash completions as bash-completion loads them in an interactive
# shell, and what they offer.
# Usage: completion_test.sh COMPLETIONS-FOLDER
# (the source tree's packaging/completions or an extracted package's
# usr/share/bash-completion/completions)
set -u
export LC_ALL=C
completions=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Laid out as /usr/share is, where bash-completion looks.
share=$work/share
mkdir -p "$share/bash-completion"
ln -s "$completions" "$share/bash-completion/completions"
passes=0
failures=0

# Runs bash as a user's interactive shell would, with the distribution's
# bash-completion and our folder where it looks for completions.
interactive() {  # script
  (cd "$work" && XDG_DATA_DIRS="$share" HOME="$work" \
    bash --norc --noprofile -i -c "source /usr/share/bash-completion/bash_completion; $1" 2>/dev/null)
}

# What TAB offers after the words; the last word is the one being completed.
offers() {
  local line=$*
  interactive "_completion_loader ${1}
    COMP_WORDS=($(printf '%q ' "$@")); COMP_CWORD=$(($# - 1))
    COMP_LINE=$(printf '%q' "$line"); COMP_POINT=\${#COMP_LINE}
    _${1}; printf '%s\n' \"\${COMPREPLY[@]}\"" | sort | tr '\n' ' '
}

expect() {  # name expected actual
  if [ "$2" = "$3" ]; then passes=$((passes + 1)); else
    echo "FAIL $1: offered '$3', expected '$2'"; failures=$((failures + 1)); fi
}

mkdir -p "$work/tests" "$work/tools"
: >"$work/results.xml"
: >"$work/tests/run.log"

expect loaded_on_demand "complete -F _tester tester" \
  "$(interactive '_completion_loader tester; complete -p tester')"
expect scriptgen_loaded "complete -F _scriptgen scriptgen" \
  "$(interactive '_completion_loader scriptgen; complete -p scriptgen')"
expect long_options "--junit --junit= " "$(offers tester --ju)"
expect accept_and_friends "--accept " "$(offers tester --acc)"
expect colour_values "always auto never " "$(offers tester --color=)"
expect colour_after_a_blank "never " "$(offers tester --color n)"
expect junit_file_names "results.xml " "$(offers tester --junit res)"
expect junit_file_after_equals "results.xml " "$(offers tester --junit=res)"
expect directory_part "tests " "$(offers tester te)"
expect log_part "tests!*!tests/run.log " "$(offers tester 'tests!*!tests/r')"
expect scriptgen_options "--help --job-list --version " "$(offers scriptgen --)"
expect scriptgen_job_list "--job-list " "$(offers scriptgen --j)"

echo "completion: $passes passed, $failures failed"
[ "$failures" = 0 ]
