#ifndef TESTER_BATCH_H_
#define TESTER_BATCH_H_

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "batch_observer.h"
#include "file_system.h"
#include "line_warning.h"
#include "system.h"

namespace tester {

struct BatchCounts {
  int32_t total = 0;           // sources listed
  int32_t errors = 0;          // tests ended by an error
  int32_t no_map = 0;          // dump missing or empty
  int32_t no_expectation = 0;  // expectation missing or empty
  int32_t differences = 0;     // check failed
  int32_t passed = 0;          // check passed
};

struct BatchOutcome {
  BatchCounts counts;
  bool listing_failed = false;  // the batch did not run; nothing was written
  bool log_failed = false;
  int32_t warnings = 0;  // doubts about expectation lines
};

// A warning as compilers write them, for editors to jump to:
// "PATH:LINE: warning: TEXT".
std::string WarningLine(const std::string& path, const LineWarning& warning);

// Asked once the sources are listed, before any test is checked: why the
// batch must not run (nothing is then written), or "".
using ListingCheck = std::function<std::string(const std::vector<std::string>& names)>;

// What a caller may add to a batch.
struct BatchSettings {
  BatchSettings() = default;
  BatchSettings(std::initializer_list<BatchObserver*> told) : observers(told) {}

  std::vector<BatchObserver*> observers;
  // Which listed sources the batch checks (all without it); asked before
  // the listing check.
  std::function<bool(const std::string& listed_name)> selects;
  ListingCheck listing_check;
  // Seconds that never go back; without it, tests are not timed.
  std::function<double()> clock;
  // False when standard output carries something else (a JUnit document):
  // a rescued log block must not go into it.
  bool standard_output_free = true;
  // Changes no file: no empty dump or expectation is left for a missing
  // one, no report is written and no block appended to the log.
  bool dry_run = false;
  // For a dry run: raises what appending to the log would raise. Without
  // it, a dry run takes the log for writable.
  std::function<void(const std::string& log_path)> check_log;
};

// Checks every source of directory matching pattern + ".s", writes a .dif
// for each failing test and appends one block to the run log at log_path.
// When the directory is empty or cannot be listed, the log is a file of
// the tests, or the listing check refuses, the user is told and nothing is
// written anywhere.
BatchOutcome RunTests(const System& system, const std::string& directory,
                      const std::string& pattern, const std::string& log_path,
                      const BatchSettings& settings = {});

// Each listed test's source, dump, expectations (its own and the shared
// one) and report.
std::vector<std::string> FilesOfTheTests(const FileSystem& files, const std::string& directory,
                                         const std::vector<std::string>& names);

// Every file a batch over the listed names reads or writes: the log and
// its rescue places, then each test's source, dump, expectations (its own
// and the shared one) and report.
std::vector<std::string> FilesOfTheBatch(FileSystem& files, const std::string& directory,
                                         const std::vector<std::string>& names,
                                         const std::string& log_path);

}  // namespace tester

#endif  // TESTER_BATCH_H_
