#ifndef TESTER_ARGUMENTS_H_
#define TESTER_ARGUMENTS_H_

#include <string>
#include <string_view>

namespace tester {

// The arguments of a raw Windows command line: the program's name (quoted or
// not) and the blanks after it are taken off; quotes in the rest are kept.
std::string ArgumentsAfterProgramName(std::string_view command_line);

}  // namespace tester

#endif  // TESTER_ARGUMENTS_H_
