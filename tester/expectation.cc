#include "expectation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <tuple>

#include "error.h"
#include "fields.h"
#include "word_tricks.h"

// Every text read here lies in a padded text: the word tricks may load
// kReadAhead bytes past its end.

namespace tester {

namespace {

// The value of each byte as a hexadecimal digit (0-9, A-F), or -1.
constexpr std::array<int8_t, 256> kHexDigitOf = [] {
  std::array<int8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c] = static_cast<int8_t>(c >= '0' && c <= '9'   ? c - '0'
                                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                          : -1);
  }
  return table;
}();

// Valor's value of "0X" + digits when every digit is valid, in integers;
// false (nothing raised) when one is not, for the walk that raises at the
// right one. Each of the walk's terms, digit * 16^k * 10000, is exact in a
// double, so its sum overflows exactly when the whole value times 10000
// leaves the int64 range. Up to eight digits are read at once.
bool ReadHexValue(std::string_view digits, Fixed& value) {
  if (digits.size() <= 8) {
    uint64_t whole;
    if (!ReadUpToEightHexDigits(digits.data(), digits.size(), whole)) return false;
    value = static_cast<Fixed>(whole) * kFixedScale;
    return true;
  }
  constexpr uint64_t kLargest = std::numeric_limits<Fixed>::max() / kFixedScale;
  uint64_t whole = 0;
  bool overflow = false;
  for (const char c : digits) {
    const int8_t digit = kHexDigitOf[static_cast<unsigned char>(c)];
    if (digit < 0) return false;
    overflow = overflow || whole > (kLargest >> 4);
    whole = whole << 4 | digit;
  }
  if (overflow || whole > kLargest) throw OverflowError();
  value = static_cast<Fixed>(whole) * kFixedScale;
  return true;
}

// An optional sign and at most 11 digits, the usual decimal value: times
// 10000 it stays below 2^53, so the double path would be exact too.
bool ReadPlainInteger(std::string_view text, Fixed& value) {
  constexpr size_t kExactDigits = 11;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  if (text.empty() || text.size() > kExactDigits) return false;
  uint64_t whole;
  if (!ReadUpToSixteenDigits(text.data(), text.size(), whole)) return false;
  const Fixed magnitude = static_cast<Fixed>(whole) * kFixedScale;
  value = negative ? -magnitude : magnitude;
  return true;
}

// Valor's ways that need no double, for the values people write; false when
// the text needs the general reading (nothing raised then).
bool ReadUsualValue(std::string_view text, Fixed& value) {
  if (IsHexadecimalValue(text)) {
    // "0X" alone is 0 too, but the general reading tells it has no digits.
    return text.size() > 2 && ReadHexValue(text.substr(2), value);
  }
  return ReadPlainInteger(text, value);
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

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
    throw OverflowError();
  }
  if (width < 0) throw InvalidArgumentError();
  return static_cast<int32_t>(width);
}

// The width of INT8, INT16 or INT32 in any case, or 0: worked out with no
// branch, as the types of a suite's lines follow no pattern a processor
// could guess. The type's bytes, "int" folded to lower case, are compared
// whole; a type of 8 bytes or more is none of these.
int32_t IntWidth(std::string_view type) {
  const size_t size = type.size();
  const uint64_t kept = size < 8 ? LowBytes(size) : 0;
  const uint64_t word = (LoadEight(type.data()) | 0x202020) & kept;
  // A NUL among the type's bytes must not pass for the end of a shorter type.
  const uint64_t key = word | static_cast<uint64_t>(size) << 56;
  // The fourth byte tells the three apart ('8', '1', '3'): one compare.
  static constexpr uint64_t kKeys[4] = {Word("int8") | uint64_t{4} << 56,
                                        Word("int16") | uint64_t{5} << 56, 0,
                                        Word("int32") | uint64_t{5} << 56};
  static constexpr int32_t kWidths[4] = {1, 2, 0, 4};
  const size_t candidate = (key >> 24) & 3;
  return kWidths[candidate] & -static_cast<int32_t>(kKeys[candidate] == key);
}

// A type written the usual way, with no blanks: INT8, INT16, INT32 in any
// case, or ASCII[n] with n plain digits. Width 0 for any other spelling.
FieldType UsualType(std::string_view type) {
  if (const int32_t width = IntWidth(type); width != 0) return {width, true};
  constexpr size_t kMaxPlainWidthDigits = 9;  // fits int32
  const size_t size = type.size();
  if (size < 8 || size > 7 + kMaxPlainWidthDigits) return {0, false};
  // "ascii[" in one compare: the five letters folded, the bracket as it is.
  constexpr uint64_t kLetters = 0x2020202020;
  if (((LoadEight(type.data()) | kLetters) & LowBytes(6)) != Word("ascii[") ||
      type[size - 1] != ']') {
    return {0, false};
  }
  const std::string_view digits = type.substr(6, size - 7);
  uint64_t width;
  // A width has few digits: eight bytes at a time do.
  const bool read = digits.size() <= 8 ? ReadUpToEightDigits(digits.data(), digits.size(), width)
                                       : ReadUpToSixteenDigits(digits.data(), digits.size(), width);
  if (!read) return {0, false};
  return {static_cast<int32_t>(width), false};
}

