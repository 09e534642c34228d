#include "batch.h"

#include <string_view>
#include <vector>

#include "check.h"
#include "exit_status.h"
#include "fields.h"

namespace tester {

namespace {

constexpr std::string_view kCrLf = "\r\n";

constexpr std::string_view kUsage =
    "usage: tester 'DIRECTORY!PATTERN!LOG'\n"
    "\n"
    "Checks every test source DIRECTORY/PATTERN.s (PATTERN is a wildcard such\n"
    "as * or add?): compares the memory dump NAME.s.map with the expected\n"
    "values NAME.tst, writes the differences of each failing test to NAME.dif\n"
    "and appends one line per test and the totals to the run log LOG.\n"
    "\n"
    "example: tester 'tests!*!tests/run.log'\n"
    "\n"
    "Exit status: 0 every test passed, 1 some test did not pass,\n"
    "2 the directory or the log could not be used.\n";

std::string CountLine(std::string_view label, int32_t count) {
  return std::string(label) + std::to_string(count) + std::string(kCrLf);
}

// The totals that close a log block, starting with its three empty lines.
std::string SummaryText(const BatchCounts& counts) {
  return "\r\n\r\n\r\n"
         "TOTALES\r\n"
         "=======\r\n" +
         CountLine("Con error: \t\t\t", counts.errors) +
         CountLine("Sin .s.map: \t\t\t", counts.no_map) +
         CountLine("Sin .tst: \t\t\t", counts.no_expectation) +
         CountLine("Con diferencia: \t\t", counts.differences) +
         CountLine("TEST OK: \t\t\t", counts.passed) +
         CountLine("Total: \t\t\t\t", counts.total);
}

class Batch {
 public:
  Batch(Platform& platform, const std::string& directory)
      : platform_(platform), directory_(directory) {}

  void Run(const std::string& name) {
    ++counts_.total;
    std::string base = name;
    try {
      base = std::string(GetField(name, 1, "."));
      Check(base);
    } catch (const Error& error) {
      AddLine(base, " con error. " + error.description);
      ++counts_.errors;
    }
  }

  const BatchCounts& counts() const { return counts_; }
  const std::string& log_text() const { return log_text_; }
  void AddSummary() { log_text_ += SummaryText(counts_); }

 private:
  // Files close in reverse order of opening: expectation, then dump.
  void Check(const std::string& base) {
    const auto dump_file = platform_.OpenOrCreate(PathOf(base, ".s.map"));
    if (dump_file->Size() == 0) {
      AddLine(base, " con error. No se encontro .map");
      ++counts_.no_map;
      return;
    }
    const auto expectation_file = platform_.OpenOrCreate(PathOf(base, ".tst"));
    if (expectation_file->Size() == 0) {
      AddLine(base, " con error. No se encontro .tst");
      ++counts_.no_expectation;
      return;
    }
    const FileContent dump_content = dump_file->ReadAll();
    const FileContent expectation_content = expectation_file->ReadAll();
    const std::string_view dump = dump_content.view();
    const std::string_view expectation = expectation_content.view();
    // A passing test's report is never used: build one only for a failure.
    std::string report;
    if (CheckPasses(dump, expectation) || CompareFile(dump, expectation, report)) {
      AddLine(base, ". TEST OK");
      ++counts_.passed;
      return;
    }
    AddLine(base, ". HUBO DIFERENCIAS (ver archivo " + base + ".dif)");
    ++counts_.differences;
    WriteReport(PathOf(base, ".dif"), report);
  }

  void WriteReport(const std::string& path, const std::string& report) {
    try {
      platform_.Remove(path);
    } catch (const Error&) {
      // Usually there was no old report; a real obstacle shows in the write.
    }
    platform_.WriteWhole(path, report);
  }

  std::string PathOf(const std::string& base, std::string_view extension) const {
    std::string path = directory_;
    path.append(platform_.Separator()).append(base).append(extension);
    return path;
  }

  void AddLine(std::string_view base, std::string_view rest) {
    log_text_.append("Archivo:").append(base).append(rest).append(kCrLf);
  }

  Platform& platform_;
  const std::string& directory_;
  BatchCounts counts_;
  std::string log_text_;
};

std::vector<std::string> ListOrWarn(Platform& platform,
                                    const std::string& directory,
                                    const std::string& pattern,
                                    BatchOutcome& outcome) {
  try {
    return platform.ListSources(directory, pattern);
  } catch (const Error& error) {
    platform.ShowError(error.description);
    outcome.listing_failed = true;
    return {};
  }
}

}  // namespace

BatchOutcome RunTests(Platform& platform, const std::string& directory,
                      const std::string& pattern, const std::string& log_path) {
  BatchOutcome outcome;
  platform.BusyProgress(0, 0, "");
  const std::vector<std::string> names =
      ListOrWarn(platform, directory, pattern, outcome);
  Batch batch(platform, directory);
  for (const std::string& name : names) {
    platform.BusyProgress(batch.counts().total, static_cast<int>(names.size()),
                           name);
    batch.Run(name);
  }
  batch.AddSummary();
  outcome.counts = batch.counts();
  try {
    platform.Append(log_path, batch.log_text());
  } catch (const Error& error) {
    platform.ReportLogFailure(log_path, error, batch.log_text());
    outcome.log_failed = true;
  }
  platform.BusyEnd();
  return outcome;
}

int ExitStatus(const BatchOutcome& outcome) {
  if (outcome.listing_failed || outcome.log_failed) return kExitTrouble;
  const BatchCounts& counts = outcome.counts;
  return counts.passed == counts.total ? kExitAllPassed : kExitSomeNotPassed;
}

int Main(Platform& platform, const std::string& arguments) {
  if (arguments == "-h" || arguments == "--help") {
    platform.ShowMessage(kUsage);
    return kExitAllPassed;
  }
  if (arguments.empty()) {
    platform.ShowError(kUsage);
    return kExitTrouble;
  }
  std::string directory, pattern, log_path;
  try {
    directory = GetField(arguments, 1, "!");
    pattern = GetField(arguments, 2, "!");
    log_path = GetField(arguments, 3, "!");
  } catch (const Error& error) {
    platform.ShowError("the argument string is too long to split (" +
                       error.description + ")");
    return kExitTrouble;
  }
  return ExitStatus(RunTests(platform, directory, pattern, log_path));
}

}  // namespace tester
