#include "text_escape.h"

#include <gtest/gtest.h>

namespace tester {
namespace {

TEST(TextEscapeTest, TerminalTextShowsOnlyWhatCannotHarmATerminal) {
  const struct {
    std::string bytes;
    bool keep_layout;
    std::string shown;
  } cases[] = {
      {"plain name_1.s", false, "plain name_1.s"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", false,
       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {std::string("a\0b", 3), false, "a\\x00b"},
      {"\x1B[2J\a\x7F", false, "\\x1B[2J\\x07\\x7F"},
      {"a\tb\nc\rd", false, "a\\x09b\\x0Ac\\x0Dd"},
      {"a\tb\nc\rd", true, "a\tb\nc\\x0Dd"},
      // C1 controls (CSI is U+009B) and bytes outside well-formed UTF-8.
      {"\xC2\x9B"
       "1m",
       false, "\\xC2\\x9B1m"},
      {"\x9B\xFF\xC3", false, "\\x9B\\xFF\\xC3"},
      {"\xC0\xAF", false, "\\xC0\\xAF"},                    // overlong '/'
      {"\xED\xA0\x80", false, "\\xED\\xA0\\x80"},           // a surrogate
      {"\xF4\x90\x80\x80", false, "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
      {"\xE2\x82"
       "A",
       false, "\\xE2\\x82A"},  // cut short
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TerminalText(c.bytes, c.keep_layout), c.shown) << c.shown;
  }
}

// A shown name is cut to the terminal's columns between characters: never
// inside an escape or a UTF-8 sequence.
TEST(TextEscapeTest, FitColumnsCutsBetweenShownCharacters) {
  const struct {
    std::string bytes;
    size_t columns;
    std::string kept;
  } cases[] = {
      {"test_00000_xxx", 20, "test_00000_xxx"},
      {"test_00000_xxx", 4, "test"},
      {"test_00000_xxx", 0, ""},
      {"ab\x1B"
       "cd",
       5, "ab"},  // \x1B takes 4: not cut inside
      {"ab\x1B"
       "cd",
       6, "ab\\x1B"},
      {"ab\x1B"
       "cd",
       7, "ab\\x1Bc"},
      {"caf\xC3\xA9!", 4, "caf"},  // e-acute counted as 2
      {"caf\xC3\xA9!", 5, "caf\xC3\xA9"},
      {"\xF0\x9F\x98\x80x", 1, ""},
      {"\xF0\x9F\x98\x80x", 3, "\xF0\x9F\x98\x80x"},
      {"\xE2\x82\xAC\xE2\x82", 4, "\xE2\x82\xAC"},  // cut short: \xE2\x82 escaped
      {"\xE2\x82\xAC\xE2\x82", 6, "\xE2\x82\xAC\\xE2"},
  };
  for (const auto& c : cases) {
    const std::string shown = TerminalText(c.bytes);
    EXPECT_EQ(FitColumns(shown, c.columns), c.kept) << shown << " in " << c.columns;
  }
}

TEST(TextEscapeTest, XmlCarriesEveryByteAsCharactersXmlAllows) {
  const struct {
    std::string bytes;
    std::string text;
    std::string attribute;
  } cases[] = {
      {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c'", "a&lt;b&gt;&amp;&quot;c'"},
      {"1\tA\r\n2", "1\tA&#13;\n2", "1&#9;A&#13;&#10;2"},
      {std::string("\0\x01\x1F\x7F", 4), "\\x00\\x01\\x1F\\x7F", "\\x00\\x01\\x1F\\x7F"},
      // C1 controls (U+0080 to U+009F) as the summary shows them.
      {"\xC2\x80\xC2\x9F\xC2\xA0", "\\xC2\\x80\\xC2\\x9F\xC2\xA0", "\\xC2\\x80\\xC2\\x9F\xC2\xA0"},
      {"\xC3\xA9\xFF", "\xC3\xA9\\xFF", "\xC3\xA9\\xFF"},
      {"\xEF\xBF\xBE\xEF\xBF\xBD", "\\xEF\\xBF\\xBE\xEF\xBF\xBD", "\\xEF\\xBF\\xBE\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    std::string text, attribute;
    AppendXml(text, c.bytes, XmlPlace::kText);
    AppendXml(attribute, c.bytes, XmlPlace::kAttribute);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(attribute, c.attribute);
  }
}

}  // namespace
}  // namespace tester
