#include "padded_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tester {
namespace {

// The room the word tricks read into: kReadAhead zeros right after the text.
std::string RoomOf(PaddedView view) {
  return std::string(view.text().data() + view.text().size(), kReadAhead);
}

TEST(PaddedTextTest, EveryTextHasItsRoomOfZeros) {
  const std::string zeros(kReadAhead, '\0');
  for (const std::string& text :
       {std::string(), std::string("x"), std::string("INT8,1\r\n"), std::string(1000, ',')}) {
    SCOPED_TRACE(text.size());
    const PaddedText padded(text);
    EXPECT_EQ(padded.view().text(), text);
    EXPECT_EQ(RoomOf(padded.view()), zeros);
  }
  EXPECT_EQ(PaddedView().text(), "");
  EXPECT_EQ(RoomOf(PaddedView()), zeros);
}

}  // namespace
}  // namespace tester
