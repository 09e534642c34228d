#ifndef TESTER_WORD_TRICKS_H_
#define TESTER_WORD_TRICKS_H_

// Word-at-a-time and SSE2 tricks for the check's hot paths. Most load more
// bytes than they use: call them only where that many bytes are readable
// (a PaddedView leaves the room). Their other preconditions are asserted.

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tester {

constexpr uint64_t kEachByte = 0x0101010101010101;

// The value of eight decimal digits, the first in the lowest byte, each
// byte already less '0'.
inline uint64_t EightDigitsValue(uint64_t v) {
  v = v * 10 + (v >> 8);  // pairs of digits
  return (((v & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
          (((v >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
         32;
}

constexpr bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace tester

// What the platform has: the only place that asks. Below it the tricks are
// the same everywhere. HARNESS_PORTABLE takes the fallbacks on any platform,
// so that a build here proves them.
#if defined(__SSE2__) && !defined(HARNESS_PORTABLE)
#include <emmintrin.h>
namespace tester {

// Bit i set in marks where bytes[i] is a comma or a LF, in line_feeds where
// a LF. Reads 16 bytes.
inline void MarksOfSixteen(const char* bytes, uint32_t& marks, uint32_t& line_feeds) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i line_feed = _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'));
  const __m128i mark = _mm_or_si128(line_feed, _mm_cmpeq_epi8(block, _mm_set1_epi8(',')));
  marks = static_cast<uint32_t>(_mm_movemask_epi8(mark));
  line_feeds = static_cast<uint32_t>(_mm_movemask_epi8(line_feed));
}

// Bit i set where bytes[i] is a LF. Reads 16 bytes.
inline uint32_t LineFeedsOfSixteen(const char* bytes) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))));
}

// The value of sixteen decimal digits, eight in each word as
// EightDigitsValue takes them, first the most significant: both words at
// once, pairs, then groups of four, then of eight.
inline uint64_t SixteenDigitsValue(uint64_t first, uint64_t last) {
  const __m128i digits = _mm_set_epi64x(static_cast<int64_t>(last), static_cast<int64_t>(first));
  const __m128i pairs = _mm_add_epi16(
      _mm_mullo_epi16(_mm_and_si128(digits, _mm_set1_epi16(0xFF)), _mm_set1_epi16(10)),
      _mm_srli_epi16(digits, 8));
  const __m128i fours = _mm_madd_epi16(pairs, _mm_set_epi16(1, 100, 1, 100, 1, 100, 1, 100));
  const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours),
                                        _mm_set_epi16(1, 10000, 1, 10000, 1, 10000, 1, 10000));
  const uint32_t high = static_cast<uint32_t>(_mm_cvtsi128_si32(eights));
  const uint32_t low = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(eights, 4)));
  return uint64_t{high} * 100000000 + low;
}

// Reads the digits of numbers 16 bytes at a time: made once before a loop
// that reads many, so that its constants are loaded once.
class DigitReader {
 public:
  DigitReader() {
    // Seen as constants, the pairs' multiplies would become four shifts and
    // adds each: one multiply is fewer instructions.
    __asm__("" : "+x"(ten_pairs_), "+x"(sixteen_pairs_));
  }

  // Both readings take the `count` (0 to 15) bytes at digits, which a byte
  // that is no digit ends (a value's line end); false when one of them is
  // no digit, and when there are none. They read 16 bytes.

