#include "file_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tester {
namespace {

// The room for reading ahead after a content's bytes.
std::string RoomAfter(const FileContent& content) {
  const std::string_view text = content.padded().text();
  return std::string(text.data() + text.size(), kReadAhead);
}

// A file whose size changed since it was opened, handed out in small pieces.
TEST(FileContentTest, ReadsToTheEndWhateverTheExpectedSize) {
  const struct {
    size_t actual;
    size_t expected;
    size_t piece;
  } cases[] = {
      {0, 0, 1},  {0, 100, 7},  {5, 5, 1},       {5, 5, 100},
      {3, 10, 2}, {1000, 0, 3}, {1000, 10, 999}, {100000, 1, 4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.actual) + " of " + std::to_string(c.expected));
    std::string bytes(c.actual, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    std::string_view rest = bytes;
    const FileContent content = FileContent::ReadUntilEnd(c.expected, [&](char* into, size_t room) {
      const size_t taken = std::min({room, rest.size(), c.piece});
      rest.copy(into, taken);
      rest.remove_prefix(taken);
      return taken;
    });
    EXPECT_EQ(content.view(), bytes);
    EXPECT_EQ(content.padded().text(), bytes);
    EXPECT_EQ(RoomAfter(content), std::string(kReadAhead, '\0'));
  }
}

TEST(FileContentTest, AnEmptyContentIsAnEmptyView) {
  EXPECT_EQ(FileContent().view(), "");
  EXPECT_EQ(RoomAfter(FileContent()), std::string(kReadAhead, '\0'));
}

}  // namespace
}  // namespace tester
