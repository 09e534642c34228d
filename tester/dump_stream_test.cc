#include "dump_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "error.h"

namespace tester {
namespace {

struct Field {
  std::string bytes;
  size_t size;
  bool operator==(const Field& other) const { return bytes == other.bytes && size == other.size; }
};

// The fields as they read from a dump held whole: after the first "VALO",
// or from the fourth byte; fewer bytes or none past its end.
std::vector<Field> WholeDumpFields(std::string_view dump, const std::vector<int>& widths) {
  const size_t marker = dump.find("VALO");
  size_t offset = marker == dump.npos ? 3 : marker + 4;
  std::vector<Field> fields;
  for (const int width : widths) {
    const std::string_view bytes = offset < dump.size() ? dump.substr(offset, width) : "";
    fields.push_back(Field{std::string(bytes), bytes.size()});
    offset += width;
  }
  return fields;
}

// Where field `index` starts in a dump held whole (0-based).
size_t WholeDumpOffset(std::string_view dump, const std::vector<int>& widths, size_t index) {
  const size_t marker = dump.find("VALO");
  size_t offset = marker == dump.npos ? 3 : marker + 4;
  for (size_t i = 0; i < index; ++i) offset += widths[i];
  return offset;
}

std::vector<Field> StreamedFields(ByteSource& source, size_t block_size,
                                  const std::vector<int>& widths) {
  DumpStream stream(source, block_size);
  std::vector<Field> fields;
  for (const int width : widths) {
    const DumpField field = stream.Take(width, width);
    fields.push_back(Field{std::string(field.bytes), field.size});
  }
  return fields;
}

// Gives at most one byte a read, as a pipe or a slow disk may.
class TrickleSource : public MemorySource {
 public:
  using MemorySource::MemorySource;

 private:
  size_t ReadSome(char* into, size_t room) override {
    return MemorySource::ReadSome(into, std::min<size_t>(room, 1));
  }
};

std::string Filler(size_t size) {
  std::string bytes;
  for (size_t i = 0; i < size; ++i) bytes += static_cast<char>('a' + i % 7);
  return bytes;
}

// Dumps with something of interest at byte `at` (0-based), to be placed
// on and around every block edge.
const struct {
  const char* name;
  std::function<std::string(size_t at)> dump;
  std::vector<int> widths;
} kShapes[] = {
    {"marker", [](size_t at) { return Filler(at) + "VALO" + Filler(40); }, {1, 2, 4, 9, 3}},
    {"decoy VAL before the marker",
     [](size_t at) { return Filler(at) + "VALXVAL" + Filler(5) + "VALO" + Filler(30); },
     {4, 4, 1}},
    {"second marker after the first",
     [](size_t at) { return Filler(at) + "VALO\x01\x02VALO\x03\x04" + Filler(20); },
     {2, 4, 2}},
    {"marker split by the filler's own V",
     [](size_t at) { return Filler(at) + "VVALVALO" + Filler(10); },
     {1, 1, 1}},
    {"field crossing the edges",
     [](size_t at) { return "VALO" + Filler(at) + Filler(30); },
     {0, 17, 11, 1}},
    {"field past the end", [](size_t at) { return Filler(at) + "VALO\x09\x08\x07"; }, {2, 4, 3, 1}},
    {"no marker", [](size_t at) { return Filler(at) + "VALVAL" + Filler(9); }, {1, 4, 2, 30}},
    {"marker at the very end", [](size_t at) { return Filler(at) + "VALO"; }, {1, 2}},
};

TEST(DumpStreamTest, ReadsAsTheWholeDumpWouldWithAnyBlockSize) {
  for (const size_t block : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, kDumpBlockSize}) {
    // Every place from 0 to 4 bytes before (and after) the edges of the
    // first blocks: each read fills a block, plus the 3 bytes carried over.
    std::vector<size_t> places;
    for (size_t edge : {block, block + 3, 2 * block, 2 * block + 3, 3 * block + 3}) {
      for (size_t k = 0; k <= 8; ++k) {
        if (edge + 4 >= k) places.push_back(edge + 4 - k);
      }
    }
    for (const auto& shape : kShapes) {
      for (const size_t at : places) {
        const std::string dump = shape.dump(at);
        SCOPED_TRACE(std::string(shape.name) + ", block " + std::to_string(block) + ", at " +
                     std::to_string(at));
        const std::vector<Field> expected = WholeDumpFields(dump, shape.widths);
        MemorySource source(dump);
        EXPECT_EQ(StreamedFields(source, block, shape.widths), expected);
        if (block < 64) {  // byte by byte through a large block would take long
          TrickleSource trickle(dump);
          EXPECT_EQ(StreamedFields(trickle, block, shape.widths), expected);
        }
      }
    }
  }
}

// Fields taken in place, from what Held shows, read as Take reads them, and
// Take goes on after them; Held never shows bytes the dump has not.
TEST(DumpStreamTest, HeldFieldsReadAsTakenOnes) {
  for (const size_t block : {size_t{1}, size_t{3}, size_t{7}, kDumpBlockSize}) {
    for (const auto& shape : kShapes) {
      for (const size_t at : {size_t{0}, size_t{1}, size_t{5}, size_t{9}}) {
        const std::string dump = shape.dump(at);
        const std::vector<Field> expected = WholeDumpFields(dump, shape.widths);
        for (size_t in_place = 0; in_place < shape.widths.size(); ++in_place) {
          SCOPED_TRACE(std::string(shape.name) + ", block " + std::to_string(block) + ", at " +
                       std::to_string(at) + ", field " + std::to_string(in_place));
          MemorySource source(dump);
          DumpStream stream(source, block);
          std::vector<Field> fields;
          for (size_t i = 0; i < shape.widths.size(); ++i) {
            const int width = shape.widths[i];
            const DumpStream::HeldFields held = stream.Held();
            const size_t offset = std::min(dump.size(), WholeDumpOffset(dump, shape.widths, i));
            const size_t shown = static_cast<size_t>(held.end - held.next);
            ASSERT_LE(shown, dump.size() - offset);
            if (block == kDumpBlockSize) {  // a dump in one block shows all it has
              ASSERT_EQ(shown, dump.size() - offset);
            }
            if (i == in_place && held.end - held.next >= width) {
              fields.push_back(Field{std::string(held.next, width), static_cast<size_t>(width)});
              stream.TookHeld(held.next + width);
              continue;
            }
            const DumpField field = stream.Take(width, width);
            fields.push_back(Field{std::string(field.bytes), field.size});
          }
          EXPECT_EQ(fields, expected);
        }
      }
    }
  }
}

TEST(DumpStreamTest, ReadsTinyAndEmptyDumps) {
  for (const std::string dump : {"", "V", "VAL", "VALO", "abc", "abcd", "abcdef", "VALOx"}) {
    for (const size_t block : {size_t{1}, size_t{2}, kDumpBlockSize}) {
      SCOPED_TRACE("'" + dump + "', block " + std::to_string(block));
      MemorySource source(dump);
      EXPECT_EQ(StreamedFields(source, block, {1, 2, 0, 1}), WholeDumpFields(dump, {1, 2, 0, 1}));
    }
  }
}

TEST(DumpStreamTest, KeepsOnlyWhatIsAskedOfALongField) {
  const std::string dump = "VALO" + Filler(100) + "\x05";
  for (const size_t block : {size_t{1}, size_t{7}, kDumpBlockSize}) {
    MemorySource source(dump);
    DumpStream stream(source, block);
    const DumpField field = stream.Take(100, 5);
    EXPECT_EQ(field.size, 100u);
    ASSERT_GE(field.bytes.size(), 5u);
    EXPECT_EQ(field.bytes, std::string_view(dump).substr(4, field.bytes.size()));
    const DumpField next = stream.Take(1, 1);
    EXPECT_EQ(next.bytes, "\x05");
    const DumpField beyond = stream.Take(1000, 3);
    EXPECT_EQ(beyond.size, 0u);
    EXPECT_EQ(beyond.bytes, "");
  }
}

TEST(DumpStreamTest, ReadsFromTheFirstByteWhereverTheSourceStands) {
  MemorySource source("abcdVALO\x01");
  char skipped[6];
  source.Read(skipped, sizeof skipped);
  DumpStream stream(source, 2);
  EXPECT_EQ(stream.Take(1, 1).bytes, "\x01");
}

// Zeros of any size without the memory, with one marker.
class ZerosSource : public ByteSource {
 public:
  ZerosSource(uint64_t size, uint64_t marker_at) : size_(size), marker_at_(marker_at) {}
  int64_t Size() const override { return static_cast<int64_t>(size_); }