  // The value of the decimal digits as if zeros followed them up to
  // sixteen: times 10^(16 - count). Compared with a number times that
  // power, it needs no division, and the digits no shifting into place.
  bool AsSixteen(const char* digits, size_t count, uint64_t& value) const {
    assert(count < 16 && static_cast<unsigned char>(digits[count] - '0') > 9);
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(digits));
    const __m128i values = _mm_and_si128(_mm_sub_epi8(bytes, zero_char_), Kept(count));
    // Saturated, 0x76 more reaches 0x80 from 10 on: only digits stay below.
    if (_mm_movemask_epi8(_mm_adds_epu8(values, past_nine_)) != 0) return false;
    // Then pairs, groups of four, of eight, and the two eights.
    const __m128i pairs = Pairs(values, ten_pairs_);
    const __m128i fours = _mm_madd_epi16(pairs, hundreds_);
    const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours), ten_thousands_);
    const uint32_t high = static_cast<uint32_t>(_mm_cvtsi128_si32(eights));
    const uint32_t low = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(eights, 4)));
    value = uint64_t{high} * 100000000 + low;
    return true;
  }

  // The value of the hexadecimal digits (0-9, A-F).
  bool Hexadecimal(const char* digits, size_t count, uint64_t& value) const {
    assert(count < 16 && !IsHexDigit(digits[count]));
    const __m128i kept = Kept(count);
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(digits));
    const __m128i from_zero = _mm_and_si128(_mm_sub_epi8(bytes, zero_char_), kept);
    const __m128i from_a = _mm_sub_epi8(bytes, a_char_);
    // Saturated, 0x76 more reaches 0x80 from ':' on, 0x7A more from 'G' on
    // (and below 'A', by wrapping): a byte is no digit where both do.
    const __m128i not_decimal = _mm_adds_epu8(from_zero, past_nine_);
    const __m128i not_letter = _mm_adds_epu8(from_a, past_f_);
    if (_mm_movemask_epi8(_mm_and_si128(not_decimal, not_letter)) != 0) return false;
    // A letter's value is below its distance from '0'; a decimal digit's
    // distance from 'A', saturated, is not.
    const __m128i digit =
        _mm_and_si128(_mm_min_epu8(from_zero, _mm_adds_epu8(from_a, ten_bytes_)), kept);
    // Pairs of digits as bytes, the first the most significant, and all
    // eight of them one word: the last pair in its lowest byte.
    const __m128i pairs = Pairs(digit, sixteen_pairs_);
    uint64_t word;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&word), _mm_packus_epi16(pairs, pairs));
    value = __builtin_bswap64(word) >> (4 * (16 - count));
    return true;
  }

 private:
  // In each 16-bit lane, its two digits (below the base) as one number: the
  // lane (first + 256 * second) times 256 * base + 1 is, within 16 bits,
  // 256 * (base * first + second) + first.
  static __m128i Pairs(__m128i digits, __m128i pair_factor) {
    return _mm_srli_epi16(_mm_mullo_epi16(digits, pair_factor), 8);
  }

  // Lanes below count all ones, the others zero; the first lane always, so
  // that no digits read as the byte after them: no digit. One aligned load.
  static __m128i Kept(size_t count) {
    struct alignas(16) Lanes {
      int8_t lane[16];
    };
    static constexpr auto kKept = [] {
      std::array<Lanes, 16> kept{};
      for (size_t count = 0; count < kept.size(); ++count) {
        for (size_t lane = 0; lane < 16; ++lane) {
          kept[count].lane[lane] = lane < count || lane == 0 ? -1 : 0;
        }
      }
      return kept;
    }();
    return _mm_load_si128(reinterpret_cast<const __m128i*>(&kKept[count]));
  }

  const __m128i zero_char_ = _mm_set1_epi8('0');
  const __m128i a_char_ = _mm_set1_epi8('A');
  const __m128i past_nine_ = _mm_set1_epi8(0x76);
  const __m128i past_f_ = _mm_set1_epi8(0x7A);
  const __m128i ten_bytes_ = _mm_set1_epi8(10);
  __m128i ten_pairs_ = _mm_set1_epi16(256 * 10 + 1);
  __m128i sixteen_pairs_ = _mm_set1_epi16(256 * 16 + 1);
  const __m128i hundreds_ = _mm_set_epi16(1, 100, 1, 100, 1, 100, 1, 100);
  const __m128i ten_thousands_ = _mm_set_epi16(1, 10000, 1, 10000, 1, 10000, 1, 10000);
};

}  // namespace tester
#else
namespace tester {

inline void MarksOfSixteen(const char* bytes, uint32_t& marks, uint32_t& line_feeds) {
  marks = line_feeds = 0;
  for (unsigned i = 0; i < 16; ++i) {
    line_feeds |= static_cast<uint32_t>(bytes[i] == '\n') << i;
    marks |= static_cast<uint32_t>(bytes[i] == '\n' || bytes[i] == ',') << i;
  }
}

inline uint32_t LineFeedsOfSixteen(const char* bytes) {
  uint32_t line_feeds = 0;
  for (unsigned i = 0; i < 16; ++i) line_feeds |= static_cast<uint32_t>(bytes[i] == '\n') << i;
  return line_feeds;
}

inline uint64_t SixteenDigitsValue(uint64_t first, uint64_t last) {
  return EightDigitsValue(first) * 100000000 + EightDigitsValue(last);
}

// The plain ways of the same: a digit at a time.
class DigitReader {
 public:
  bool AsSixteen(const char* digits, size_t count, uint64_t& value) const {
    assert(count < 16 && static_cast<unsigned char>(digits[count] - '0') > 9);
    uint64_t read = 0;
    for (size_t i = 0; i < 16; ++i) {
      const unsigned digit = static_cast<unsigned char>(digits[i] - '0');
      if (i < count && digit > 9) return false;
      read = read * 10 + (i < count ? digit : 0);
    }
    value = read;
    return count != 0;
  }

