// The check of 64 passing tests, 2,100 lines each, mixed or all INT8, once
// (to be counted by callgrind, see line_cost.sh), or ROUNDS times more with
// the fastest round's time per line.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "check.h"
#include "mixed_test.h"
#include "padded_text.h"

namespace {

constexpr int kTests = 64;
constexpr int kLines = 2100;

std::vector<MixedTest> MakeTests(bool mixed) {
  std::vector<MixedTest> tests;
  for (uint32_t seed = 1000; seed < 1000 + kTests; ++seed) {
    if (mixed) {
      tests.push_back(MakeMixedTest(kLines, seed));
      continue;
    }
    MixedTest test{"VALO" + std::string(kLines, '\x01'), "INT8,1"};
    for (int i = 1; i < kLines; ++i) test.expectation += "\r\nINT8,1";
    tests.push_back(test);
  }
  return tests;
}

// A test as the batch holds it: the expectation with its room to read ahead.
struct HeldTest {
  std::string dump;
  tester::PaddedText expectation;
};

std::vector<HeldTest> Held(const std::vector<MixedTest>& tests) {
  std::vector<HeldTest> held;
  held.reserve(tests.size());
  for (const MixedTest& test : tests) {
    held.push_back(HeldTest{test.dump, tester::PaddedText(test.expectation)});
  }
  return held;
}

// Kept out of line, so that callgrind can count it alone.
__attribute__((noinline)) int CheckAll(const std::vector<HeldTest>& tests,
                                       std::vector<tester::LineWarning>& warnings) {
  int passed = 0;
  for (const HeldTest& test : tests) {
    tester::MemorySource dump(test.dump);
    passed += tester::CheckPasses(dump, test.expectation.view(), &warnings);
  }
  return passed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || (std::strcmp(argv[1], "mixed") != 0 && std::strcmp(argv[1], "int8") != 0)) {
    std::fprintf(stderr, "usage: line_cost mixed|int8\n");
    return 2;
  }
  const std::vector<HeldTest> tests = Held(MakeTests(std::strcmp(argv[1], "mixed") == 0));
  std::vector<tester::LineWarning> warnings;
  int passed = CheckAll(tests, warnings);
  if (const char* rounds = std::getenv("ROUNDS")) {
    double fastest = 1e18;
    for (int round = 0; round < std::atoi(rounds); ++round) {
      const auto start = std::chrono::steady_clock::now();
      passed = CheckAll(tests, warnings);
      const std::chrono::duration<double, std::nano> took =
          std::chrono::steady_clock::now() - start;
      fastest = std::min(fastest, took.count());
    }
    std::printf("fastest round: %.2f ns a line\n", fastest / (kTests * kLines));
  }
  if (passed != kTests || !warnings.empty()) {
    std::fprintf(stderr, "line_cost: %d of %d tests passed, %zu warnings\n", passed, kTests,
                 warnings.size());
    return 1;
  }
  return 0;
}
