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

// A read that stops short of the spare byte with the size the file had
// when opened is its end; one that stops shorter, or fills the room, is
// followed by another.
TEST(FileContentTest, ReadsOnlyUntilTheEndIsKnown) {
  const struct {
    size_t actual;
    size_t expected;
    size_t piece;
    int reads;
  } cases[] = {
      {54, 54, 1000, 1},  // as opened: one read
      {0, 0, 1000, 1},    // empty: the read that gives nothing
      {54, 54, 20, 3},    // in pieces: short reads before the size are no end
      {40, 54, 1000, 2},  // shrank: only a read of nothing tells
      {60, 54, 1000, 3},  // grew: the spare byte filled, more rooms
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.actual) + " of " + std::to_string(c.expected) + " by " +
                 std::to_string(c.piece));
    const std::string bytes(c.actual, 'x');
    std::string_view rest = bytes;
    int reads = 0;
    const FileContent content = FileContent::ReadUntilEnd(c.expected, [&](char* into, size_t room) {
      ++reads;
      const size_t taken = std::min({room, rest.size(), c.piece});
      rest.copy(into, taken);
      rest.remove_prefix(taken);
      return taken;
    });
    EXPECT_EQ(content.view(), bytes);
    EXPECT_EQ(reads, c.reads);
  }
}

TEST(FileContentTest, AnEmptyContentIsAnEmptyView) {
  EXPECT_EQ(FileContent().view(), "");
  EXPECT_EQ(RoomAfter(FileContent()), std::string(kReadAhead, '\0'));
}

}  // namespace
}  // namespace tester
