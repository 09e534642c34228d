#include "dump_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "error.h"

namespace tester {

namespace {

constexpr std::string_view kMarker = "VALO";
// The bytes of a block kept for the next one, where a marker may start.
constexpr size_t kCarried = kMarker.size() - 1;
// TakeNumber loads four bytes where a field of one may be the last held.
constexpr size_t kNumberLoadRoom = 3;
// Without a marker, fields start at the fourth byte.
constexpr int32_t kStartWithoutMarker = 4;

}  // namespace

size_t MemorySource::ReadSome(char* into, size_t room) {
  const uint64_t at = position();
  if (at >= bytes_.size()) return 0;
  const size_t taken = std::min<uint64_t>(room, bytes_.size() - at);
  std::memcpy(into, bytes_.data() + at, taken);
  return taken;
}

DumpStream::DumpStream(ByteSource& source, size_t block_size) : source_(source) {
  // A small dump needs no more room than itself (and one byte to see its end).
  const int64_t size = std::max<int64_t>(source.Size(), 0);
  block_size_ = static_cast<size_t>(
      std::clamp<uint64_t>(static_cast<uint64_t>(size) + 1, 1, std::max<size_t>(block_size, 1)));
  const size_t capacity = block_size_ + kCarried;
  TakeBuffer(capacity + kNumberLoadRoom);
  std::memset(buffer_.get() + capacity, 0, kNumberLoadRoom);
  position_ = FindStart();
}

// The last stream's buffer waits for the next one: a batch of small tests
// would otherwise take one from the allocator and give it back for each,
// which costs more than checking the test. The bigger one is kept, up to
// a size.
namespace {
constexpr size_t kMostKept = size_t{64} << 10;
thread_local std::unique_ptr<char[]> spare_buffer;
thread_local size_t spare_size = 0;
}  // namespace

void DumpStream::TakeBuffer(size_t size) {
  if (spare_size >= size) {
    buffer_ = std::move(spare_buffer);
    buffer_size_ = spare_size;
    spare_size = 0;
    return;
  }
  buffer_.reset(new char[size]);
  buffer_size_ = size;
}

DumpStream::~DumpStream() {
  // Only a small dump's buffer is kept: with a whole block's, measured,
  // reading big dumps took the system longer.
  if (buffer_size_ <= spare_size || buffer_size_ > kMostKept) return;
  spare_buffer = std::move(buffer_);
  spare_size = buffer_size_;
}

void DumpStream::ThrowOverflow() { throw OverflowError(); }

// Fills the buffer block by block, each search starting where the last one
// left a marker's possible start, until a marker or the end; then the fields
// are read from the block that holds the marker, or, with no marker, again
// from the first byte unless the whole dump is held.
int32_t DumpStream::FindStart() {
  source_.Seek(0);
  char* const buffer = buffer_.get();
  const size_t capacity = block_size_ + kCarried;
  uint64_t buffer_offset = 0;
  size_t held = 0;
  size_t searched = 0;  // bytes of the buffer that hold no marker's start
  for (;;) {
    if (held == capacity) {
      std::memmove(buffer, buffer + held - kCarried, kCarried);
      buffer_offset += held - kCarried;
      held = kCarried;
      searched = 0;
    }
    const size_t got = source_.Read(buffer + held, capacity - held);
    if (got == 0) break;
    held += got;
    const std::string_view bytes(buffer, held);
    const size_t marker = bytes.find(kMarker, searched);
    if (marker != bytes.npos) {
      Hold(buffer, held, buffer_offset);
      const uint64_t start = buffer_offset + marker + 1 + kMarker.size();
      if (start > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) ThrowOverflow();
      return static_cast<int32_t>(start);
    }
    searched = held >= kCarried ? held - kCarried : 0;
  }
  at_end_ = buffer_offset == 0;
  if (!at_end_) {
    source_.Seek(0);
    held = 0;
  }
  Hold(buffer, held, 0);
  return kStartWithoutMarker;
}

void DumpStream::Hold(const char* begin, size_t size, uint64_t offset) {
  begin_ = begin;
  end_ = begin + size;
  window_offset_ = offset;
  held_up_to_ = static_cast<int64_t>(std::min<uint64_t>(
      offset + size + 1, static_cast<uint64_t>(std::numeric_limits<int32_t>::max())));
}

// Replaces the bytes held with the next block; false at the end of the dump.
bool DumpStream::NextBlock() {
  if (at_end_) return false;
  const uint64_t offset = window_offset_ + static_cast<uint64_t>(end_ - begin_);
  const size_t got = source_.Read(buffer_.get(), block_size_);
  Hold(buffer_.get(), got, offset);
  at_end_ = got == 0;
  return !at_end_;
}

// A field not wholly held, or one whose end the position cannot reach.
DumpField DumpStream::TakeAcrossBlocks(int32_t width, size_t keep) {
  uint64_t offset = static_cast<uint64_t>(position_) - 1;
  if (__builtin_add_overflow(position_, width, &position_)) ThrowOverflow();
  kept_.clear();
  DumpField field;
  while (field.size < static_cast<uint64_t>(width)) {
    const uint64_t held_end = window_offset_ + static_cast<uint64_t>(end_ - begin_);
    if (offset >= held_end) {
      if (!NextBlock()) break;
      continue;
    }
    const char* const from = begin_ + (offset - window_offset_);
    const size_t taken = static_cast<size_t>(
        std::min<uint64_t>(width - field.size, static_cast<uint64_t>(end_ - from)));
    if (kept_.size() < keep) kept_.append(from, std::min(taken, keep - kept_.size()));
    offset += taken;
    field.size += taken;
  }
  field.bytes = kept_;
  return field;
}

}  // namespace tester
