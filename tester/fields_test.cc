#include "fields.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "error.h"
#include "fields_reference.h"

namespace tester {
namespace {

struct FieldCase {
  std::string text;
  int n;
  std::string delimiter;
  std::string field;
  int count;
};

TEST(FieldsTest, SplitsAsTheCallersNeed) {
  const FieldCase cases[] = {
      {"tests!prog!run.log", 1, "!", "tests", 3},
      {"tests!prog!run.log", 3, "!", "run.log", 3},
      {"tests!prog!run.log", 4, "!", "run.log", 3},  // past the end: last
      {"tests!prog!run.log", 0, "!", "tests", 3},    // below 1: first
      {"tests!prog!run.log", -5, "!", "tests", 3},
      {"test1.s", 1, ".", "test1", 2},
      {"x.y.s", 1, ".", "x", 3},
      {"ASCII[12]", 2, "[", "12]", 2},
      {"12]", 1, "]", "12", 2},
      {"ASCII", 2, "[", "ASCII", 1},  // no delimiter: whole text for any n
      {"a,,b", 2, ",", "", 3},
      {"a,", 2, ",", "", 2},          // trailing delimiter: empty last field
      {"", 1, ",", "", 1},
      {"a\r\nb\rc\nd", 2, "\r\n", "b\rc\nd", 2},  // lone CR or LF do not split
      {"a\r\n\r\nb", 2, "\r\n", "", 3},
      {"a\r", 2, "\r\n", "a\r", 1},         // a half delimiter at the end
      {"a\r\r\nb", 2, "\r\n", "b", 2},      // a false start just before
      {"a::b", 2, "::", "b", 2},
      {"a:::b", 2, "::", ":b", 2},    // occurrences never overlap
      {"abXcdxef", 3, "x", "ef", 3},  // letters match either case
      {"a\tb", 2, "\t", "b", 2},
      {"anything", 2, "", "anything", 1},  // empty delimiter never matches
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.text + " n=" + std::to_string(c.n));
    EXPECT_EQ(GetField(c.text, c.n, c.delimiter), c.field);
    EXPECT_EQ(FieldCount(c.text, c.delimiter), c.count);
    EXPECT_EQ(SplitFields(c.text, c.delimiter).size(),
              static_cast<size_t>(c.count));
  }
}

TEST(FieldsTest, DelimiterDefaultsToTab) {
  EXPECT_EQ(GetField("a\tb", 2), "b");
  EXPECT_EQ(FieldCount("a\tb\tc"), 3);
}

// 40000 characters with the delimiter placed at a 1-based
// position, and another one later when `second` is set.
std::string TextWithDelimiterAt(size_t position, std::string_view delimiter,
                                size_t second = 0) {
  std::string text(40000, 'x');
  text.replace(position - 1, delimiter.size(), delimiter);
  if (second != 0) text.replace(second - 1, delimiter.size(), delimiter);
  return text;
}

bool Overflows(const std::function<void()>& call) {
  try {
    call();
  } catch (const Error& error) {
    EXPECT_EQ(error.description, "Overflow");
    return true;
  }
  return false;
}

TEST(FieldsTest, FieldCountOverflowsAtThe16BitLimit) {
  const struct {
    size_t position;
    std::string delimiter;
    bool overflows;
  } cases[] = {
      {32765, "\r\n", false},  // ends at 32766
      {32766, "\r\n", true},   // ends at 32767
      {32767, ",", true},      // starts at the limit and ends there
      {32766, ",", false},
      {32768, ",", true},      // starts past the limit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    const std::string text = TextWithDelimiterAt(c.position, c.delimiter);
    EXPECT_EQ(Overflows([&] { FieldCount(text, c.delimiter); }), c.overflows);
    EXPECT_EQ(Overflows([&] { SplitFields(text, c.delimiter); }), c.overflows);
  }
}

TEST(FieldsTest, GetFieldOverflowsOnlyOnDelimitersItFindsOrPasses) {
  // The delimiter that closes the wanted field may end past the limit...
  const std::string closing = TextWithDelimiterAt(32767, "\r\n");
  EXPECT_EQ(GetField(closing, 1, "\r\n").size(), 32766u);
  // ...but passing over it overflows,
  EXPECT_TRUE(Overflows([&] { GetField(closing, 2, "\r\n"); }));
  // and so does finding one that starts past the limit.
  const std::string late = TextWithDelimiterAt(32768, ",");
  EXPECT_TRUE(Overflows([&] { GetField(late, 1, ","); }));
  // Delimiters after the one closing the wanted field are never looked at.
  const std::string early_then_late = TextWithDelimiterAt(5, ",", 39000);
  EXPECT_EQ(GetField(early_then_late, 1, ","), "xxxx");
  EXPECT_TRUE(Overflows([&] { GetField(early_then_late, 2, ","); }));
  // A long text without any delimiter is fine.
  EXPECT_EQ(GetField(std::string(100000, 'y'), 3, ",").size(), 100000u);
}

}  // namespace
}  // namespace tester
