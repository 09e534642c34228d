#ifndef TESTER_NAMES_WIN32_H_
#define TESTER_NAMES_WIN32_H_

#include <string>
#include <string_view>

namespace tester {

// The desktop holds names and paths as bytes of the ANSI code page, as its
// log has them, and speaks to Windows in UTF-16. A character the code page
// has not is held as <U+XXXX> (4 to 6 hexadecimal digits), never as a
// look-alike or '?': no Windows name may hold '<' or '>', so every name
// converts back to itself and names stay distinct.
std::string InternalFromWide(std::wstring_view wide);
std::wstring WideFromInternal(std::string_view text);

}  // namespace tester

#endif  // TESTER_NAMES_WIN32_H_
