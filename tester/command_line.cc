#include "command_line.h"

#include "batch.h"
#include "exit_status.h"
#include "harness_version.h"
#include "junit.h"
#include "summary.h"

namespace tester {

namespace {

constexpr char kHelpHint[] = "\nTry 'tester --help' for more information.";

CommandLine UsageError(std::string problem) {
  CommandLine line;
  line.action = CommandLine::Action::kUsageError;
  line.problem = std::move(problem) + kHelpHint;
  return line;
}

std::string JoinWords(const std::vector<std::string>& words, size_t from) {
  std::string joined;
  for (size_t i = from; i < words.size(); ++i) {
    if (i > from) joined += ' ';
    joined += words[i];
  }
  return joined;
}

bool IsOption(const std::string& word) {
  return word.size() > 1 && word[0] == '-';
}

// Writes the JUnit file whole; false (and the reason shown) when it cannot.
bool WriteJUnit(Platform& platform, const std::string& path,
                const std::string& document) {
  try {
    platform.WriteWhole(path, document, kAnyAccess);
    return true;
  } catch (const Error& error) {
    platform.ShowError(error.description);
    return false;
  }
}

int RunBatch(Platform& platform, const CommandLine& line,
             const BatchArguments& parts) {
  RunSummary summary(line.verbose);
  JUnitReport junit(parts.directory);
  std::vector<BatchObserver*> observers;
  if (!line.quiet) observers.push_back(&summary);
  if (line.junit_path) observers.push_back(&junit);
  SuiteRun run{platform.LocalTimestamp(), platform.HostName(), 0};
  const double start = platform.MonotonicSeconds();
  const BatchOutcome outcome = RunTests(platform, parts.directory, parts.pattern,
                                        parts.log_path, observers);
  run.seconds = platform.MonotonicSeconds() - start;
  int status = ExitStatus(outcome);
  // In CI an empty run is almost always a wrong path or pattern.
  if (outcome.counts.total == 0 && !outcome.listing_failed) {
    platform.ShowError("no test source matches '" + parts.directory +
                       std::string(platform.Separator()) + parts.pattern + ".s'");
    status = kExitTrouble;
  }
  if (line.junit_path &&
      !WriteJUnit(platform, *line.junit_path, junit.Document(outcome.counts, run))) {
    status = kExitTrouble;
  }
  if (!line.quiet) platform.ShowSummary(summary.Text(outcome, parts.log_path));
  return status;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
  CommandLine line;
  size_t at = 0;
  for (; at < words.size() && IsOption(words[at]); ++at) {
    const std::string& word = words[at];
    if (word == "--") {
      ++at;
      break;
    } else if (word == "-h" || word == "--help") {
      line.action = CommandLine::Action::kHelp;
      return line;
    } else if (word == "--version") {
      line.action = CommandLine::Action::kVersion;
      return line;
    } else if (word == "-q" || word == "--quiet") {
      line.quiet = true, line.verbose = false;
    } else if (word == "-v" || word == "--verbose") {
      line.verbose = true, line.quiet = false;
    } else if (word == "--junit" && at + 1 < words.size()) {
      line.junit_path = words[++at];
    } else if (word.compare(0, 8, "--junit=") == 0) {
      line.junit_path = word.substr(8);
    } else if (word == "--junit") {
      return UsageError("option '--junit' needs a file name");
    } else {
      return UsageError("unknown option '" + word + "'");
    }
    if (line.junit_path && line.junit_path->empty()) {
      return UsageError("option '--junit' needs a file name");
    }
  }
  line.arguments = JoinWords(words, at);
  if (line.arguments.empty()) {
    std::string usage = UsageLine(true);
    usage.pop_back();  // UsageError adds its own line end
    return UsageError("missing the argument string\n" + usage);
  }
  return line;
}

int CommandLineMain(Platform& platform, const std::vector<std::string>& words) {
  const CommandLine line = ParseCommandLine(words);
  switch (line.action) {
    case CommandLine::Action::kHelp:
      platform.ShowMessage(Usage(true));
      return kExitAllPassed;
    case CommandLine::Action::kVersion:
      platform.ShowMessage("tester " HARNESS_VERSION "\n");
      return kExitAllPassed;
    case CommandLine::Action::kUsageError:
      platform.ShowError(line.problem);
      return kExitTrouble;
    case CommandLine::Action::kRun:
      break;
  }
  const std::optional<BatchArguments> parts =
      SplitArgumentString(platform, line.arguments);
  if (!parts) return kExitTrouble;
  return RunBatch(platform, line, *parts);
}

}  // namespace tester
