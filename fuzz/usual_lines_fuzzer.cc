// The check without a report, which takes usual lines in place, against
// the judgement of one line at a time, which takes none: the same result,
// warnings and error, whatever the lines. The input's first byte says how
// many bytes of the dump are read at a time (1 to 64, or all); the bytes
// after it draw a test of usual and odd lines, its length and where its
// lines fall; what the drawing leaves over changes bytes of the
// expectation and the dump (a place and a byte each).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "check.h"
#include "check_agreement_test.h"
#include "dump_stream.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The input's bytes as numbers below a bound, two at a time; zeros once
// they run out.
class Draws {
 public:
  Draws(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint32_t operator()(uint32_t below) { return (Byte() << 8 | Byte()) % below; }
  uint32_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  bool Left() const { return at_ < size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

void Change(std::string& bytes, Draws& draws) {
  if (bytes.empty()) return;
  bytes[draws(static_cast<uint32_t>(bytes.size()))] = static_cast<char>(draws.Byte());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t block = data[0] < 192 ? 1 + data[0] % 64 : tester::kDumpBlockSize;
  // The drawing takes the input's first part; changes take the rest.
  const size_t drawn = 1 + (size - 1) * data[1] / 255;
  Draws draws(data + 2, drawn > 2 ? drawn - 2 : 0);
  tester::DumpAndExpectation test = tester::UsualAndOddLines(draws);
  Draws changes(data + drawn, size - drawn);
  while (changes.Left()) Change(changes.Byte() % 2 == 0 ? test.expectation : test.dump, changes);
  const tester::CheckSays quick = tester::QuickCheck(test.dump, test.expectation, block);
  Require(quick == tester::LineByLineCheck(test.dump, test.expectation));
  // Without warnings and with a report, the same result.
  if (quick.error.empty()) {
    std::string report;
    Require(tester::CheckPasses(test.dump, test.expectation) == quick.passed);
    Require(tester::CompareFile(test.dump, test.expectation, report) == quick.passed);
  }
  return 0;
}
