#ifndef TESTER_BYTE_SOURCE_H_
#define TESTER_BYTE_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tester {

// Bytes read in order, from a file or from memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The size when opened: a hint, the bytes may still change.
  virtual int64_t Size() const = 0;
  // Up to room bytes put at into; 0 only at the end. Raises Error.
  virtual size_t Read(char* into, size_t room) = 0;
  // The next Read starts offset bytes from the beginning. Raises Error.
  virtual void Seek(uint64_t offset) = 0;
};

// A ByteSource over bytes already in memory.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
  size_t Read(char* into, size_t room) override;
  void Seek(uint64_t offset) override { at_ = offset; }

 private:
  std::string_view bytes_;
  uint64_t at_ = 0;
};

// Who may read, write and run a file where the system keeps no such bits.
constexpr uint32_t kAnyAccess = 0777;

}  // namespace tester

#endif  // TESTER_BYTE_SOURCE_H_
