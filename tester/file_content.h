#ifndef TESTER_FILE_CONTENT_H_
#define TESTER_FILE_CONTENT_H_

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "padded_text.h"

namespace tester {

// A file's bytes, read whole into storage that is not zeroed first, so a
// large dump costs one copy from the system and nothing more. The bytes are
// followed by the room an expectation is read with.
class FileContent {
 public:
  FileContent() = default;

  // A copy of text, with the room after it.
  static FileContent Of(std::string_view text) {
    size_t at = 0;
    return ReadUntilEnd(text.size(), [&](char* into, size_t room) {
      const size_t taken = text.copy(into, room, at);
      at += taken;
      return taken;
    });
  }

  std::string_view view() const { return padded().text(); }
  PaddedView padded() const { return bytes_ ? PaddedView(bytes_.get(), size_) : PaddedView(); }

  // Fills the content by calling read(into, room) until it returns 0; read
  // returns how many bytes it put at `into` and raises its own errors.
  // expected_size is what the file held when opened: one spare byte past it
  // shows whether the file grew since, so a read that stops short of that
  // byte with the expected size in hand is the end, without one more call.
  template <typename Read>
  static FileContent ReadUntilEnd(size_t expected_size, Read read) {
    FileContent content;
    content.Reserve(expected_size + 1);
    for (;;) {
      if (content.size_ == content.capacity_) content.Reserve(2 * content.capacity_);
      const size_t room = content.capacity_ - content.size_;
      const size_t got = read(content.bytes_.get() + content.size_, room);
      content.size_ += got;
      if (got == 0 || (got < room && content.size_ == expected_size)) {
        std::memset(content.bytes_.get() + content.size_, 0, kReadAhead);
        return content;
      }
    }
  }

 private:
  // capacity bytes to read into, and the room after them.
  void Reserve(size_t capacity) {
    std::unique_ptr<char[]> bigger(new char[capacity + kReadAhead]);
    if (size_ != 0) std::memcpy(bigger.get(), bytes_.get(), size_);
    bytes_ = std::move(bigger);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace tester

#endif  // TESTER_FILE_CONTENT_H_
