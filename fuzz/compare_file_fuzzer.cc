// CompareFile on any dump and expectation: it returns or raises Error, a
// report it returns has the promised shape and agrees with the result, and
// result, report and error are those of a plain model that takes the
// expectation apart with FieldCount and GetField (a byte order mark at the
// start skipped, lines at LF, a CR before the LF dropped, no empty line after
// a final LF) and reads every number the
// general way, as the check is defined, one step at a time, from the dump
// held whole. The check reads the dump in blocks of 1 to 64 bytes, taken
// from the input, and gives the same report and warnings as with the dump
// in one block, also when reads give fewer bytes than asked. The warnings
// change no result.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "check_reference.h"
#include "dump_and_expectation.h"
#include "error.h"
#include "fields.h"
#include "fields_reference.h"
#include "fixed_point.h"
#include "report_columns_reference.h"
#include "value_reference.h"

namespace {

constexpr std::string_view kHeader =
    "Campo\tTipo\t\tEsperado\t\tEncontrado\t\tDIF\r\n"
    "=====\t====\t\t========\t\t==========\t\t===\r\n";

void Require(bool condition) {
  if (!condition) std::abort();
}

// An error as compared: its kind, then the words that reach the log.
std::string KindAndWords(const tester::Error& error) {
  return std::to_string(static_cast<int>(error.kind)) + ": " + error.description;
}

size_t CountLines(std::string_view text) {
  const size_t line_ends = std::count(text.begin(), text.end(), '\n');
  return line_ends + 1 - (!text.empty() && text.back() == '\n' ? 1 : 0);
}

// Each line after the header ends with its mark: " " or "***", right after a
// column that ends in a tab or "...".
void CheckReportLines(std::string_view report, std::string_view expectation, bool passed) {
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

std::string TrimmedUpper(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  std::string kind(first == text.npos ? std::string_view()
                                      : text.substr(first, text.find_last_not_of(' ') - first + 1));
  for (char& c : kind) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return kind;
}

// The bytes taken for a field type; number tells how they are compared.
int64_t WidthOf(std::string_view raw_type, bool& number) {
  const std::string kind = TrimmedUpper(raw_type);
  number = true;
  if (kind == "INT8") return 1;
  if (kind == "INT16") return 2;
  if (kind == "INT32") return 4;
  if (kind.rfind("ASCII", 0) != 0) {
    throw tester::WrongFieldTypeError(raw_type);
  }
  number = false;
  const double width = tester::RoundHalfEven(
      tester::NumericPrefix(tester::GetField(tester::GetField(raw_type, 2, "["), 1, "]")));
  if (!(width >= INT32_MIN && width <= INT32_MAX)) throw tester::OverflowError();
  if (width < 0) throw tester::InvalidArgumentError();
  return static_cast<int64_t>(width);
}

bool ModelCompareFile(std::string_view dump, std::string_view expectation, std::string& report) {
  if (expectation.substr(0, 3) == "\xEF\xBB\xBF") expectation.remove_prefix(3);
  if (const size_t at = expectation.find("VALOR:"); at != expectation.npos) {
    expectation.remove_prefix(at + 6);
  }
  report = std::string(kHeader);
  const int fields = tester::FieldCount(expectation, "\n");
  const int count = fields - (fields > 1 && expectation.back() == '\n' ? 1 : 0);
  const size_t marker = dump.find("VALO");
  int64_t position = static_cast<int64_t>(marker == dump.npos ? 0 : marker + 1) + 4;  // 1-based
  bool result = true;
  for (int i = 1; i <= count; ++i) {
    std::string_view line = tester::GetField(expectation, i, "\n");
    if (i < fields && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view raw_type = tester::GetField(line, 1, ",");
    const std::string_view value = tester::GetField(line, 2, ",");
    bool number;
    const int64_t width = WidthOf(raw_type, number);
    const std::string_view found = static_cast<size_t>(position - 1) < dump.size()
                                       ? dump.substr(position - 1, width)
                                       : std::string_view();
    position += width;
    if (position > INT32_MAX) throw tester::OverflowError();
    std::string expected_text(value), found_text(found);
    bool pass = found == value;
    if (number) {
      const tester::Fixed expected = tester::ValorByDouble(value);
      const tester::Fixed actual = tester::BinaryValue(found);
      pass = value == "NOCHECK" || expected == actual;
      expected_text = tester::FormatFixed(expected);
      found_text = tester::FormatFixed(actual);
    }
    report += tester::PadColumn(std::to_string(i), 1) + tester::PadColumn(raw_type, 2) +
              tester::PadColumn(expected_text, 3) + tester::PadColumn(found_text, 3) +
              (pass ? " " : "***") + "\r\n";
    result = result && pass;
  }
  return result;
}

// Reads at most a few bytes at a time, as a pipe or a slow disk may.
class ShortReadSource : public tester::MemorySource {
 public:
  ShortReadSource(std::string_view bytes, size_t most) : MemorySource(bytes), most_(most) {}

 private:
  size_t ReadSome(char* into, size_t room) override {
    return MemorySource::ReadSome(into, std::min(room, most_));
  }

  size_t most_;
};

// CompareFile, reading the dump in blocks, and the model agree in result,
// report and error; the check without a report agrees too, and its warnings
// do not depend on the block size.
void RequireSameAsModel(std::string_view dump, std::string_view expectation, size_t block,
                        size_t most_read) {
  std::string report, model_report;
  std::string error, model_error;
  bool passed = false, model_passed = false;
  ShortReadSource source(dump, most_read);
  try {
    passed = tester::CompareFile(source, expectation, report, block);
  } catch (const tester::Error& raised) {
    error = KindAndWords(raised);
  }
  std::vector<tester::LineWarning> warnings, whole_dump_warnings;
  try {
    Require(tester::CheckPasses(source, expectation, &warnings, block) == passed && error.empty());
    tester::CheckPasses(dump, expectation, &whole_dump_warnings);
    Require(warnings.size() == whole_dump_warnings.size());
    for (size_t i = 0; i < warnings.size(); ++i) {
      Require(warnings[i].file_line == whole_dump_warnings[i].file_line &&
              warnings[i].text == whole_dump_warnings[i].text);
    }
  } catch (const tester::Error& raised) {
    Require(KindAndWords(raised) == error);
  }
  try {
    model_passed = ModelCompareFile(dump, expectation, model_report);
  } catch (const tester::Error& raised) {
    model_error = KindAndWords(raised);
  }
  Require(error == model_error);
  if (error.empty()) Require(passed == model_passed && report == model_report);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view dump, expectation;
  if (!SplitInput(data, size, dump, expectation)) return 0;
  // The last byte also says how many bytes of the dump are read at a time,
  // and at most how many a read gives.
  const size_t block = 1 + data[size - 1] % 64;
  const size_t most_read = 1 + data[size - 1] / 64 * 5;
  RequireSameAsModel(dump, expectation, block, most_read);
  std::string report;
  bool passed;
  std::string quick_error;
  bool quick_passed = false;
  try {
    quick_passed = tester::CheckPasses(dump, expectation);
  } catch (const tester::Error& error) {
    quick_error = KindAndWords(error);
  }
  try {
    passed = tester::CompareFile(dump, expectation, report);
  } catch (const tester::Error& error) {
    Require(!error.description.empty() && KindAndWords(error) == quick_error);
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
