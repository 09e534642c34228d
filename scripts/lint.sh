#!/usr/bin/env bash
# The tree's lint; any finding fails it:
# - shellcheck at warning level on every shell script (by name, shebang or
#   directive), following what each sources;
# - clang-tidy (.clang-tidy) over the compile database of a clang build of
#   every target, tests, fuzzers and benchmarks included, in build-lint/;
# - clang-format (.clang-format) on every C++ file.
# Only tracked files are read: generated code stays out.
# Usage: bash scripts/lint.sh
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh shellcheck clang-format clang-tidy clang python3 \
  libxml2-dev libbenchmark-dev

# The .sh files, and those without an extension that say in their first
# lines that they are shell (#!.../bash, # shellcheck shell=...).
shell_scripts() {
  local shell='^(#!.*[/ ](ba|da)?sh( |$)|# shellcheck shell=)' file
  git ls-files -z '*.sh'
  git grep -lzIE "$shell" -- ':(exclude,glob)**/*.*' | while IFS= read -r -d '' file; do
    if head -n 3 "$file" | grep -qE "$shell"; then printf '%s\0' "$file"; fi
  done
}

lint_shell() {
  local scripts=()
  mapfile -d '' -t scripts < <(shell_scripts)
  shellcheck --external-sources --severity=warning "${scripts[@]}"
  echo "shellcheck: ${#scripts[@]} scripts, no finding"
}

cpp_files() { git ls-files -z '*.cc' '*.h'; }

lint_format() {
  cpp_files | xargs -0 clang-format --dry-run --Werror
  echo "clang-format: every C++ file as .clang-format has it"
}

# The compile database of a configured (not built) clang tree, cut to the
# tracked sources; only the generated headers they include are made.
tidy_database() {
  local build=build-lint
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DHARNESS_FUZZ=ON -DHARNESS_BENCH=ON >/dev/null
  cmake --build "$build" --target scriptgen_generated >/dev/null
  mkdir -p "$build/tidy"
  git ls-files '*.cc' | python3 -c '
import json, os, sys
tracked = {os.path.abspath(line.strip()) for line in sys.stdin}
entries, seen = [], set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.abspath(os.path.join(entry["directory"], entry["file"]))
    if path in tracked and path not in seen:
        seen.add(path)
        entries.append(entry)
json.dump(entries, open(sys.argv[2], "w"), indent=1)
print(len(entries))' "$build/compile_commands.json" "$build/tidy/compile_commands.json"
}

lint_cpp() {
  local files log
  files=$(tidy_database)
  log=$(mktemp)
  # run-clang-tidy prints each file's diagnostics whole, in colour.
  if ! run-clang-tidy -p build-lint/tidy -j 2 -quiet >"$log" 2>&1; then
    sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -vE '^clang-tidy|^[0-9]+ warnings? (and [0-9]+ errors? )?generated'
    rm -f "$log"
    echo "clang-tidy: findings above"
    return 1
  fi
  rm -f "$log"
  echo "clang-tidy: $files files, no finding"
}

start=$SECONDS
lint_shell
lint_format
lint_cpp
echo "lint: clean in $((SECONDS - start)) s"
