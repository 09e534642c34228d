#ifndef TESTER_PADDED_TEXT_H_
#define TESTER_PADDED_TEXT_H_

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace tester {

// How many bytes past a text's end the word tricks may load: a whole block
// of marks from the text's last byte.
inline constexpr size_t kReadAhead = 64;

// Zero bytes that an empty text's room can be.
inline constexpr char kNoText[kReadAhead] = {};

class FileContent;

// A text followed by kReadAhead readable bytes of zeros, so that the word
// tricks never need a bound. Only the owners of such room make one.
class PaddedView {
 public:
  PaddedView() = default;

  std::string_view text() const { return {data_, size_}; }

 private:
  friend class PaddedText;
  friend class FileContent;
  PaddedView(const char* data, size_t size) : data_(data), size_(size) {}

  const char* data_ = kNoText;
  size_t size_ = 0;
};

// A copy of a text with its room for reading ahead.
class PaddedText {
 public:
  explicit PaddedText(std::string_view text)
      : bytes_(new char[text.size() + kReadAhead]), size_(text.size()) {
    text.copy(bytes_.get(), size_);
    std::memset(bytes_.get() + size_, 0, kReadAhead);
  }

  PaddedView view() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  size_t size_;
};

}  // namespace tester

#endif  // TESTER_PADDED_TEXT_H_
