#ifndef TESTER_FIELD_WALKER_H_
#define TESTER_FIELD_WALKER_H_

#include <algorithm>
#include <cstring>
#include <string_view>

#include "error.h"
#include "fields.h"

namespace tester {

// How fields.h and the reference splittings walk a text; no one else's.
namespace field_walking {

constexpr size_t kNotFound = std::string_view::npos;

inline bool IsAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

inline bool HasLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), IsAsciiLetter);
}

inline bool SameIgnoringCase(unsigned char a, unsigned char b) {
  return a == b || (IsAsciiLetter(a) && (a ^ 0x20) == b);
}

// Walks a text field by field, applying the 16-bit position limits exactly
// where the fields are counted or passed over.
class FieldWalker {
 public:
  FieldWalker(std::string_view text, std::string_view delimiter)
      : text_(text), delimiter_(delimiter), ignore_case_(HasLetter(delimiter)) {
    FindNext(0);
  }

  bool HasDelimiter() const { return delimiter_at_ != kNotFound; }

  std::string_view Field() const {
    if (!HasDelimiter()) return text_.substr(field_start_);
    return text_.substr(field_start_, delimiter_at_ - field_start_);
  }

  void Next() {
    const size_t last_char = delimiter_at_ + delimiter_.size();  // 1-based
    if (last_char >= kMaxFieldPosition) throw OverflowError();
    field_start_ = last_char;
    FindNext(field_start_);
  }

 private:
  // memchr for the first character, the rest compared in place: lines and
  // fields are short, so a call per candidate would cost more than the scan.
  size_t FindExactly(size_t from) const {
    const char* const end = text_.data() + text_.size();
    const char* at = text_.data() + from;
    const size_t rest = delimiter_.size() - 1;
    while (static_cast<size_t>(end - at) > rest) {
      at = static_cast<const char*>(std::memchr(at, delimiter_[0], end - at - rest));
      if (at == nullptr) return kNotFound;
      size_t same = 1;
      while (same <= rest && at[same] == delimiter_[same]) ++same;
      if (same > rest) return at - text_.data();
      ++at;
    }
    return kNotFound;
  }

  size_t Find(size_t from) const {
    if (delimiter_.empty() || from > text_.size()) return kNotFound;
    if (!ignore_case_) return FindExactly(from);
    const auto hit = std::search(text_.begin() + from, text_.end(),
                                 delimiter_.begin(), delimiter_.end(),
                                 SameIgnoringCase);
    return hit == text_.end() ? kNotFound : hit - text_.begin();
  }

  void FindNext(size_t from) {
    delimiter_at_ = Find(from);
    if (HasDelimiter() && delimiter_at_ + 1 > kMaxFieldPosition) {
      throw OverflowError();
    }
  }

  std::string_view text_;
  std::string_view delimiter_;
  bool ignore_case_;
  size_t field_start_ = 0;  // 0-based
  size_t delimiter_at_ = kNotFound;
};

}  // namespace field_walking

}  // namespace tester

#endif  // TESTER_FIELD_WALKER_H_
