#ifndef TESTER_LINE_WARNING_H_
#define TESTER_LINE_WARNING_H_

#include <string>

namespace tester {

// A doubt about one expectation line: it cannot mean what it says.
struct LineWarning {
  int file_line;     // 1-based line of the expectation file
  std::string text;  // what is wrong, without the place
};

// A line of a file as compilers write it, for editors to jump to:
// "PATH:LINE:".
inline std::string LinePlace(const std::string& path, int file_line) {
  return path + ":" + std::to_string(file_line) + ":";
}

}  // namespace tester

#endif  // TESTER_LINE_WARNING_H_
