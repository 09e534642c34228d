#ifndef TESTER_WINDOW_TEXT_WIN32_H_
#define TESTER_WINDOW_TEXT_WIN32_H_

// For the test helpers that read what tester shows on the desktop.
#include <windows.h>

#include <string>

// The text of a window, however long, in UTF-8, so that real names can be
// compared.
inline std::string Utf8TextOf(HWND window) {
  std::wstring wide(GetWindowTextLengthW(window) + 1, L'\0');
  wide.resize(GetWindowTextW(window, wide.data(), static_cast<int>(wide.size())));
  const int length = static_cast<int>(wide.size());
  std::string text(
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), static_cast<int>(text.size()),
                      nullptr, nullptr);
  return text;
}

#endif  // TESTER_WINDOW_TEXT_WIN32_H_
