#!/usr/bin/env bash
# The two packages as a user gets them. The .deb: exactly the files it should
# hold, no lintian error, and the programs and man pages taken out of it work
# (the chain test, man -l). The zip: tester.exe out of it passes the
# end-to-end fixtures under Wine and carries the project's version.
# Usage: package_test.sh DIST
# shellcheck source=tests/lib.sh
. "$(dirname "$0")/../tests/lib.sh"
dist=$1
version=$(sed -n 's/^project(harness VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
deb=$dist/torv9-harness_${version}_amd64.deb
zip=$dist/tester-${version}-win64.zip

check() {  # name command...
  begin "$1"
  shift
  "$@" >"$work/output" 2>&1 || { fail "it says:"; cat "$work/output" >&2; }
  end
}

deb_holds_exactly_its_files() {
  dpkg-deb --contents "$deb" | awk '{ print $6 }' | sort >"$work/contents"
  diff - "$work/contents" <<'END'
./usr/
./usr/bin/
./usr/bin/scriptgen
./usr/bin/tester
./usr/share/
./usr/share/bash-completion/
./usr/share/bash-completion/completions/
./usr/share/bash-completion/completions/scriptgen
./usr/share/bash-completion/completions/tester
./usr/share/doc/
./usr/share/doc/torv9-harness/
./usr/share/doc/torv9-harness/LICENSE
./usr/share/doc/torv9-harness/NEWS.gz
./usr/share/doc/torv9-harness/README.md
./usr/share/doc/torv9-harness/changelog.gz
./usr/share/doc/torv9-harness/copyright
./usr/share/man/
./usr/share/man/man1/
./usr/share/man/man1/scriptgen.1.gz
./usr/share/man/man1/tester.1.gz
./usr/share/torv9-harness/
./usr/share/torv9-harness/contrib/
./usr/share/torv9-harness/contrib/slurm/
./usr/share/torv9-harness/contrib/slurm/submit-job-list
END
}

deb_depends_on_what_it_links() {
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libc6 libfl2 libstdc++6; do
    [[ $depends == *"$library "* ]] || { echo "Depends lacks $library: $depends"; return 1; }
  done
}

# lintian leaves its caches in TMPDIR: it gets a folder that goes at the end.
lintian_in_work() { TMPDIR=$work lintian "$@"; }

lintian_finds_no_error() {
  lintian_in_work --fail-on error "$deb"
}

extracted_programs_run_the_chain() {
  dpkg-deb -x "$deb" "$work/deb" || return 1
  local bin=$work/deb/usr/bin
  [ "$("$bin/tester" --version)" = "tester $version" ] || return 1
  [ "$("$bin/scriptgen" --version)" = "scriptgen $version" ] || return 1
  bash "$top/toolchain/chain_test.sh" "$bin/scriptgen" "$bin/tester" \
    "$top/toolchain/testdata"
}

extracted_completions_load() {
  bash "$here/completion_test.sh" "$work/deb/usr/share/bash-completion/completions"
}

extracted_man_pages_render() {
  bash "$top/man/man_test.sh" "$work"/deb/usr/share/man/man1/*.1.gz
}

zip_holds_the_desktop_files() {
  unzip -q "$zip" -d "$work/zip" || return 1
  (cd "$work/zip" && find . -type f | sort) | diff - <(printf '%s\n' \
    "./tester/LICENSE.txt" "./tester/NOTICES.txt" \
    "./tester/tester-manual.txt" "./tester/tester.exe") || return 1
  for text in "$work/zip/tester"/*.txt; do
    # Every line ends in CR LF, for Notepad.
    if grep -q $'[^\r]$\|^$' "$text"; then echo "$text has bare LF line ends"; return 1; fi
  done
}

zipped_exe_passes_the_fixtures() {
  bash "$top/tester/end_to_end_test.sh" "$work/zip/tester/tester.exe" \
    "$top/tester/testdata" windows
}

zipped_exe_carries_the_version() {
  local exe=$work/zip/tester/tester.exe
  "$here/read_version_resource.py" "$exe" >"$work/resource" || return 1
  for line in "FixedFileVersion=$version.0" "FileVersion=$version" \
      "ProductVersion=$version" "ProductName=torv9 test harness" \
      "OriginalFilename=tester.exe"; do
    grep -qxF "$line" "$work/resource" || { echo "no $line in:"; cat "$work/resource"; return 1; }
  done
  grep -q '^FileDescription=tester: ' "$work/resource"
}

check "the .deb holds exactly its files" deb_holds_exactly_its_files
check "the .deb depends on what it links" deb_depends_on_what_it_links
check "lintian finds no error" lintian_finds_no_error
check "the extracted programs run the chain" extracted_programs_run_the_chain
check "the extracted man pages render" extracted_man_pages_render
check "the extracted completions load in bash" extracted_completions_load
check "the zip holds the desktop files" zip_holds_the_desktop_files
check "tester.exe from the zip passes the fixtures" zipped_exe_passes_the_fixtures
check "tester.exe carries the version" zipped_exe_carries_the_version
echo "lintian says: $(lintian_in_work "$deb" 2>&1 | grep -v "root privileges" | tr '\n' ' ')"
echo "sizes: $(du -b "$deb" "$zip" | awk '{ printf "%s %s bytes; ", $2, $1 }')"
finish packages
