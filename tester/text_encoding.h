#ifndef TESTER_TEXT_ENCODING_H_
#define TESTER_TEXT_ENCODING_H_

#include <optional>
#include <string>
#include <string_view>

namespace tester {

// How a file's bytes hold UTF-16, as told by the byte order mark at its
// very start (Notepad's "Unicode" and "Unicode big endian").
enum class Utf16Order { kNone, kLittleEndian, kBigEndian };

Utf16Order Utf16OrderOf(std::string_view bytes);

// The UTF-16 code units after the byte order mark; nullopt when the bytes
// end in half a unit.
std::optional<std::u16string> Utf16Units(std::string_view bytes, Utf16Order order);

// A build's own encoding of a UTF-16 text: the bytes the same text has,
// or nullopt when a character cannot be written in it (or the UTF-16 is
// broken: a surrogate without its pair).
using Utf16Decoder = std::optional<std::string> (*)(std::u16string_view units);

// UTF-8, the Linux build's encoding.
std::optional<std::string> Utf8FromUtf16(std::u16string_view units);

// The ANSI code page, the desktop's encoding (encoding-win32.cc): never a
// look-alike for a character it has not.
std::optional<std::string> AnsiFromUtf16(std::u16string_view units);

}  // namespace tester

#endif  // TESTER_TEXT_ENCODING_H_
