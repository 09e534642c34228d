#ifndef TESTER_BATCH_H_
#define TESTER_BATCH_H_

#include <cstdint>
#include <string>

#include "platform.h"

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
  bool listing_failed = false;
  bool log_failed = false;
};

// Checks every source of directory matching pattern + ".s", writes a .dif
// for each failing test and appends one block to the run log at log_path.
BatchOutcome RunTests(Platform& platform, const std::string& directory,
                      const std::string& pattern, const std::string& log_path);

int ExitStatus(const BatchOutcome& outcome);

// The whole program: splits "directory!pattern!log" and runs the batch.
// Returns the process exit status.
int Main(Platform& platform, const std::string& arguments);

}  // namespace tester

#endif  // TESTER_BATCH_H_
