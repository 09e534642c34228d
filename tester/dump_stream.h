#ifndef TESTER_DUMP_STREAM_H_
#define TESTER_DUMP_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "byte_source.h"
#include "word_tricks.h"

namespace tester {

// A dump is read this many bytes at a time: large enough that the system's
// cost per read vanishes, small enough that a dump of any size costs little.
constexpr size_t kDumpBlockSize = size_t{256} << 10;

// One field of the dump: its size (its width, or fewer bytes where the dump
// ends) and its bytes, all of them when there are at most as many as asked
// to keep, else at least that many.
struct DumpField {
  std::string_view bytes;
  size_t size = 0;
};

// The dump's fields, read one after another from a 1-based 32-bit position:
// right after the first "VALO", or from the fourth byte when there is none.
// Only a block of the dump is held at a time, so memory does not grow with
// the dump; blocks of a few bytes read the same as one block of it all.
class DumpStream {
 public:
  // Finds where the fields start, reading from the source's first byte.
  // Raises OverflowError when the first marker lies beyond what the
  // position holds.
  DumpStream(ByteSource& source, size_t block_size = kDumpBlockSize);
  ~DumpStream();
  DumpStream(const DumpStream&) = delete;
  DumpStream& operator=(const DumpStream&) = delete;

  // The next field of width bytes, keeping at least keep of them; always
  // advances by width.
  DumpField Take(int32_t width, size_t keep) {
    if (const char* const held = TakeHeld(width))
      return {std::string_view(held, width), static_cast<size_t>(width)};
    return TakeAcrossBlocks(width, keep);
  }

  // The fields held whole from the next one on, for taking them in place:
  // one of width bytes at `next` is held when next + width <= end.
  struct HeldFields {
    const char* next;
    const char* end;
  };
  HeldFields Held() const {
    const int64_t next = int64_t{position_} - 1 - static_cast<int64_t>(window_offset_);
    const int64_t end = held_up_to_ - 1 - static_cast<int64_t>(window_offset_);
    if (next < 0 || end < next) return {begin_, begin_};
    return {begin_ + next, begin_ + end};
  }

  // Takes the held fields up to next, which Held gave or lies after.
  void TookHeld(const char* next) {
    position_ = static_cast<int32_t>(window_offset_ + static_cast<uint64_t>(next - begin_) + 1);
  }

  // The next field of width 1, 2 or 4 bytes as a big-endian number, and
  // how many of them the dump had (fewer where it ends: the number of those).
  uint32_t TakeNumber(int32_t width, size_t& size) {
    if (const char* const held = TakeHeld(width)) {
      // Four bytes are always there to load (the buffer has room after its
      // end); those past the field are shifted out.
      size = static_cast<size_t>(width);
      return LoadFourBigEndian(held) >> (32 - 8 * width);
    }
    const DumpField field = TakeAcrossBlocks(width, width);
    size = field.size;
    uint32_t value = 0;
    for (const char byte : field.bytes) value = value << 8 | static_cast<unsigned char>(byte);
    return value;
  }

 private:
  // The next field when the bytes held have it all and the position does
  // not overflow: it is taken and its first byte returned; else nullptr,
  // with nothing taken.
  const char* TakeHeld(int32_t width) {
    const int64_t next = static_cast<int64_t>(position_) + width;
    if (next > held_up_to_) return nullptr;
    const char* const field = begin_ + (position_ - 1 - window_offset_);
    position_ = static_cast<int32_t>(next);
    return field;
  }

  [[noreturn]] static void ThrowOverflow();
  void TakeBuffer(size_t size);
  int32_t FindStart();
  void Hold(const char* begin, size_t size, uint64_t offset);
  bool NextBlock();
  DumpField TakeAcrossBlocks(int32_t width, size_t keep);

  ByteSource& source_;
  size_t block_size_;
  // block_size_ bytes, room for a marker's start, and for a number's load
  std::unique_ptr<char[]> buffer_;
  size_t buffer_size_ = 0;
  const char* begin_ = nullptr;  // the bytes held, from window_offset_ on
  const char* end_ = nullptr;
  uint64_t window_offset_ = 0;
  // The position just past the bytes held, or past the last position when
  // that comes first: a field that ends by then is read in place.
  int64_t held_up_to_ = 0;
  bool at_end_ = false;
  int32_t position_;
  std::string kept_;  // a field that spans blocks
};

}  // namespace tester

#endif  // TESTER_DUMP_STREAM_H_
