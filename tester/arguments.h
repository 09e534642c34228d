#ifndef TESTER_ARGUMENTS_H_
#define TESTER_ARGUMENTS_H_

#include <string>
#include <string_view>

namespace tester {

// The arguments of a raw Windows command line: the program's name (quoted or
// not) and the blanks after it are taken off; quotes in the rest are kept.
std::string ArgumentsAfterProgramName(std::string_view command_line);

// argv[1..] joined with single spaces, for systems that split the line.
std::string JoinArguments(int argc, const char* const* argv);

}  // namespace tester

#endif  // TESTER_ARGUMENTS_H_