  bool Hexadecimal(const char* digits, size_t count, uint64_t& value) const {
    assert(count < 16 && !IsHexDigit(digits[count]));
    uint64_t read = 0;
    for (size_t i = 0; i < count; ++i) {
      const char c = digits[i];
      if (!IsHexDigit(c)) return false;
      read = read << 4 | static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10);
    }
    value = read;
    return count != 0;
  }
};

}  // namespace tester
#endif

#if defined(__SIZEOF_INT128__) && !defined(HARNESS_PORTABLE)
namespace tester {

// Sixteen bytes as two words, the first byte lowest in low, moved up by
// `bytes` (0 to 15): those moved past the top are lost, zeros come in.
inline void ShiftUpSixteen(uint64_t& low, uint64_t& high, unsigned bytes) {
  using Sixteen = unsigned __int128;
  const Sixteen v = (static_cast<Sixteen>(high) << 64 | low) << (8 * bytes);
  low = static_cast<uint64_t>(v);
  high = static_cast<uint64_t>(v >> 64);
}

}  // namespace tester
#else
namespace tester {

inline void ShiftUpSixteen(uint64_t& low, uint64_t& high, unsigned bytes) {
  const unsigned bits = 8 * bytes;
  if (bits >= 64) {
    high = low << (bits - 64);
    low = 0;
  } else if (bits != 0) {
    high = high << bits | low >> (64 - bits);
    low <<= bits;
  }
}

}  // namespace tester
#endif

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
namespace tester {
inline constexpr bool kBigEndianHost = true;
}  // namespace tester
#else
namespace tester {
inline constexpr bool kBigEndianHost = false;
}  // namespace tester
#endif

