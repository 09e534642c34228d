#include "check.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "error.h"
#include "fields.h"

namespace tester {

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kReportHeader =
    "Campo\tTipo\t\tEsperado\t\tEncontrado\t\tDIF\r\n"
    "=====\t====\t\t========\t\t==========\t\t===\r\n";

// The characters of a text with spaces, tabs and line feeds left out.
class UnblankedReader {
 public:
  explicit UnblankedReader(std::string_view text) : text_(text) { SkipBlanks(); }

  int Peek() const {
    return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : -1;
  }
  bool PeekIsDigit() const { return Peek() >= '0' && Peek() <= '9'; }
  bool PeekIsOneOf(std::string_view set) const {
    return Peek() >= 0 && set.find(static_cast<char>(Peek())) != set.npos;
  }

  void TakeInto(std::string& out) {
    out += text_[at_++];
    SkipBlanks();
  }

  size_t TakeDigitsInto(std::string& out) {
    size_t taken = 0;
    for (; PeekIsDigit(); ++taken) TakeInto(out);
    return taken;
  }

 private:
  void SkipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n')) {
      ++at_;
    }
  }

  std::string_view text_;
  size_t at_ = 0;
};

// Sum of digit * 2^(bits * k) over the digits read from the right (k = 0, 1,
// ...), each term converted to Fixed and added with the overflow check. A zero
// digit adds nothing, however far to the left it stands.
template <typename DigitOf>
Fixed PositionalValue(std::string_view digits, int bits, DigitOf digit_of) {
  constexpr size_t kBeyondAnyDouble = 4096;
  Fixed total = 0;
  for (size_t k = 0; k < digits.size(); ++k) {
    const int digit = digit_of(digits[digits.size() - 1 - k]);
    if (digit == 0) continue;
    const int exponent = static_cast<int>(std::min(k * bits, kBeyondAnyDouble));
    total = AddFixed(total, FixedFromDouble(std::ldexp(digit, exponent)));
  }
  return total;
}

// Adds a decimal exponent (optional sign, digits) to scale; false when it is
// too large to be worth reading here.
bool AddExponent(std::string_view exponent, int& scale) {
  constexpr int kLargest = 1000;
  const char* first = exponent.data() + (exponent[0] == '+' ? 1 : 0);
  const char* last = exponent.data() + exponent.size();
  int parsed = 0;
  const auto [end, error] = std::from_chars(first, last, parsed);
  if (error != std::errc() || end != last || parsed > kLargest || parsed < -kLargest) {
    return false;
  }
  scale += parsed;
  return true;
}

