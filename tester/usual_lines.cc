#include "usual_lines.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "word_tricks.h"

namespace tester {

namespace {

// What a usual line's first eight bytes say, in columns indexed by the
// fifth byte's low four bits. These tell the usual types apart (',' of INT8,
// '6' of INT16, '2' of INT32, 'I' of ASCII), so one load and one compare
// classify a line, whatever the mix of types in a suite.
struct LineKinds {
  std::array<uint64_t, 16> masks{};       // of the first eight bytes, those naming the type
  std::array<uint64_t, 16> names{};       // what they must be; for no usual type, what none is
  std::array<uint8_t, 16> widths{};       // the field's; a text's is the digit at byte 6
  std::array<uint8_t, 16> unused_bits{};  // of the four bytes a number's field is loaded from
  std::array<uint8_t, 16> values_at{};
  std::array<bool, 16> are_texts{};

  constexpr void Set(char fifth, uint64_t mask, uint64_t name, uint8_t width, uint8_t value_at,
                     bool is_text) {
    const size_t kind = fifth & 15;
    masks[kind] = mask;
    names[kind] = name;
    widths[kind] = width;
    unused_bits[kind] = static_cast<uint8_t>(32 - 8 * width);
    values_at[kind] = value_at;
    are_texts[kind] = is_text;
  }
};

constexpr uint64_t kFive = 0xFF'FFFF'FFFF;
constexpr uint64_t kSix = 0xFFFF'FFFF'FFFF;
constexpr uint64_t kTextDigit = uint64_t{0xFF} << 48;

constexpr LineKinds kKinds = [] {
  LineKinds kinds;
  for (uint64_t& name : kinds.names) name = 1;  // no masked bytes are
  kinds.Set(',', kFive, Word("INT8,"), 1, 5, false);
  kinds.Set('6', kSix, Word("INT16,"), 2, 6, false);
  kinds.Set('2', kSix, Word("INT32,"), 4, 6, false);
  // "ASCII[", a digit, "]", and the comma after the eight bytes.
  kinds.Set('I', ~kTextDigit, Word("ASCII[0]") & ~kTextDigit, 0, 9, true);
  return kinds;
}();

// 10^(16 - size), by size: what a value of size digits is read times.
constexpr std::array<uint64_t, 17> kScaleOfSize = [] {
  std::array<uint64_t, 17> scales{};
  scales[16] = 1;
  for (size_t size = 16; size-- > 0;) scales[size] = scales[size + 1] * 10;
  return scales;
}();

// A number's line whose value has `size` bytes. A decimal value is read as
// sixteen digits, times 10^k (k = 16 - size), so it is compared with the
// field times 10^k: modulo 2^64 the products agree only when the numbers
// do, as 10^k holds only k factors of two and the difference of the field
// (below 2^32) and the value (below 10^size) stays below 2^(64 - k).
inline bool TakeNumber(const DigitReader& digits, size_t kind, const char* value, size_t size,
                       const char*& field) {
  const uint64_t found = LoadFourBigEndian(field) >> kKinds.unused_bits[kind];
  if ((LoadEight(value) & 0xDFFF) == Word("0X")) {
    uint64_t expected;
    if (!digits.Hexadecimal(value + 2, size - 2, expected) || expected != found) {
      return false;
    }
  } else {
    uint64_t as_sixteen;
    if (!digits.AsSixteen(value, size, as_sixteen) || as_sixteen != found * kScaleOfSize[size]) {
      return false;
    }
  }
  field += kKinds.widths[kind];
  return true;
}

// A text's line whose value has `size` bytes, as many as the field's.
inline bool TakeText(uint64_t head, const char* line, const char* value, size_t size,
                     const char*& field) {
  const uint64_t width = ((head >> 48) & 0xFF) - '0';
  if (width - 1 >= 8 || line[8] != ',' || size != width) return false;
  const uint64_t kept = LowBytes(width);
  const uint64_t bytes = LoadEight(value);
  // A comma would end the value early: none among its bytes (the lowest
  // zero byte of the difference is always found, and only zeros borrow).
  const uint64_t commas = bytes ^ (',' * kEachByte);
  if (((commas - kEachByte) & ~commas & (0x80 * kEachByte) & kept) != 0) return false;
  if (((LoadEight(field) ^ bytes) & kept) != 0) return false;
  field += width;
  return true;
}

// The lines from walk.line on that end as kCrLf says (a CR before each LF,
// or none): a suite's files end their lines one way, and then no line's
// size needs working out from its end.
template <bool kCrLf>
void TakeLinesEnded(UsualWalk& walk, const char* last_field) {
  const char* line = walk.line;
  const char* field = walk.field;
  int lines = walk.lines;
  const DigitReader digits;
  for (;;) {
    const uint64_t head = LoadEight(line);
    const size_t kind = static_cast<unsigned char>(line[4]) & 15;
    if ((head & kKinds.masks[kind]) != kKinds.names[kind] || field > last_field) break;
    const char* const value = line + kKinds.values_at[kind];
    const uint64_t line_feeds = LineFeedsOfSixteen(value);
    if (line_feeds == 0) break;
    const size_t to_line_feed = static_cast<size_t>(__builtin_ctzll(line_feeds));
    const char* const line_feed = value + to_line_feed;
    // Before an empty value lies the type's comma.
    if ((line_feed[-1] == '\r') != kCrLf) break;
    const size_t size = to_line_feed - size_t{kCrLf};
    if (!(kKinds.are_texts[kind] ? TakeText(head, line, value, size, field)
                                 : TakeNumber(digits, kind, value, size, field))) {
      break;
    }
    line = line_feed + 1;
    ++lines;
  }
  walk.line = line;
  walk.field = field;
  walk.lines = lines;
}

}  // namespace

// Kept out of line: the walk keeps its own few values in registers.
[[gnu::noinline]] void TakeUsualLines(UsualWalk& walk) {
  constexpr ptrdiff_t kLoaded = 8;
  if (walk.fields_end - walk.field < kLoaded) return;
  const char* const last_field = walk.fields_end - kLoaded;
  const int before = walk.lines;
  TakeLinesEnded<true>(walk, last_field);
  if (walk.lines == before) TakeLinesEnded<false>(walk, last_field);
}

}  // namespace tester
