/*
 * Decodes UTF-16 text files into UTF-8. Utf16OrderOf reads the byte order mark, Utf16Units pairs
 * the bytes after it into code units in that order, and Utf8FromUtf16 joins surrogate pairs into
 * code points and writes each as one to four UTF-8 bytes. Utf16Units drops the first two bytes
 * whatever they are, so it belongs after a call to Utf16OrderOf that found a mark.
 */
#include "text_encoding.h"

namespace tester {

namespace {

// High surrogates run from 0xD800 to 0xDBFF and low ones from 0xDC00 to 0xDFFF; kSurrogateEnd is
// the first value past both.
constexpr char16_t kHighSurrogateFirst = 0xD800;
constexpr char16_t kLowSurrogateFirst = 0xDC00;
constexpr char16_t kSurrogateEnd = 0xE000;

bool IsHigh(char16_t unit) { return unit >= kHighSurrogateFirst && unit < kLowSurrogateFirst; }
bool IsLow(char16_t unit) { return unit >= kLowSurrogateFirst && unit < kSurrogateEnd; }

void AppendUtf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    // Two bytes hold eleven bits: for U+00E9 the lead is 0xC0 | 3 = 0xC3 and the tail is 0x80 |
    // 0x29 = 0xA9.
    out += static_cast<char>(0xC0 | point >> 6);
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | point >> 12);
    out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | point >> 18);
    out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

}  // namespace

Utf16Order Utf16OrderOf(std::string_view bytes) {
  if (bytes.substr(0, 2) == "\xFF\xFE") return Utf16Order::kLittleEndian;
  if (bytes.substr(0, 2) == "\xFE\xFF") return Utf16Order::kBigEndian;
  return Utf16Order::kNone;
}

std::optional<std::u16string> Utf16Units(std::string_view bytes, Utf16Order order) {
  bytes.remove_prefix(2);
  if (bytes.size() % 2 != 0) return std::nullopt;
  // The byte at index high of each pair is the unit's upper half. In little-endian "I\0", byte(1)
  // is 0 and byte(0) is 'I', giving 0x0049.
  const int high = order == Utf16Order::kBigEndian ? 0 : 1;
  std::u16string units(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    const auto byte = [&](int at) { return static_cast<unsigned char>(bytes[2 * i + at]); };
    units[i] = static_cast<char16_t>(byte(high) << 8 | byte(1 - high));
  }
  return units;
}

std::optional<std::string> Utf8FromUtf16(std::u16string_view units) {
  std::string text;
  text.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    // A pair consumes both of its units, so a low surrogate met here has no high one before it.
    if (IsLow(unit)) return std::nullopt;
    if (!IsHigh(unit)) {
      AppendUtf8(text, unit);
      continue;
    }
    if (i + 1 == units.size() || !IsLow(units[i + 1])) return std::nullopt;
    // For D83D DE00, (0x3D << 10 | 0x200) + 0x10000 gives U+1F600.
    const char32_t point =
        0x10000 + ((unit - kHighSurrogateFirst) << 10 | (units[++i] - kLowSurrogateFirst));
    AppendUtf8(text, point);
  }
  return text;
}

}  // namespace tester
