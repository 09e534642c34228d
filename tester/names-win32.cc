/*
 * Converts between UTF-16 and the program's code-page bytes. InternalFromWide writes the whole
 * text in the code page when it can; otherwise it goes character by character and escapes each
 * missing one as <U+hex>. WideFromInternal decodes the plain runs between valid escapes from the
 * code page. It turns each escape into one or two UTF-16 units.
 */
#include "names-win32.h"

#include <windows.h>

#include <cstdio>

namespace tester {

namespace {

bool IsHigh(wchar_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLow(wchar_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// The code page's bytes for units, or false when it has not all of them.
bool InCodePage(std::wstring_view units, std::string& out) {
  if (units.empty()) return true;
  // Under UTF-8, WC_ERR_INVALID_CHARS makes the call fail on a lone surrogate, and no used-default
  // pointer is passed.
  const bool utf8 = GetACP() == CP_UTF8;  // takes no "best fit" question
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL used_default = FALSE;
  BOOL* asked = utf8 ? nullptr : &used_default;
  const int length = static_cast<int>(units.size());
  const int size =
      WideCharToMultiByte(CP_ACP, flags, units.data(), length, nullptr, 0, nullptr, asked);
  // Sizing first leaves out untouched on failure, so the caller can retry one character at a time.
  if (size <= 0 || used_default) return false;
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(size));
  WideCharToMultiByte(CP_ACP, flags, units.data(), length, out.data() + at, size, nullptr, nullptr);
  return true;
}

void AppendEscaped(std::string& out, unsigned long point) {
  char escape[16];
  // %04lX pads to at least four uppercase digits, the form EscapeAt accepts. The largest escape,
  // <U+10FFFF>, takes 10 bytes plus the terminator.
  std::snprintf(escape, sizeof escape, "<U+%04lX>", point);
  out += escape;
}

// The length of an escape at text's start and its code point, or 0.
size_t EscapeAt(std::string_view text, unsigned long& point) {
  if (text.substr(0, 3) != "<U+") return 0;
  size_t digits = 0;
  point = 0;
  for (; digits < 6 && 3 + digits < text.size(); ++digits) {
    const char c = text[3 + digits];
    const int value = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (value < 0) break;
    point = point * 16 + static_cast<unsigned long>(value);
  }
  const bool closed = 3 + digits < text.size() && text[3 + digits] == '>';
  // An escape needs four to six uppercase hex digits, a closing '>' and a point no higher than
  // 0x10FFFF. "<U+12>" has too few digits, and "<U+12345678>" has no '>' after six digits.
  return digits >= 4 && closed && point <= 0x10FFFF ? 4 + digits : 0;
}

void AppendWide(std::wstring& out, unsigned long point) {
  if (point < 0x10000) {
    out += static_cast<wchar_t>(point);
    return;
  }
  point -= 0x10000;
  // For example, U+1F600 less 0x10000 is 0xF600, which splits into 0x3D and 0x200, giving D83D
  // DE00.
  out += static_cast<wchar_t>(0xD800 + (point >> 10));
  out += static_cast<wchar_t>(0xDC00 + (point & 0x3FF));
}

void AppendFromCodePage(std::wstring& out, std::string_view bytes) {
  if (bytes.empty()) return;
  const int length = static_cast<int>(bytes.size());
  const int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(size));
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, out.data() + at, size);
}

}  // namespace

std::string InternalFromWide(std::wstring_view wide) {
  std::string text;
  if (InCodePage(wide, text)) return text;
  text.clear();
  for (size_t at = 0; at < wide.size();) {
    const bool pair = IsHigh(wide[at]) && at + 1 < wide.size() && IsLow(wide[at + 1]);
    const std::wstring_view character = wide.substr(at, pair ? 2 : 1);
    at += character.size();
    // '<' itself stays: it is in every code page and never starts a name.
    if (InCodePage(character, text)) continue;
    const unsigned long point =
        pair ? 0x10000 + ((character[0] - 0xD800UL) << 10 | (character[1] - 0xDC00UL))
             : character[0];
    AppendEscaped(text, point);
  }
  return text;
}

std::wstring WideFromInternal(std::string_view text) {
  std::wstring wide;
  size_t plain_from = 0;
  for (size_t at = text.find("<U+"); at != text.npos; at = text.find("<U+", at + 1)) {
    unsigned long point;
    const size_t length = EscapeAt(text.substr(at), point);
    if (length == 0) continue;
    AppendFromCodePage(wide, text.substr(plain_from, at - plain_from));
    AppendWide(wide, point);
    plain_from = at + length;
    // The next search starts right after the escape. After an invalid one, the search moves on one
    // byte and leaves those bytes in the plain run.
    at = plain_from - 1;
  }
  AppendFromCodePage(wide, text.substr(plain_from));
  return wide;
}

}  // namespace tester
