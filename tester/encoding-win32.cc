// The desktop's own encoding, the ANSI code page.
#include <windows.h>

#include "text_encoding.h"

namespace tester {

std::optional<std::string> AnsiFromUtf16(std::u16string_view units) {
  // Where the code page is UTF-8, the "no best fit" question is not allowed.
  if (GetACP() == CP_UTF8) return Utf8FromUtf16(units);
  if (units.empty()) return std::string();
  const auto* wide = reinterpret_cast<const wchar_t*>(units.data());
  const int length = static_cast<int>(units.size());
  BOOL used_default = FALSE;
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, length, nullptr, 0,
                                       nullptr, &used_default);
  if (size <= 0 || used_default) return std::nullopt;
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, length, text.data(), size, nullptr,
                      nullptr);
  return text;
}

}  // namespace tester