 private:
  void MoveTo(uint64_t /*offset*/) override {}
  size_t ReadSome(char* into, size_t room) override {
    const uint64_t at = position();
    const size_t taken = static_cast<size_t>(std::min<uint64_t>(room, size_ - std::min(at, size_)));
    std::memset(into, 0, taken);
    for (size_t i = 0; i < 4; ++i) {
      const uint64_t byte = marker_at_ + i;
      if (byte >= at && byte < at + taken) into[byte - at] = "VALO"[i];
    }
    return taken;
  }

  uint64_t size_, marker_at_;
};

std::string OverflowOf(const std::function<void()>& reading) {
  try {
    reading();
  } catch (const Error& error) {
    return error.description;
  }
  return "no error";
}

TEST(DumpStreamTest, AMarkerBeyondThe32BitPositionOverflows) {
  const std::string kOverflow = OverflowError().description;
  constexpr uint64_t kSize = uint64_t{INT_MAX} + 10;
  // Fields start right after the marker, at 1-based position marker + 5.
  ZerosSource room_for_one_byte(kSize, INT_MAX - 6);
  DumpStream stream(room_for_one_byte);
  const DumpStream::HeldFields held = stream.Held();
  EXPECT_EQ(held.end - held.next, 1);  // the position's limit, not the dump's end
  EXPECT_EQ(stream.Take(1, 1).size, 1u);
  ZerosSource room_for_nothing(kSize, INT_MAX - 5);
  DumpStream at_the_limit(room_for_nothing);
  EXPECT_EQ(at_the_limit.Take(0, 0).size, 0u);
  EXPECT_EQ(OverflowOf([&] { at_the_limit.Take(1, 1); }), kOverflow);
  ZerosSource beyond(kSize, INT_MAX - 4);
  EXPECT_EQ(OverflowOf([&] { DumpStream overflowing(beyond); }), kOverflow);
  // Without any marker the fields start at the fourth byte, however long the dump.
  ZerosSource no_marker(kSize, kSize);
  DumpStream from_fourth(no_marker);
  EXPECT_EQ(from_fourth.Take(2, 2).size, 2u);
}

TEST(DumpStreamTest, AFieldEndingBeyondThe32BitPositionOverflows) {
  MemorySource source("VALO\x01");
  DumpStream stream(source, 3);
  EXPECT_EQ(stream.Take(INT_MAX - 5, 0).size, 1u);  // up to the last position
  EXPECT_EQ(OverflowOf([&] { stream.Take(1, 1); }), OverflowError().description);
}

}  // namespace
}  // namespace tester
