#ifndef TESTER_ERROR_H_
#define TESTER_ERROR_H_

#include <string>

namespace tester {

// A failure raised below the batch loop. Only the description reaches the log.
struct Error {
  int number;
  std::string source;
  std::string description;
};

// The checker's own errors (bad field type, bad hex digit) carry this number.
constexpr int kCheckErrorNumber = 1;

// Runtime errors get fixed numbers and texts so every platform logs them alike.
Error OverflowError(const std::string& source);
Error InvalidArgumentError(const std::string& source);

}  // namespace tester

#endif  // TESTER_ERROR_H_
