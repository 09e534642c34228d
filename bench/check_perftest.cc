// Function-level figures for the check, so a regression shows where it is.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "check.h"
#include "code_bytes.h"
#include "fields_reference.h"
#include "mixed_test.h"

namespace {

// The longest expectation the 16-bit limit allows, one byte field per line,
// and a dump that passes it.
std::string LongestExpectation() {
  std::string expectation;
  while (expectation.size() + 8 < 32767) expectation += "INT8,1\r\n";
  return expectation + "INT8,1";
}
const std::string kDumpOfOnes = "VALO" + std::string(4096, '\x01');

// Runs the check over and over; with_report as a failing test gets it
// (CompareFile), without as a passing one (CheckPasses).
void RunCheck(benchmark::State& state, const std::string& dump,
              const std::string& expectation, bool with_report,
              std::vector<tester::LineWarning>* warnings = nullptr) {
  std::string report;
  for (auto _ : state) {
    if (warnings) warnings->clear();
    benchmark::DoNotOptimize(with_report
                                 ? tester::CompareFile(dump, expectation, report)
                                 : tester::CheckPasses(dump, expectation, warnings));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(expectation.size()));
}

void BM_CompareFileLongExpectation(benchmark::State& state) {
  RunCheck(state, kDumpOfOnes, LongestExpectation(), true);
}
BENCHMARK(BM_CompareFileLongExpectation);

// With the argument 1 the check also looks for warnings, as the command
// line's does.
void BM_CheckPassesLongExpectation(benchmark::State& state) {
  std::vector<tester::LineWarning> warnings;
  RunCheck(state, kDumpOfOnes, LongestExpectation(), false,
           state.range(0) ? &warnings : nullptr);
}
BENCHMARK(BM_CheckPassesLongExpectation)->ArgName("warnings")->Arg(0)->Arg(1);

void BM_CompareFileTextLines(benchmark::State& state) {
  std::string expectation = "ASCII[10],abcdefghij";
  while (expectation.size() + 22 < 32767) expectation += "\r\nASCII[10],abcdefghij";
  RunCheck(state, "VALO" + std::string(20000, 'a'), expectation, true);
}
BENCHMARK(BM_CompareFileTextLines);

// Passing tests of 2,100 mixed lines, as bench/run.sh's mixed batch has,
// reported per expectation line. A batch's tests differ from one another,
// and so do these 64: one test over and over would let the branch predictor
// learn its lines by heart.
// With the argument 1 the check also looks for warnings, as the command
// line's does.
void BM_CheckPassesMixedLines(benchmark::State& state) {
  std::vector<MixedTest> tests;
  for (uint32_t seed = 1000; seed < 1064; ++seed) tests.push_back(MakeMixedTest(2100, seed));
  std::vector<tester::LineWarning> warnings;
  std::vector<tester::LineWarning>* wanted = state.range(0) ? &warnings : nullptr;
  size_t next = 0;
  for (auto _ : state) {
    const MixedTest& test = tests[next++ % tests.size()];
    warnings.clear();
    benchmark::DoNotOptimize(tester::CheckPasses(test.dump, test.expectation, wanted));
  }
  state.SetItemsProcessed(state.iterations() * 2100);
  state.counters["ns_per_line"] = benchmark::Counter(
      state.iterations() * 2100, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CheckPassesMixedLines)->ArgName("warnings")->Arg(0)->Arg(1);

// The same lines failing (one byte of the dump changed): the report is built.
void BM_CompareFileMixedLines(benchmark::State& state) {
  MixedTest test = MakeMixedTest(2100, 1000);
  test.dump[4] = static_cast<char>(test.dump[4] ^ 1);
  RunCheck(state, test.dump, test.expectation, true);
}
BENCHMARK(BM_CompareFileMixedLines);

// The marker near the end of a dump that looks like code.
void BM_MarkerSearch(benchmark::State& state) {
  std::string dump = CodeBytes(state.range(0), 7);
  dump.replace(dump.size() - 64, 5, "VALO\x07");
  std::string report;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tester::CompareFile(dump, "INT8,7", report));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(dump.size()));
}
BENCHMARK(BM_MarkerSearch)->Arg(64 << 10)->Arg(1 << 20);

void BM_SplitLines(benchmark::State& state) {
  std::string text;
  while (text.size() + 8 < 32767) text += "INT8,1\r\n";
  for (auto _ : state) {
    benchmark::DoNotOptimize(tester::SplitFields(text, "\r\n"));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SplitLines);

}  // namespace

BENCHMARK_MAIN();
