#include "text_escape.h"

#include <cctype>

namespace tester {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character that text starts with, 0 if
// it starts with none (overlong forms, surrogates and values past U+10FFFF
// are not well-formed); its code point in code_point.
size_t Utf8Length(std::string_view text, char32_t& code_point) {
  const unsigned char lead = text[0];
  size_t length;
  char32_t minimum;
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, code_point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, code_point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, code_point = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if (!IsContinuation(text[i])) return 0;
    code_point = (code_point << 6) | (text[i] & 0x3F);
  }
  const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  if (code_point < minimum || code_point > 0x10FFFF || surrogate) return 0;
  return length;
}

void AppendHex(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (const unsigned char byte : bytes) {
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
  }
}

// Walks bytes one character at a time; append_special(out, code_point,
// character) writes a character its own way and returns true, or returns
// false to have it copied as it is. Bytes outside well-formed UTF-8 are
// always escaped.
template <typename Special>
void AppendEscaped(std::string& out, std::string_view bytes, Special append_special) {
  size_t at = 0;
  while (at < bytes.size()) {
    char32_t code_point;
    const size_t length = Utf8Length(bytes.substr(at), code_point);
    if (length == 0) {
      AppendHex(out, bytes.substr(at, 1));
      ++at;
      continue;
    }
    const std::string_view character = bytes.substr(at, length);
    if (!append_special(out, code_point, character)) out.append(character);
    at += length;
  }
}

}  // namespace

std::string TerminalText(std::string_view bytes, bool keep_layout) {
  std::string out;
  out.reserve(bytes.size());
  AppendEscaped(out, bytes,
                [keep_layout](std::string& into, char32_t c, std::string_view character) {
                  if (keep_layout && (c == '\t' || c == '\n')) return false;
                  if (c >= 0x20 && c != 0x7F && (c < 0x80 || c > 0x9F)) return false;
                  AppendHex(into, character);
                  return true;
                });
  return out;
}

std::string_view FitColumns(std::string_view shown, size_t columns) {
  size_t used = 0;
  size_t at = 0;
  while (at < shown.size()) {
    const unsigned char lead = static_cast<unsigned char>(shown[at]);
    size_t length = 1;
    size_t width = 1;
    if (lead >= 0xC0) {
      length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      width = 2;
    } else if (shown.compare(at, 2, "\\x") == 0 && at + 4 <= shown.size() &&
               std::isxdigit(static_cast<unsigned char>(shown[at + 2])) &&
               std::isxdigit(static_cast<unsigned char>(shown[at + 3]))) {
      length = width = 4;
    }
    if (used + width > columns) break;
    used += width;
    at += length;
  }
  return shown.substr(0, at);
}

void AppendXml(std::string& out, std::string_view bytes, XmlPlace place) {
  const bool attribute = place == XmlPlace::kAttribute;
  AppendEscaped(out, bytes, [attribute](std::string& into, char32_t c, std::string_view character) {
    switch (c) {
      case '&':
        into += "&amp;";
        return true;
      case '<':
        into += "&lt;";
        return true;
      case '>':
        into += "&gt;";
        return true;
      case '"':
        into += "&quot;";
        return true;
      case '\r':
        into += "&#13;";
        return true;
      case '\t':
        if (attribute) into += "&#9;";
        return attribute;
      case '\n':
        if (attribute) into += "&#10;";
        return attribute;
      default:
        break;
    }
    // DEL and the C1 controls are legal XML but show as \xNN, as they do in
    // the summary.
    if (c >= 0x20 && (c < 0x7F || c > 0x9F) && c != 0xFFFE && c != 0xFFFF) return false;
    AppendHex(into, character);
    return true;
  });
}

}  // namespace tester
