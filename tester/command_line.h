#ifndef TESTER_COMMAND_LINE_H_
#define TESTER_COMMAND_LINE_H_

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "result_files.h"
#include "system.h"

namespace tester {

// tester [OPTION]... 'DIRECTORY!PATTERN!LOG', taken apart.
struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  bool quiet = false;
  bool verbose = false;
  bool strict = false;  // a doubt about an expectation line fails the run
  bool accept = false;  // failing values and "?" taken from the dumps
  bool dry_run = false; // with accept: say what would change, change nothing
  enum class Colour { kAuto, kAlways, kNever };
  Colour colour = Colour::kAuto;
  std::optional<std::string> junit_path;
  // The one word that is not an option.
  std::string arguments;
  // For kUsageError: what is wrong.
  std::string problem;
};

// GNU style (getopt_long): options anywhere, bundled short options, "--"
// ends them; exactly one other word, the argument string.
CommandLine ParseCommandLine(const std::vector<std::string>& words);

// What the command line learns from around it, read by its entry.
struct Surroundings {
  std::function<double()> clock;  // seconds that never go back
  std::string timestamp;          // when the run began: YYYY-MM-DDTHH:MM:SS, local
  std::string host_name;
  bool no_color = false;          // NO_COLOR is set and not empty
};

// The Linux command line: options, the batch, the summary on standard error,
// the JUnit file and the accepted expectations, written through results.
// Returns the process exit status.
int CommandLineMain(const System& system, ResultFiles& results, const Surroundings& surroundings,
                    const std::vector<std::string>& words);

}  // namespace tester

#endif  // TESTER_COMMAND_LINE_H_
