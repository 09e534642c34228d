#ifndef TESTER_DUMP_CURSOR_H_
#define TESTER_DUMP_CURSOR_H_

#include <cstdint>
#include <limits>
#include <string_view>

#include "error.h"

namespace tester {

// The dump's fields, read one after another from a 1-based 32-bit position:
// right after the first "VALO", or from the fourth byte when there is none.
class DumpCursor {
 public:
  explicit DumpCursor(std::string_view dump) : dump_(dump) {
    const size_t marker = dump.find("VALO");
    const size_t start = (marker == dump.npos ? 0 : marker + 1) + 4;
    if (start > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
      throw OverflowError("CompareFile");
    }
    position_ = static_cast<int32_t>(start);
  }

  // The next width bytes, fewer or none past the end; always advances by width.
  std::string_view Take(int32_t width) {
    const size_t offset = static_cast<size_t>(position_) - 1;
    const std::string_view field =
        offset < dump_.size() ? dump_.substr(offset, width) : std::string_view();
    if (__builtin_add_overflow(position_, width, &position_)) {
      throw OverflowError("CompareFile");
    }
    return field;
  }

 private:
  std::string_view dump_;
  int32_t position_;
};

}  // namespace tester

#endif  // TESTER_DUMP_CURSOR_H_