namespace tester {

// Eight bytes from p, the first in the lowest byte. Reads 8 bytes.
inline uint64_t LoadEight(const char* p) {
  uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return kBigEndianHost ? __builtin_bswap64(bytes) : bytes;
}

// Four bytes from p, the first in the highest byte (big-endian, as the
// dump's numbers are). Reads 4 bytes.
inline uint32_t LoadFourBigEndian(const char* p) {
  uint32_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return kBigEndianHost ? bytes : __builtin_bswap32(bytes);
}

// A mask of the lowest `count` (0 to 8) bytes of a word.
inline uint64_t LowBytes(size_t count) {
  assert(count <= 8);
  static constexpr uint64_t kKept[9] = {0,           0xFF,         0xFFFF,         0xFFFFFF,
                                        0xFFFFFFFF,  0xFFFFFFFFFF, 0xFFFFFFFFFFFF, 0xFFFFFFFFFFFFFF,
                                        ~uint64_t{0}};
  return kKept[count];
}

// Up to eight bytes as LoadEight gives them, for comparing with a load.
constexpr uint64_t Word(std::string_view bytes) {
  uint64_t word = 0;
  for (size_t i = bytes.size(); i-- > 0;) word = word << 8 | static_cast<unsigned char>(bytes[i]);
  return word;
}

// Per byte, 0x80 where the byte (below 0x80) is at least c.
constexpr uint64_t AtLeast(uint64_t low_bytes, unsigned c) {
  return (low_bytes + (0x80 - c) * kEachByte) & (0x80 * kEachByte);
}

// The value of `count` (1 to 8) hexadecimal digits (0-9, A-F) at digits,
// all at once, as decimal digits are; false when one of them is not such a
// digit. Reads 8 bytes.
inline bool ReadUpToEightHexDigits(const char* digits, size_t count, uint64_t& value) {
  assert(count >= 1 && count <= 8);
  const uint64_t x = LoadEight(digits);
  const uint64_t low = x & (0x7F * kEachByte);
  const uint64_t digit =
      (AtLeast(low, '0') & ~AtLeast(low, '9' + 1)) | (AtLeast(low, 'A') & ~AtLeast(low, 'F' + 1));
  const uint64_t wanted = (0x80 * kEachByte) >> (8 * (8 - count));
  if (((digit & ~x) & wanted) != wanted) return false;
  uint64_t v = (x & (0x0F * kEachByte)) + 9 * ((x >> 6) & kEachByte);  // 'A' is 1 + 9
  v = __builtin_bswap64(v << (8 * (8 - count)));  // the last digit lowest; zeros lead
  v = (v | (v >> 4)) & 0x00FF00FF00FF00FF;
  v = (v | (v >> 8)) & 0x0000FFFF0000FFFF;
  value = (v | (v >> 16)) & 0x00000000FFFFFFFF;
  return true;
}

// Per byte of v, already less '0', 0x80 where it is no digit.
constexpr uint64_t NonDigits(uint64_t v) {
  return ((v + 0x76 * kEachByte) | v) & (0x80 * kEachByte);
}

// The value of `count` (1 to 8) decimal digits at digits, all at once: a
// random mix of value lengths would make a loop's end a guess the processor
// often gets wrong. False when one of them is not a digit. Reads 8 bytes.
inline bool ReadUpToEightDigits(const char* digits, size_t count, uint64_t& value) {
  assert(count >= 1 && count <= 8);
  uint64_t v = LoadEight(digits) - 0x30 * kEachByte;
  v <<= 8 * (8 - count);  // the bytes after the digits go; zeros lead
  if (NonDigits(v) != 0) return false;
  value = EightDigitsValue(v);
  return true;
}

// ReadUpToEightDigits for 1 to 16 digits, with no branch on how many there
// are. Reads 16 bytes.
inline bool ReadUpToSixteenDigits(const char* digits, size_t count, uint64_t& value) {
  assert(count >= 1 && count <= 16);
  // Each half on its own: a byte below '0' borrows only from later bytes.
  uint64_t first = LoadEight(digits) - 0x30 * kEachByte;
  uint64_t last = LoadEight(digits + 8) - 0x30 * kEachByte;
  ShiftUpSixteen(first, last, static_cast<unsigned>(16 - count));  // zeros lead
  if ((NonDigits(first) | NonDigits(last)) != 0) return false;
  value = SixteenDigitsValue(first, last);
  return true;
}

constexpr size_t kMarkBlock = 64;

// Bit i set in marks where bytes[i] is a comma or a LF, in line_feeds where
// a LF, for the first `size` (1 to 64) bytes; the others count as neither.
// Reads 64 bytes.
inline void MarksOfSixtyFour(const char* bytes, size_t size, uint64_t& marks,
                             uint64_t& line_feeds) {
  assert(size >= 1 && size <= kMarkBlock);
  marks = line_feeds = 0;
  for (unsigned i = 0; i < kMarkBlock; i += 16) {
    uint32_t some_marks, some_line_feeds;
    MarksOfSixteen(bytes + i, some_marks, some_line_feeds);
    marks |= uint64_t{some_marks} << i;
    line_feeds |= uint64_t{some_line_feeds} << i;
  }
  const uint64_t wanted = ~uint64_t{0} >> (kMarkBlock - size);
  marks &= wanted;
  line_feeds &= wanted;
}

}  // namespace tester

#endif  // TESTER_WORD_TRICKS_H_
