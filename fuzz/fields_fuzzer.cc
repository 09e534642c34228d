// The field helpers on any text and delimiter, long enough to cross the
// 16-bit position limit: every way of splitting agrees with the others.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "error.h"
#include "fields.h"
#include "fields_reference.h"
#include "report_columns_reference.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool HasLetter(std::string_view text) {
  for (unsigned char c : text) {
    if (std::isalpha(c)) return true;
  }
  return false;
}

void CheckPadColumn(std::string_view text) {
  for (int n = 1; n <= 3; ++n) {
    const std::string column = tester::PadColumn(text, n);
    if (text.size() / 8 < static_cast<size_t>(n)) {
      Require(column.substr(0, text.size()) == text);
      Require(column.size() == text.size() + n - text.size() / 8);
      Require(column.back() == '\t');
    } else {
      Require(column.size() == 8 * static_cast<size_t>(n));
      Require(column.substr(column.size() - 3) == "...");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // Bytes 0-2: delimiter length (0-4), how often the rest repeats, field number.
  const size_t delimiter_length = std::min<size_t>(data[0] % 5, size - 3);
  const int repeats = data[1] % 64 + 1;
  const int n = static_cast<int8_t>(data[2]);
  const char* bytes = reinterpret_cast<const char*>(data) + 3;
  const std::string delimiter(bytes, delimiter_length);
  const std::string piece(bytes + delimiter_length, size - 3 - delimiter_length);
  std::string text;
  for (int i = 0; i < repeats; ++i) text += piece;

  std::vector<std::string_view> fields;
  int count;
  try {
    fields = tester::SplitFields(text, delimiter);
  } catch (const tester::Error&) {
    bool raised = false;
    try {
      tester::FieldCount(text, delimiter);
    } catch (const tester::Error& error) {
      raised = error.kind == tester::ErrorKind::kOverflow;
    }
    Require(raised);
    return 0;
  }
  count = tester::FieldCount(text, delimiter);
  Require(static_cast<size_t>(count) == fields.size());
  // Within the limits no field number raises, and each one names its field.
  Require(tester::GetField(text, n, delimiter) ==
          fields[std::clamp(n, 1, count) - 1]);
  Require(tester::GetField(text, count, delimiter) == fields.back());
  if (!delimiter.empty() && !HasLetter(delimiter)) {
    std::string joined(fields[0]);
    for (size_t i = 1; i < fields.size(); ++i) joined.append(delimiter).append(fields[i]);
    Require(joined == text);
  }
  CheckPadColumn(fields[std::clamp(n, 1, count) - 1]);
  return 0;
}
