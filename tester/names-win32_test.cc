#include "names-win32.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace tester {
namespace {

// The test runs in code page 1252, as a Spanish or English desktop does.
TEST(NamesWin32Test, ANameOutsideTheCodePageIsHeldDistinctAndComesBackWhole) {
  ASSERT_EQ(GetACP(), 1252u);
  const struct {
    std::wstring wide;
    const char* internal;
  } cases[] = {
      {L"add", "add"},
      {L"caf\u00E9", "caf\xE9"},
      {L"\u00F1and\u00FA",
       "\xF1"
       "and\xFA"},
      {L"\u03B1dd", "<U+03B1>dd"},
      {L"\u0141ukasz_ej1", "<U+0141>ukasz_ej1"},
      {L"\u6D4B\u8BD5", "<U+6D4B><U+8BD5>"},
      {L"\U0001F600", "<U+1F600>"},
      {L"\u0218tefan", "<U+0218>tefan"},
      {L"C:\\clase-\u03B1\\run.log", "C:\\clase-<U+03B1>\\run.log"},
      {L"C:\\u03B1\\x", "C:\\u03B1\\x"},               // a folder named u03B1 is just that
      {std::wstring(1, wchar_t{0xD83D}), "<U+D83D>"},  // a surrogate alone
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InternalFromWide(c.wide), c.internal) << c.internal;
    EXPECT_EQ(WideFromInternal(c.internal), c.wide) << c.internal;
  }
}

TEST(NamesWin32Test, WhatIsNoEscapeStaysAsItIs) {
  for (const char* text : {"<U+", "<U+12>", "<U+12345678>", "<U+00G1>", "a<b>c", "<U+110000>"}) {
    EXPECT_EQ(InternalFromWide(WideFromInternal(text)), text);
  }
}

}  // namespace
}  // namespace tester
