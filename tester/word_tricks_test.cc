#include "word_tricks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tester {
namespace {

// Bytes after the ones a trick is asked about: any of them must be ignored.
const std::string kAfter[] = {std::string(16, '7'), std::string(16, '\xFF'), std::string(16, '\0'),
                              std::string(16, 'F')};

// `count` digits (0-9, or 0-9 and A-F), then after: the byte at `at` set to
// `byte` when at < count.
std::string Digits(size_t count, size_t at, int byte, const std::string& after,
                   const char* alphabet) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += alphabet[(i * 7 + 3) % std::strlen(alphabet)];
  if (at < count) text[at] = static_cast<char>(byte);
  return text + after;
}

struct Plain {
  bool read;
  uint64_t value;
};

Plain PlainNumber(const std::string& text, size_t count, int base) {
  uint64_t value = 0;
  for (size_t i = 0; i < count; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
    if (digit >= base) return {false, 0};
    value = value * base + digit;
  }
  return {true, value};
}

using Trick = bool (*)(const char*, size_t, uint64_t&);

// Every length the trick takes, every byte value at every position of the
// digits, every kind of byte after them: as plain code reads them.
TEST(WordTricksTest, DigitReadingsAgreeWithPlainCode) {
  const struct {
    const char* name;
    Trick trick;
    size_t longest;
    int base;
    const char* alphabet;
  } cases[] = {
      {"eight", ReadUpToEightDigits, 8, 10, "0123456789"},
      {"sixteen", ReadUpToSixteenDigits, 16, 10, "0123456789"},
      {"eight hex", ReadUpToEightHexDigits, 8, 16, "0123456789ABCDEF"},
  };
  for (const auto& c : cases) {
    for (size_t count = 1; count <= c.longest; ++count) {
      for (size_t at = 0; at <= count; ++at) {
        for (int byte = 0; byte < (at < count ? 256 : 1); ++byte) {
          for (const std::string& after : kAfter) {
            const std::string text = Digits(count, at, byte, after, c.alphabet);
            const Plain plain = PlainNumber(text, count, c.base);
            uint64_t value = 0;
            const bool read = c.trick(text.data(), count, value);
            ASSERT_EQ(read, plain.read) << c.name << " " << count << " " << at << " " << byte;
            if (read) {
              ASSERT_EQ(value, plain.value) << c.name << " " << text.substr(0, count);
            }
          }
        }
      }
    }
  }
}

TEST(WordTricksTest, LargestValuesReadWhole) {
  uint64_t value = 0;
  ASSERT_TRUE(ReadUpToSixteenDigits("9999999999999999", 16, value));
  EXPECT_EQ(value, 9999999999999999u);
  ASSERT_TRUE(ReadUpToEightDigits("99999999", 8, value));
  EXPECT_EQ(value, 99999999u);
  ASSERT_TRUE(ReadUpToEightHexDigits("FFFFFFFF", 8, value));
  EXPECT_EQ(value, 0xFFFFFFFFu);
}

TEST(WordTricksTest, LoadsPutBytesWhereTheirOrderSays) {
  for (size_t at = 0; at < 8; ++at) {
    for (int byte = 0; byte < 256; ++byte) {
      std::string bytes(8, '\x5A');
      bytes[at] = static_cast<char>(byte);
      uint64_t first_lowest = 0;
      for (size_t i = 8; i-- > 0;)
        first_lowest = first_lowest << 8 | static_cast<uint8_t>(bytes[i]);
      ASSERT_EQ(LoadEight(bytes.data()), first_lowest) << at << " " << byte;
      uint32_t first_highest = 0;
      for (size_t i = 0; i < 4; ++i)
        first_highest = first_highest << 8 | static_cast<uint8_t>(bytes[i]);
      ASSERT_EQ(LoadFourBigEndian(bytes.data()), first_highest) << at << " " << byte;
    }
  }
  EXPECT_EQ(Word("int8"), LoadEight("int8\0\0\0\0") & LowBytes(4));
}

TEST(WordTricksTest, LowBytesKeepsThatManyBytes) {
  for (size_t count = 0; count <= 8; ++count) {
    uint64_t plain = 0;
    for (size_t i = 0; i < count; ++i) plain |= uint64_t{0xFF} << (8 * i);
    EXPECT_EQ(LowBytes(count), plain) << count;
  }
}