// What an expectation line's type says; raises the wrong-type error.
FieldType ClassifyType(std::string_view raw_type) {
  if (const FieldType usual = UsualType(raw_type); usual.width != 0) return usual;
  const std::string_view kind = TrimSpaces(raw_type);
  if (EqualsIgnoringCase(kind, "INT8")) return {1, true};
  if (EqualsIgnoringCase(kind, "INT16")) return {2, true};
  if (EqualsIgnoringCase(kind, "INT32")) return {4, true};
  if (StartsWithIgnoringCase(kind, "ASCII")) return {AsciiWidth(raw_type), false};
  throw WrongFieldTypeError(raw_type);
}

// The values of an expectation: after a byte order mark (Notepad starts a
// UTF-8 file with one: not a field type) and through the first "VALOR:";
// lines_before counts the file's lines that end before them.
std::string_view ValuesOf(std::string_view expectation, int& lines_before) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (expectation.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    expectation.remove_prefix(kByteOrderMark.size());
  }
  constexpr std::string_view kValuesStart = "VALOR:";
  lines_before = 0;
  if (const size_t at = expectation.find(kValuesStart); at != expectation.npos) {
    lines_before = static_cast<int>(
        std::min<size_t>(std::count(expectation.begin(), expectation.begin() + at, '\n'),
                         std::numeric_limits<int>::max() / 2));
    expectation.remove_prefix(at + kValuesStart.size());
  }
  return expectation;
}

}  // namespace

std::string_view TrimSpaces(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The values are a suffix of the padded text, so its room follows them.
ExpectationReader::ExpectationReader(PaddedView expectation)
    : text_(ValuesOf(expectation.text(), lines_before_)) {
  // Line ends cannot overlap, so the last one decides.
  const size_t last = text_.rfind('\n');
  if (last != text_.npos && last + 1 >= kMaxFieldPosition) throw OverflowError();
}

int LineEndingPastTheLimit(std::string_view expectation) {
  int line;
  const std::string_view values = ValuesOf(expectation, line);
  for (size_t at = values.find('\n'); at != values.npos; at = values.find('\n', at + 1)) {
    ++line;
    if (at + 1 >= kMaxFieldPosition) return line;
  }
  return 0;
}

// The commas and LFs of the text are found 64 bytes at a time, each block
// once, and taken in order: a line costs the marks in it, not a walk over
// its bytes, and where a line starts never waits for the line before.
bool ExpectationReader::Next(ExpectedLine& line) {
  if (done_) return false;
  const char* const start = text_.data() + at_;
  const char* comma[2] = {nullptr, nullptr};
  int commas = 0;
  const char* end = text_.data() + text_.size();
  const char* line_feed = nullptr;
  bool is_line_feed;
  while (const char* mark = NextMark(is_line_feed)) {
    if (is_line_feed) {
      line_feed = mark;
      end = mark > start && mark[-1] == '\r' ? mark - 1 : mark;
      break;
    }
    if (commas < 2) comma[commas++] = mark;
  }
  at_ = line_feed ? line_feed + 1 - text_.data() : text_.size();
  done_ = at_ == text_.size();
  line.number = ++number_;
  line.file_line = lines_before_ + number_;
  line.text = std::string_view(start, end - start);
  SplitFields(line, comma, commas, end);
  line.field = ClassifyType(line.type);
  return true;
}

// The next comma or LF of the text, and which; nullptr after the last.
const char* ExpectationReader::NextMark(bool& is_line_feed) {
  while (pending_ == 0) {
    if (next_block_ >= text_.size()) return nullptr;
    block_ = text_.data() + next_block_;
    MarksOfSixtyFour(block_, std::min(text_.size() - next_block_, kMarkBlock), pending_,
                     line_feeds_);
    next_block_ += kMarkBlock;
  }
  const unsigned at = static_cast<unsigned>(__builtin_ctzll(pending_));
  is_line_feed = (line_feeds_ >> at) & 1;
  pending_ &= pending_ - 1;
  return block_ + at;
}

// The marks before the next line count as taken, as if Next had read up to it.
void ExpectationReader::Skip(const char* next, int count) {
  at_ = static_cast<size_t>(next - text_.data());
  number_ += count;
  done_ = at_ == text_.size();
  pending_ = 0;
  next_block_ = at_ - at_ % kMarkBlock;
  if (done_) return;
  block_ = text_.data() + next_block_;
  MarksOfSixtyFour(block_, std::min(text_.size() - next_block_, kMarkBlock), pending_, line_feeds_);
  pending_ &= ~uint64_t{0} << (at_ % kMarkBlock);
  next_block_ += kMarkBlock;
}

void ExpectationReader::SplitFields(ExpectedLine& line, const char* const* comma, int commas,
                                    const char* end) const {
  const char* const start = line.text.data();
  if (line.text.size() >= kMaxFieldPosition) {
    // Only the last line can be this long; split it the way that applies
    // the 16-bit limits to its commas.
    std::tie(line.type, line.value) = FirstTwoFields(line.text, ",");
  } else if (commas == 0) {
    line.type = line.value = line.text;
  } else {
    const char* const value_end = commas == 2 ? comma[1] : end;
    line.type = std::string_view(start, comma[0] - start);
    line.value = std::string_view(comma[0] + 1, value_end - comma[0] - 1);
  }
}

bool ReadUsualNumber(const ExpectedLine& line, Fixed& value) {
  return ReadUsualValue(line.value, value);
}

Fixed ExpectedNumber(const ExpectedLine& line, ValueForm* form) {
  Fixed value;
  if (ReadUsualNumber(line, value)) {
    if (form) *form = ValueForm::kNumber;
    return value;
  }
  return ValorByDouble(line.value, form);
}

}  // namespace tester