// Reads a normalized decimal (sign, digits, ".", digits, exponent) the fast
// way when that gives the very double strtod would: at most 15 significant
// digits scaled by a power of ten a double holds exactly, so one correctly
// rounded multiply or divide (Clinger's fast path).
bool ReadShortDecimal(std::string_view number, double& value) {
  static constexpr double kPowersOfTen[] = {
      1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr int kMaxDigits = 15;
  constexpr int kMaxScale = 22;
  size_t at = 0;
  const bool negative = number[at] == '-';
  if (number[at] == '+' || number[at] == '-') ++at;
  uint64_t mantissa = 0;
  int digits = 0;
  int scale = 0;
  bool in_fraction = false;
  for (; at < number.size(); ++at) {
    const char c = number[at];
    if (c == '.') {
      in_fraction = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    if ((mantissa != 0 || c != '0') && ++digits > kMaxDigits) return false;
    mantissa = mantissa * 10 + (c - '0');
    if (in_fraction) --scale;
  }
  // What follows the mantissa can only be an exponent: E, sign, digits.
  if (at < number.size() && !AddExponent(number.substr(at + 1), scale)) return false;
  if (mantissa == 0) {
    value = negative ? -0.0 : 0.0;
    return true;
  }
  if (scale < -kMaxScale || scale > kMaxScale) return false;
  const double magnitude = scale < 0 ? mantissa / kPowersOfTen[-scale]
                                     : mantissa * kPowersOfTen[scale];
  value = negative ? -magnitude : magnitude;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw Error{kCheckErrorNumber, "Funcion Valor", "Numero hexadecimal invalido"};
}

int ByteValue(char c) { return static_cast<unsigned char>(c); }

std::string_view TrimSpaces(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view upper) {
  return text.size() >= upper.size() &&
         std::equal(upper.begin(), upper.end(), text.begin(),
                    [](char u, char c) { return u == AsciiUpper(c); });
}

bool EqualsIgnoringCase(std::string_view text, std::string_view upper) {
  return text.size() == upper.size() && StartsWithIgnoringCase(text, upper);
}

// The number between "[" and "]" of an ASCII type, rounded to a whole width.
int32_t AsciiWidth(std::string_view raw_type) {
  const std::string_view inside = GetField(GetField(raw_type, 2, "["), 1, "]");
  const double width = RoundHalfEven(NumericPrefix(inside));
  if (!(width >= std::numeric_limits<int32_t>::min() &&
        width <= std::numeric_limits<int32_t>::max())) {
    throw OverflowError("CompareFile");
  }
  if (width < 0) throw InvalidArgumentError("CompareFile");
  return static_cast<int32_t>(width);
}

struct FieldType {
  int32_t width;   // bytes taken from the dump
  bool is_number;  // compared as a number, else as text
};

// What an expectation line's type says; raises the wrong-type error.
FieldType ClassifyType(std::string_view raw_type) {
  const std::string_view kind = TrimSpaces(raw_type);
  if (EqualsIgnoringCase(kind, "INT8")) return {1, true};
  if (EqualsIgnoringCase(kind, "INT16")) return {2, true};
  if (EqualsIgnoringCase(kind, "INT32")) return {4, true};
  if (StartsWithIgnoringCase(kind, "ASCII")) return {AsciiWidth(raw_type), false};
  throw Error{kCheckErrorNumber, "Function CompareFile",
              "Tipo de campo incorrecto " + std::string(raw_type)};
}

// The dump's fields, read one after another from a 1-based 32-bit position:
// right after the first "VALO", or from the fourth byte when there is none.
class DumpCursor {
 public:
  explicit DumpCursor(std::string_view dump) : dump_(dump) {
    const size_t marker = dump.find("VALO");
    const size_t start = (marker == dump.npos ? 0 : marker + 1) + 4;
    if (start > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
      throw OverflowError("CompareFile");
    }
    position_ = static_cast<int32_t>(start);
  }

  // The next width bytes, fewer or none past the end; always advances by width.
  std::string_view Take(int32_t width) {
    const size_t offset = static_cast<size_t>(position_) - 1;
    const std::string_view field =
        offset < dump_.size() ? dump_.substr(offset, width) : std::string_view();
    if (__builtin_add_overflow(position_, width, &position_)) {
      throw OverflowError("CompareFile");
    }
    return field;
  }

 private:
  std::string_view dump_;
  int32_t position_;
};

void AppendReportLine(std::string& report, int line, std::string_view raw_type,
                      std::string_view expected, std::string_view found,
                      bool passed) {
  char number[16];
  const auto end = std::to_chars(number, number + sizeof number, line).ptr;
  AppendColumn(report, std::string_view(number, end - number), 1);
  AppendColumn(report, raw_type, 2);
  AppendColumn(report, expected, 3);
  AppendColumn(report, found, 3);
  report += passed ? " " : "***";
  report += kCrLf;
}

// Checks one expectation line; adds its report line when report is given.
bool CheckLine(int number, std::string_view line, DumpCursor& cursor,
               std::string* report) {
  const auto [raw_type, value] = FirstTwoFields(line, ",");
  const FieldType type = ClassifyType(raw_type);
  const std::string_view found = cursor.Take(type.width);
  if (!type.is_number) {
    const bool passed = found == value;
    if (report) AppendReportLine(*report, number, raw_type, value, found, passed);
    return passed;
  }
  const Fixed expected = Valor(value);
  const Fixed actual = BinaryValue(found);
  const bool passed = value == "NOCHECK" || expected == actual;
  if (report) {
    AppendReportLine(*report, number, raw_type, FormatFixed(expected),
                     FormatFixed(actual), passed);
  }
  return passed;
}

bool Check(std::string_view dump, std::string_view expectation,
           std::string* report) {
  if (const size_t at = expectation.find("VALOR:"); at != expectation.npos) {
    expectation.remove_prefix(at + 6);
  }
  if (report) *report = kReportHeader;
  const std::vector<std::string_view> lines = SplitFields(expectation, kCrLf);
  constexpr size_t kTypicalLineLength = 48;
  if (report) report->reserve(report->size() + lines.size() * kTypicalLineLength);
  DumpCursor cursor(dump);
  bool passed = true;
  for (size_t i = 0; i < lines.size(); ++i) {
    passed = CheckLine(static_cast<int>(i) + 1, lines[i], cursor, report) && passed;
  }
  return passed;
}

}  // namespace

double NumericPrefix(std::string_view text) {
  UnblankedReader in(text);
  std::string number;
  if (in.PeekIsOneOf("+-")) in.TakeInto(number);
  size_t digits = in.TakeDigitsInto(number);
  if (in.Peek() == '.') {
    in.TakeInto(number);
    digits += in.TakeDigitsInto(number);
  }
  if (digits == 0) return 0.0;
  if (in.PeekIsOneOf("eE")) {
    const size_t mantissa_end = number.size();
    in.TakeInto(number);
    if (in.PeekIsOneOf("+-")) in.TakeInto(number);
    if (in.TakeDigitsInto(number) == 0) number.resize(mantissa_end);
  }
  double value;
  if (ReadShortDecimal(number, value)) return value;
  return std::strtod(number.c_str(), nullptr);
}

Fixed Valor(std::string_view text) {
  if (StartsWithIgnoringCase(text, "0X")) {
    return PositionalValue(text.substr(2), 4, HexDigit);
  }
  // A few plain digits, the usual value, are exact without a double.
  constexpr size_t kExactDigits = 9;
  if (!text.empty() && text.size() <= kExactDigits &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    Fixed whole = 0;
    for (const char digit : text) whole = whole * 10 + (digit - '0');
    return whole * kFixedScale;
  }
  return FixedFromDouble(NumericPrefix(text));
}

Fixed BinaryValue(std::string_view bytes) {
  // Up to six bytes every term is exact in a double, so plain integer
  // arithmetic gives the same value; INT fields are at most four.
  constexpr size_t kExactBytes = 6;
  if (bytes.size() > kExactBytes) return PositionalValue(bytes, 8, ByteValue);
  uint64_t value = 0;
  for (const char byte : bytes) value = value << 8 | static_cast<unsigned char>(byte);
  return static_cast<Fixed>(value) * kFixedScale;
}

bool CompareFile(std::string_view dump, std::string_view expectation,
                 std::string& report) {
  return Check(dump, expectation, &report);
}

bool CheckPasses(std::string_view dump, std::string_view expectation) {
  return Check(dump, expectation, nullptr);
}

}  // namespace tester
