#include "fields.h"

#include <algorithm>
#include <cstring>

#include "error.h"

namespace tester {

namespace {

constexpr size_t kNotFound = std::string_view::npos;

bool IsAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

bool HasLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), IsAsciiLetter);
}

bool SameIgnoringCase(unsigned char a, unsigned char b) {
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

}  // namespace

int FieldCount(std::string_view text, std::string_view delimiter) {
  FieldWalker walker(text, delimiter);
  int count = 1;
  while (walker.HasDelimiter()) {
    walker.Next();
    ++count;
  }
  return count;
}

std::string_view GetField(std::string_view text, int n,
                          std::string_view delimiter) {
  FieldWalker walker(text, delimiter);
  for (int k = 1; k < n && walker.HasDelimiter(); ++k) walker.Next();
  return walker.Field();
}

std::pair<std::string_view, std::string_view> FirstTwoFields(
    std::string_view text, std::string_view delimiter) {
  FieldWalker walker(text, delimiter);
  const std::string_view first = walker.Field();
  if (!walker.HasDelimiter()) return {first, first};
  walker.Next();
  return {first, walker.Field()};
}

std::vector<std::string_view> SplitFields(std::string_view text,
                                          std::string_view delimiter) {
  FieldWalker walker(text, delimiter);
  std::vector<std::string_view> fields{walker.Field()};
  while (walker.HasDelimiter()) {
    walker.Next();
    fields.push_back(walker.Field());
  }
  return fields;
}

void AppendColumn(std::string& out, std::string_view text, int n) {
  if (n < 1) throw InvalidArgumentError();
  const size_t stops = text.size() / 8;
  if (stops < static_cast<size_t>(n)) {
    constexpr std::string_view kTabs = "\t\t\t\t";
    const size_t tabs = n - stops;
    out.append(text);
    if (tabs <= kTabs.size()) {
      out.append(kTabs.substr(0, tabs));
    } else {
      out.append(tabs, '\t');
    }
  } else {
    out.append(text.substr(0, 8 * static_cast<size_t>(n) - 3)).append("...");
  }
}

std::string PadColumn(std::string_view text, int n) {
  std::string column;
  AppendColumn(column, text, n);
  return column;
}

}  // namespace tester
