#ifndef TESTER_ARGUMENTS_H_
#define TESTER_ARGUMENTS_H_

#include <string>
#include <string_view>

namespace tester {

// The arguments of a raw Windows command line: the program's name (quoted or
// not) and the blanks after it are taken off; quotes in the rest are kept.
std::string ArgumentsAfterProgramName(std::string_view command_line);

// A word for a Windows command line that CommandLineToArgvW gives back as
// it is: quoted, a '"' escaped, and backslashes doubled where they come
// before a quote.
std::string QuotedArgument(std::string_view word);

}  // namespace tester

#endif  // TESTER_ARGUMENTS_H_
