#ifndef TESTER_BYTE_SOURCE_H_
#define TESTER_BYTE_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tester {

// Bytes read in order, from a file or from memory. It knows where reading
// stands, so that going there costs nothing: a check starts by going to the
// first byte, where a file not read yet already is.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The size when opened: a hint, the bytes may still change.
  virtual int64_t Size() const = 0;
  // Up to room bytes put at into; 0 only at the end. Raises Error.
  size_t Read(char* into, size_t room) {
    const size_t got = ReadSome(into, room);
    at_ += got;
    return got;
  }
  // The next Read starts offset bytes from the beginning. Raises Error.
  void Seek(uint64_t offset) {
    if (offset == at_) return;
    MoveTo(offset);
    at_ = offset;
  }

 protected:
  // Where the next read starts.
  uint64_t position() const { return at_; }

 private:
  // Read and Seek of the source itself.
  virtual size_t ReadSome(char* into, size_t room) = 0;
  virtual void MoveTo(uint64_t offset) = 0;

  uint64_t at_ = 0;
};

// A ByteSource over bytes already in memory.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }

 protected:
  size_t ReadSome(char* into, size_t room) override;

 private:
  void MoveTo(uint64_t /*offset*/) override {}

  std::string_view bytes_;
};

// Who may read, write and run a file where the system keeps no such bits.
constexpr uint32_t kAnyAccess = 0777;

}  // namespace tester

#endif  // TESTER_BYTE_SOURCE_H_
