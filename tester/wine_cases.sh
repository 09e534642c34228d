# Case bookkeeping shared by the tests that run tester.exe under Wine; sourced
# after $work is made. A case runs in a fresh $work/t.
passes=0
failures=0
fail() { echo "FAIL $case_name: $*"; case_ok=0; }
begin() { case_name=$1; case_ok=1; rm -rf "$work/t"; mkdir "$work/t"; }
end() { if [ "$case_ok" = 1 ]; then passes=$((passes + 1)); else failures=$((failures + 1)); fi; }
windows_path() { local path=${1//\//\\}; printf 'Z:%s\n' "$path"; }  # Wine's Z: is /
passing() { : >"$work/t/$1.s"; printf 'VALO\x07' >"$work/t/$1.s.map"; printf 'INT8,7' >"$work/t/$1.tst"; }
