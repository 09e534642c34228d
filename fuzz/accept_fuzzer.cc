// Acceptance on any dump and expectation: it raises only where the check
// raises; each value it replaces lies inside the expectation, after the one
// before, and its new bytes can stand in a line (no CR, LF or comma); a text
// with the values in place differs from the old only there; and whenever the
// read-back lets a text through, the next run passes it. Refusals change
// nothing, as no text is made from them.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "accept.h"
#include "check.h"
#include "dump_and_expectation.h"
#include "error.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool CheckRaises(std::string_view dump, std::string_view expectation) {
  try {
    tester::CheckPasses(dump, expectation);
  } catch (const tester::Error&) {
    return true;
  }
  return false;
}

// The values in order, inside the text; the text with them in place keeps
// every other byte.
void RequireOnlyValuesChange(std::string_view expectation,
                             const std::vector<tester::AcceptedValue>& values,
                             std::string_view text) {
  const char* after_last = expectation.data();
  size_t at = 0;
  for (const tester::AcceptedValue& value : values) {
    Require(value.old_value.data() >= after_last);
    Require(value.old_value.data() + value.old_value.size() <=
            expectation.data() + expectation.size());
    Require(value.new_value.find_first_of("\r\n,") == std::string::npos);
    const size_t kept = value.old_value.data() - after_last;
    Require(text.substr(at, kept) == std::string_view(after_last, kept));
    at += kept;
    Require(text.substr(at, value.new_value.size()) == value.new_value);
    at += value.new_value.size();
    after_last = value.old_value.data() + value.old_value.size();
  }
  Require(text.substr(at) ==
          std::string_view(after_last, expectation.data() + expectation.size() - after_last));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view dump, input_expectation;
  if (!SplitInput(data, size, dump, input_expectation)) return 0;
  // The accepted values point into the text the acceptance read.
  const tester::PaddedText padded(input_expectation);
  const std::string_view expectation = padded.view().text();
  tester::MemorySource source(dump);
  tester::Acceptance acceptance;
  try {
    acceptance = tester::AcceptValues(source, padded.view());
  } catch (const tester::Error&) {
    Require(CheckRaises(dump, expectation));
    return 0;
  }
  Require(!CheckRaises(dump, expectation));
  if (!acceptance.refusals.empty() || acceptance.values.empty()) return 0;
  const std::string text = tester::WithAcceptedValues(expectation, acceptance.values);
  RequireOnlyValuesChange(expectation, acceptance.values, text);
  if (!tester::ReadBack(source, text, acceptance.values)) {
    Require(tester::CheckPasses(dump, text));
  }
  return 0;
}
