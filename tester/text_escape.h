#ifndef TESTER_TEXT_ESCAPE_H_
#define TESTER_TEXT_ESCAPE_H_

#include <string>
#include <string_view>

namespace tester {

// Names, reports and messages are raw bytes from files. Everything below keeps
// well-formed UTF-8 as it is and writes each byte that cannot be shown or
// carried as the four characters \xNN (two uppercase hexadecimal digits).

// For a terminal: control characters (C0, DEL, C1) and bytes that are not
// part of well-formed UTF-8 are escaped, so no byte from a file can move the
// cursor or change the terminal's state. With keep_layout, TAB and LF stay.
std::string TerminalText(std::string_view bytes, bool keep_layout = false);

// The longest start of shown (a TerminalText: printable ASCII, \xNN and
// UTF-8 characters) that takes at most columns columns on a terminal, cut
// between characters, never inside \xNN or a UTF-8 sequence. A character
// outside ASCII counts as two columns, as wide as any may be.
std::string_view FitColumns(std::string_view shown, size_t columns);

enum class XmlPlace { kText, kAttribute };

// Appends bytes as XML 1.0 character data or attribute value: & < > " as
// entities, CR as &#13; (and TAB, LF as references in attributes, where a
// parser would otherwise turn them into spaces); what XML 1.0 cannot carry
// at all (NUL and the other C0 controls, U+FFFE, U+FFFF), DEL and the C1
// controls, and bytes that are not well-formed UTF-8 as \xNN.
void AppendXml(std::string& out, std::string_view bytes, XmlPlace place);

}  // namespace tester

#endif  // TESTER_TEXT_ESCAPE_H_
