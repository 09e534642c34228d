#ifndef TESTER_ARGUMENT_STRING_H_
#define TESTER_ARGUMENT_STRING_H_

#include <optional>
#include <string>

#include "system.h"

namespace tester {

// The three parts of the argument string "directory!pattern!log".
struct BatchArguments {
  std::string directory;
  std::string pattern;
  std::string log_path;
};

// Splits the argument string; when it is too long to split, tells the user
// and returns nothing.
std::optional<BatchArguments> SplitArgumentString(const System& system,
                                                  const std::string& arguments);

}  // namespace tester

#endif  // TESTER_ARGUMENT_STRING_H_
