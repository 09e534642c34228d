/*
 * Checks the UTF-16 helpers on small cases. Only a mark at the very start gives a byte order, and
 * units read alike in either order. UTF-8 conversion keeps every character, NUL and surrogate
 * pairs included, but gives nullopt for an unpaired surrogate.
 */
#include "text_encoding.h"

#include <gtest/gtest.h>

namespace tester {
namespace {

TEST(TextEncodingTest, TheByteOrderMarkTellsUtf16) {
  using namespace std::string_literals;  // the unit's NUL byte stays in
  const struct {
    std::string bytes;
    Utf16Order order;
  } cases[] = {
      {"\xFF\xFEI\0"s, Utf16Order::kLittleEndian},
      {"\xFE\xFF\0I"s, Utf16Order::kBigEndian},
      {"\xEF\xBB\xBFINT8", Utf16Order::kNone},  // UTF-8's mark
      {"INT8,1", Utf16Order::kNone},
      {"\xFF", Utf16Order::kNone},
      {"", Utf16Order::kNone},
      {"x\xFF\xFE", Utf16Order::kNone},  // only at the very start
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16OrderOf(c.bytes), c.order) << c.bytes;
}

TEST(TextEncodingTest, Utf16ReadsInEitherByteOrder) {
  using namespace std::string_literals;
  // 0x03B1 is stored low byte first here and high byte first in the next case, so both give the
  // same units.
  EXPECT_EQ(Utf16Units("\xFF\xFEI\0\xB1\x03"s, Utf16Order::kLittleEndian), u"I\u03B1");
  EXPECT_EQ(Utf16Units("\xFE\xFF\0I\x03\xB1"s, Utf16Order::kBigEndian), u"I\u03B1");
  // A mark alone is an empty text, not a failure. One stray byte after a unit leaves half a unit
  // and fails.
  EXPECT_EQ(Utf16Units("\xFF\xFE"s, Utf16Order::kLittleEndian), u"");
  EXPECT_EQ(Utf16Units("\xFF\xFEI\0J"s, Utf16Order::kLittleEndian), std::nullopt)
      << "half a unit at the end";
}

TEST(TextEncodingTest, Utf8HasEveryCharacterAndNoBrokenOne) {
  const struct {
    std::u16string units;
    std::optional<std::string> utf8;
  } cases[] = {
      {u"INT8,12\r\n", "INT8,12\r\n"},
      {u"caf\u00E9", "caf\xC3\xA9"},
      {u"\u03B1\u6D4B", "\xCE\xB1\xE6\xB5\x8B"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},  // a surrogate pair
      {std::u16string(1, u'\0'), std::string(1, '\0')},
      {u"", ""},
      {std::u16string(1, char16_t{0xD83D}), std::nullopt},  // a high one alone
      {std::u16string(1, char16_t{0xDE00}), std::nullopt},  // a low one alone
      {std::u16string{char16_t{0xD83D}, u'x'}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8FromUtf16(c.units), c.utf8);
}

}  // namespace
}  // namespace tester
