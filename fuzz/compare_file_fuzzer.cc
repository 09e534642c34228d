// CompareFile on any dump and expectation: it returns or raises Error, and
// a report it returns has the promised shape and agrees with the result.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "check.h"
#include "error.h"

namespace {

constexpr std::string_view kHeader =
    "Campo\tTipo\t\tEsperado\t\tEncontrado\t\tDIF\r\n"
    "=====\t====\t\t========\t\t==========\t\t===\r\n";

void Require(bool condition) {
  if (!condition) std::abort();
}

size_t CountLines(std::string_view text) {
  size_t lines = 1;
  for (size_t at = text.find("\r\n"); at != text.npos; at = text.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines;
}

// Each line after the header ends with its mark: " " or "***", right after a
// column that ends in a tab or "...".
void CheckReportLines(std::string_view report, std::string_view expectation,
                      bool passed) {
  std::string_view body = report.substr(kHeader.size());
  size_t lines = 0;
  bool any_failed = false;
  while (!body.empty()) {
    const size_t end = body.find("\r\n");
    Require(end != body.npos);
    const std::string_view line = body.substr(0, end);
    const bool failed = line.size() >= 4 && line.substr(line.size() - 3) == "***" &&
                        (line[line.size() - 4] == '\t' || line[line.size() - 4] == '.');
    const bool ok = line.size() >= 2 && line.back() == ' ' &&
                    (line[line.size() - 2] == '\t' || line[line.size() - 2] == '.');
    Require(failed != ok);
    any_failed = any_failed || failed;
    body.remove_prefix(end + 2);
    ++lines;
  }
  Require(lines == CountLines(expectation));
  Require(passed == !any_failed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes say where the dump ends and the expectation begins.
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const size_t split = ((size_t{data[0]} << 8) | data[1]) % (rest.size() + 1);
  const std::string_view dump = rest.substr(0, split);
  std::string_view expectation = rest.substr(split);
  std::string report;
  bool passed;
  std::string quick_error;
  bool quick_passed = false;
  try {
    quick_passed = tester::CheckPasses(dump, expectation);
  } catch (const tester::Error& error) {
    quick_error = error.description;
  }
  try {
    passed = tester::CompareFile(dump, expectation, report);
  } catch (const tester::Error& error) {
    Require(!error.description.empty() && error.description == quick_error);
    return 0;
  }
  // The check without a report agrees in result and errors.
  Require(quick_error.empty() && quick_passed == passed);
  Require(report.substr(0, kHeader.size()) == kHeader);
  Require(report.size() >= 2 && report.substr(report.size() - 2) == "\r\n");
  if (const size_t at = expectation.find("VALOR:"); at != expectation.npos) {
    expectation.remove_prefix(at + 6);
  }
  // Dump bytes are copied into the report raw, so a CR LF among them would
  // start a line of its own.
  if (dump.find("\r\n") == dump.npos) CheckReportLines(report, expectation, passed);
  return 0;
}
