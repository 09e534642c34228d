#include "error.h"

namespace tester {

namespace {
constexpr int kOverflowNumber = 6;
constexpr int kInvalidArgumentNumber = 5;
}  // namespace

Error OverflowError(const std::string& source) {
  return Error{kOverflowNumber, source, "Overflow"};
}

Error InvalidArgumentError(const std::string& source) {
  return Error{kInvalidArgumentNumber, source, "Invalid argument"};
}

}  // namespace tester
