#ifndef TESTER_BATCH_H_
#define TESTER_BATCH_H_

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "batch_observer.h"
#include "line_warnings.h"
#include "system.h"
#include "test_files.h"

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
  int32_t warnings = 0;         // doubts about expectation lines
};

// The log line of a verdict without "Archivo:" and the line end.
std::string LogWords(const std::string& base, const Verdict& verdict);

// A warning as compilers write them, for editors to jump to:
// "PATH:LINE: warning: TEXT"; WarningPlace is its "PATH:LINE:".
std::string WarningPlace(const std::string& path, const LineWarning& warning);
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

// What, beside the batch's outcome, decides a run's exit status.
struct ExitRules {
  bool empty_is_trouble = false;  // no source matched: a wrong path or pattern
  bool strict = false;            // a warning about a line fails the run
  bool result_file_failed = false;
  // Every test that did not pass had its expectation accepted, and so
  // passes now.
  bool all_accepted = false;
  // The acceptance refused a file: what it was asked to fill in stays
  // unfilled, so the run fails even when every test passed.
  bool acceptance_refused = false;
};

// The one place that turns a run into its exit status: 2 when the batch
// could not run, the log or a result file could not be written, or (by the
// rules) nothing matched; else 0 when every test passed or was accepted, the
// acceptance refused no file and, under strict rules, no line drew a
// warning; else 1.
int ExitStatus(const BatchOutcome& outcome, const ExitRules& rules = {});

// Where the block meant for the run log went when the log could not take it.
struct LogRescue {
  enum class Place { kStandardOutput, kFile, kNowhere };
  Place place = Place::kNowhere;
  std::string path;  // the file, for kFile
};

// Saves a block the log could not take in the first place that takes it:
// standard output where there is one and it is free, then LOG.recuperado
// beside the log, then tester-log.recuperado in the temporary folder.
LogRescue RescueLogBlock(FileSystem& files, const std::string& log_path,
                         std::string_view block, bool standard_output_free = true);

// What the person is told when the run log could not be written: why, and
// where its block went.
std::vector<std::string> LogFailureMessages(const System& system, const Error& error,
                                            const LogRescue& rescue);

// The files the block meant for the log may go to, in order: the log, then
// its two rescue places.
std::vector<std::string> LogPlaces(FileSystem& files, const std::string& log_path);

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

// The three parts of the argument string "directory!pattern!log".
struct BatchArguments {
  std::string directory;
  std::string pattern;
  std::string log_path;
};

// Splits the argument string; when it is too long to split, tells the user
// and returns nothing.
std::optional<BatchArguments> SplitArgumentString(const System& system,
                                                  const std::string& arguments);


}  // namespace tester

#endif  // TESTER_BATCH_H_