// The digits a reader takes, every byte value at every place among them,
// and every kind of byte that may end them (none a digit of the base), as
// plain code reads them: decimal ones times the power of ten that makes
// them sixteen digits.
TEST(WordTricksTest, DigitReaderAgreesWithPlainCode) {
  const struct {
    const char* name;
    int base;
    const char* alphabet;
    std::string ends;
  } cases[] = {
      {"decimal", 10, "0123456789", std::string("\r\n\0:/A\xFF", 7)},
      {"hexadecimal", 16, "0123456789ABCDEF", std::string("\r\n\0:@Ga\xFF", 8)},
  };
  const DigitReader reader;
  for (const auto& c : cases) {
    for (size_t count = 0; count < 16; ++count) {
      for (size_t at = 0; at <= count; ++at) {
        for (int byte = 0; byte < (at < count ? 256 : 1); ++byte) {
          for (const char end : c.ends) {
            // What follows the end must not matter either: digits here.
            const std::string after = end + std::string(16, '9');
            const std::string text = Digits(count, at, byte, after, c.alphabet);
            const Plain plain = PlainNumber(text, count, c.base);
            uint64_t value = 0;
            const bool read = c.base == 10 ? reader.AsSixteen(text.data(), count, value)
                                           : reader.Hexadecimal(text.data(), count, value);
            ASSERT_EQ(read, plain.read && count != 0)
                << c.name << " " << count << " " << at << " " << byte << " " << int{end};
            if (!read) continue;
            uint64_t expected = plain.value;
            for (size_t i = count; c.base == 10 && i < 16; ++i) expected *= 10;
            ASSERT_EQ(value, expected) << c.name << " " << text.substr(0, count);
          }
        }
      }
    }
  }
}

TEST(WordTricksTest, DigitReaderReadsTheLargestValuesWhole) {
  const DigitReader reader;
  const auto read = [&reader](std::string digits, bool hexadecimal) {
    const size_t count = digits.size();
    digits += std::string(16, '\r');  // the 16 bytes read
    uint64_t value = 0;
    const bool taken = hexadecimal ? reader.Hexadecimal(digits.data(), count, value)
                                   : reader.AsSixteen(digits.data(), count, value);
    EXPECT_TRUE(taken) << digits;
    return value;
  };
  EXPECT_EQ(read("999999999999999", false), 9999999999999990u);
  EXPECT_EQ(read("4294967295", false), 4294967295000000u);
  EXPECT_EQ(read("FFFFFFFFFFFFFFF", true), 0xFFFFFFFFFFFFFFFu);
  EXPECT_EQ(read("0000FFFFFFFF", true), 0xFFFFFFFFu);
}

// Each byte value at each position of a block, and every size of block;
// the LFs of 16 bytes from each position, too.
TEST(WordTricksTest, MarksAgreeWithPlainCode) {
  for (size_t size = 1; size <= kMarkBlock; ++size) {
    for (size_t at = 0; at < kMarkBlock; ++at) {
      for (const int byte :
           {int{','}, int{'\n'}, int{'\r'}, 0, 0x2C + 0x80, 0x0A + 0x80, int{'a'}}) {
        std::string block(kMarkBlock, 'x');
        block[at] = static_cast<char>(byte);
        block[(at * 5 + 1) % kMarkBlock] = ',';
        uint64_t plain_marks = 0, plain_line_feeds = 0;
        for (size_t i = 0; i < size; ++i) {
          plain_line_feeds |= static_cast<uint64_t>(block[i] == '\n') << i;
          plain_marks |= static_cast<uint64_t>(block[i] == '\n' || block[i] == ',') << i;
        }
        uint64_t marks, line_feeds;
        MarksOfSixtyFour(block.data(), size, marks, line_feeds);
        ASSERT_EQ(marks, plain_marks) << size << " " << at << " " << byte;
        ASSERT_EQ(line_feeds, plain_line_feeds) << size << " " << at << " " << byte;
        if (size == kMarkBlock && at + 16 <= kMarkBlock) {
          ASSERT_EQ(LineFeedsOfSixteen(block.data() + at), (plain_line_feeds >> at) & 0xFFFF)
              << at << " " << byte;
        }
      }
    }
  }
}

}  // namespace
}  // namespace tester
