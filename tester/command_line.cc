#include "command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "accept.h"
#include "argument_string.h"
#include "batch.h"
#include "exit_status.h"
#include "harness_version.h"
#include "junit.h"
#include "paths.h"
#include "summary.h"
#include "text_escape.h"

namespace tester {

namespace {

constexpr char kUsageLine[] = "usage: tester [OPTION]... 'DIRECTORY!PATTERN!LOG'\n";
constexpr std::string_view kUsagePurpose =
    "\n"
    "Checks every test source DIRECTORY/PATTERN.s (PATTERN is a wildcard such\n"
    "as * or add?): compares the memory dump NAME.s.map with the expected\n"
    "values NAME.tst (for a variant add.v2 without one, add.tst), writes the\n"
    "differences of each failing test to NAME.dif and appends one line per\n"
    "test and the totals to the run log LOG.\n"
    "\n"
    "example: tester 'tests!*!tests/run.log'\n"
    "\n";
constexpr std::string_view kUsageOptions =
    "Options (before or after the argument string; -- ends them):\n"
    "  -q, --quiet        no summary on standard error, only the warnings\n"
    "  -v, --verbose      the summary also shows each report of differences\n"
    "      --strict       a warning about an expectation line fails the run\n"
    "      --accept       after the run, rewrite each failing expectation with\n"
    "                     the values found, and fill in every value \"?\"\n"
    "      --dry-run      with --accept: show what would be written and\n"
    "                     accepted, change no file\n"
    "      --junit FILE   also write the results as JUnit XML to FILE\n"
    "      --color=WHEN   colour the outcomes: auto (on a terminal, unless\n"
    "                     NO_COLOR is set), always or never\n"
    "  -h, --help         show this help and exit\n"
    "      --version      show the version and exit\n"
    "\n";
constexpr std::string_view kUsageExitStatus =
    "Exit status: 0 every test passed, 1 some test did not pass,\n"
    "or with --strict a line drew a warning,\n"
    "2 no test source matched, or the directory, the log or FILE could not\n"
    "be used, or the command line is wrong, 128 + N interrupted by signal N.\n";

std::string Usage() {
  std::string usage = kUsageLine;
  usage += kUsagePurpose;
  usage += kUsageOptions;
  usage += kUsageExitStatus;
  return usage;
}

constexpr char kHelpHint[] = "\nTry 'tester --help' for more information.";

CommandLine UsageError(std::string problem) {
  CommandLine line;
  line.action = CommandLine::Action::kUsageError;
  line.problem = std::move(problem) + kHelpHint;
  return line;
}

// Values above any character: the long options without a short form.
enum : int {
  kVersionOption = 256,
  kJUnitOption,
  kStrictOption,
  kAcceptOption,
  kDryRunOption,
  kColourOption
};

const option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"quiet", no_argument, nullptr, 'q'},
    {"verbose", no_argument, nullptr, 'v'},
    {"version", no_argument, nullptr, kVersionOption},
    {"junit", required_argument, nullptr, kJUnitOption},
    {"strict", no_argument, nullptr, kStrictOption},
    {"accept", no_argument, nullptr, kAcceptOption},
    {"dry-run", no_argument, nullptr, kDryRunOption},
    {"color", required_argument, nullptr, kColourOption},
    {"colour", required_argument, nullptr, kColourOption},
    {nullptr, 0, nullptr, 0},
};

// The long options that begin with what was typed, if they mean more than
// one thing (--color and --colour are one): " '--verbose' '--version'".
std::string AmbiguousCandidates(const std::string& typed) {
  std::string candidates;
  int first_meaning = 0;
  bool ambiguous = false;
  for (const option* o = kOptions; o->name != nullptr; ++o) {
    if (std::string("--").append(o->name).rfind(typed, 0) != 0) continue;
    if (first_meaning == 0) first_meaning = o->val;
    ambiguous = ambiguous || o->val != first_meaning;
    candidates += std::string(" '--") + o->name + "'";
  }
  return ambiguous ? candidates : "";
}

// What getopt_long refused. optopt is the letter of an unknown short
// option; a known letter or one of ours means its long form was given a
// value; 0 an unknown or ambiguous long option, the last word taken.
std::string UnknownOption(const char* word) {
  const bool known = optopt == 'h' || optopt == 'q' || optopt == 'v' || optopt >= kVersionOption;
  if (optopt > 0 && !known) {
    return "unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'";
  }
  const std::string name(word, std::strcspn(word, "="));
  if (known) return "option '" + name + "' takes no value";
  if (const std::string candidates = AmbiguousCandidates(name); !candidates.empty()) {
    return "option '" + name + "' is ambiguous; possibilities:" + candidates;
  }
  return "unknown option '" + std::string(word) + "'";
}

bool ReadColour(const std::string& value, CommandLine::Colour& colour) {
  if (value == "auto") colour = CommandLine::Colour::kAuto;
  else if (value == "always") colour = CommandLine::Colour::kAlways;
  else if (value == "never") colour = CommandLine::Colour::kNever;
  else return false;
  return true;
}

// Colour where people expect it: on a terminal, unless NO_COLOR is set and
// not empty; --color=always and never decide alone.
bool WantsColour(const System& system, const Surroundings& surroundings,
                 CommandLine::Colour colour) {
  if (colour != CommandLine::Colour::kAuto) return colour == CommandLine::Colour::kAlways;
  return system.display.StyledTerminal() && !surroundings.no_color;
}

// What ':' from getopt_long means: an option without its value (the word
// names it, perhaps abbreviated), or one that takes none given one
// ("--strict=yes").
std::string ValueProblem(const char* word) {
  if (const char* equals = std::strchr(word, '=')) {
    return "option '" + std::string(word, equals - word) + "' takes no value";
  }
  if (std::string_view("--junit").rfind(word, 0) == 0) {
    return "option '--junit' needs a file name";
  }
  return "option '--color' takes auto, always or never";
}

// The words left after the options: exactly one, the argument string.
CommandLine TakeArgumentString(CommandLine& line, char** first, char** last) {
  if (first == last || **first == '\0') {
    std::string usage = kUsageLine;
    usage.pop_back();  // UsageError adds its own line end
    return UsageError("missing the argument string\n" + usage);
  }
  if (last - first > 1) return UsageError("extra operand '" + std::string(first[1]) + "'");
  line.arguments = *first;
  return line;
}

// What keeps the argument string from naming a batch, or "". The command
// line asks for all three parts: a string cut short would otherwise make a
// log of its directory or of a file named "*".
std::string ArgumentStringProblem(const std::string& arguments) {
  static constexpr const char* kPartNames[] = {"directory", "pattern", "log"};
  const std::string expected = "; expected DIRECTORY!PATTERN!LOG";
  const std::string quoted = "the argument string '" + arguments + "'";
  const size_t parts = std::count(arguments.begin(), arguments.end(), '!') + 1;
  if (parts != 3) {
    return quoted + " has " + std::to_string(parts) + (parts == 1 ? " part" : " parts") + expected;
  }
  size_t start = 0;
  for (const char* name : kPartNames) {
    const size_t end = std::min(arguments.find('!', start), arguments.size());
    if (end == start) return quoted + " has an empty " + name + " part" + expected;
    start = end + 1;
  }
  return "";
}

// Writes the JUnit file whole; false (and the reason shown) when it cannot.
bool WriteJUnit(const System& system, ResultFiles& results, const std::string& path,
                const std::string& document, uint32_t permissions) {
  try {
    results.WriteUserFile(path, document, permissions);
    return true;
  } catch (const Error& error) {
    system.display.ShowError(error.description);
    return false;
  }
}

// Accepts the values found, tells what changed and sets what the
// acceptance decides of the exit status. A dry run changes nothing, and so
// accepts and refuses nothing: the run's status stands.
void AcceptAfterTheRun(const System& system, ResultFiles& results, const CommandLine& line,
                       const AcceptanceCandidates& candidates, ExitRules& rules) {
  const AcceptanceRun run = AcceptExpectations(system, results, candidates, line.dry_run);
  system.display.ShowSummary(run.Closing(line.dry_run));
  if (line.dry_run) return;
  rules.acceptance_refused = run.refused_files != 0;
  rules.all_accepted = candidates.unchecked() == 0 &&
                       std::all_of(candidates.failed().begin(), candidates.failed().end(),
                                   [&run](const std::string& name) { return run.accepted.count(name) != 0; });
}

// Whether a result file written to path would land in standard output.
bool ReachesStandardOutput(FileIdentity& identity, const std::string& path) {
  return path == "-" || identity.SameFile(path, "/dev/stdout");
}

// Whether a dry run's JUnit file could be written; false (and why shown)
// when the real run's would fail.
bool CouldWrite(const System& system, ResultFiles& results, const std::string& path) {
  if (ReachesStandardOutput(system.identity, path)) return true;
  try {
    results.CheckWritable(path);
    return true;
  } catch (const Error& error) {
    system.display.ShowError(error.description);
    return false;
  }
}

// Why the JUnit file must not be written where it is named: it is a file
// the run reads or writes (standard output, for "-", is the log's too when
// the log is standard output). "" when it may.
std::string JUnitClash(FileIdentity& identity, const std::string& junit,
                       const std::vector<std::string>& files_of_the_run) {
  const std::string where = junit == "-" ? "/dev/stdout" : junit;
  // Whatever reaches the null device is lost anyway: nothing clashes there.
  if (identity.SameFile(where, "/dev/null")) return "";
  for (const std::string& file : files_of_the_run) {
    if (identity.SameFile(where, file)) {
      return "the JUnit file '" + junit + "' would replace '" + file +
             "', a file of this run; nothing was checked";
    }
  }
  return "";
}

// What a dry run would have written, told instead of written.
class WouldWrite : public BatchObserver {
 public:
  void TestDone(const TestResult& result) override {
    if (!result.report_path.empty()) Add("the report", result.report_path);
  }

  // The lines told, with the log and the JUnit file where they would be
  // written.
  std::string Text(const std::optional<std::string>& log_path,
                   const std::optional<std::string>& junit_path) {
    if (log_path) Add("the run's block to the log", *log_path);
    if (junit_path) Add("the JUnit file", *junit_path);
    return lines_;
  }

 private:
  void Add(const char* what, const std::string& path) {
    const std::string where = path == "-" ? "to standard output" : "'" + path + "'";
    lines_ += TerminalText(std::string("would write ") + what + " " + where) + "\n";
  }

  std::string lines_;
};

int RunBatch(const System& system, ResultFiles& results, const Surroundings& surroundings,
             const CommandLine& line, const BatchArguments& parts) {
  RunSummary summary(line.verbose, WantsColour(system, surroundings, line.colour));
  JUnitReport junit(parts.directory);
  AcceptanceCandidates candidates;
  // The summary always listens: its warnings are shown even with -q.
  BatchSettings settings;
  settings.observers = {&summary};
  settings.clock = surroundings.clock;
  if (line.junit_path) {
    settings.observers.push_back(&junit);
    settings.standard_output_free = !ReachesStandardOutput(system.identity, *line.junit_path);
    settings.listing_check = [&](const std::vector<std::string>& names) {
      return JUnitClash(system.identity, *line.junit_path,
                        FilesOfTheBatch(system.files, parts.directory, names, parts.log_path));
    };
  }
  if (line.accept) settings.observers.push_back(&candidates);
  WouldWrite would_write;
  settings.dry_run = line.dry_run;
  settings.check_log = [&results](const std::string& path) { results.CheckWritable(path); };
  if (line.dry_run) settings.observers.push_back(&would_write);
  if (!line.quiet) settings.observers.push_back(&system.display.Progress());
  SuiteRun run{surroundings.timestamp, surroundings.host_name, 0};
  const double start = surroundings.clock();
  const BatchOutcome outcome =
      RunTests(system, parts.directory, parts.pattern, parts.log_path, settings);
  run.seconds = surroundings.clock() - start;
  ExitRules rules;
  rules.empty_is_trouble = true;
  rules.strict = line.strict;
  if (outcome.listing_failed) return ExitStatus(outcome, rules);
  // In CI an empty run is almost always a wrong path or pattern.
  if (outcome.counts.total == 0) {
    system.display.ShowError("no test source matches '" +
                             JoinPath(system.files, parts.directory, parts.pattern) + ".s'");
  }
  rules.result_file_failed =
      line.junit_path && !(line.dry_run ? CouldWrite(system, results, *line.junit_path)
                                        : WriteJUnit(system, results, *line.junit_path,
                                                     junit.Document(outcome.counts, run),
                                                     junit.Permissions()));
  std::string account = line.quiet ? summary.Warnings() : summary.Text(outcome);
  if (line.strict) account += StrictFailure(outcome.warnings);
  if (line.dry_run) {
    account += would_write.Text(outcome.log_failed ? std::nullopt : std::optional(parts.log_path),
                                rules.result_file_failed ? std::nullopt : line.junit_path);
  }
  system.display.ShowSummary(account);
  if (line.accept) AcceptAfterTheRun(system, results, line, candidates, rules);
  return ExitStatus(outcome, rules);
}

// Help and version on standard output; one that cannot be written there
// is an error, as with any output.
int Answer(Display& display, std::string_view text) {
  try {
    display.ShowMessage(text);
    return kExitAllPassed;
  } catch (const Error& error) {
    display.ShowError(error.description);
    return kExitTrouble;
  }
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
  std::vector<std::string> storage{"tester"};
  storage.insert(storage.end(), words.begin(), words.end());
  std::vector<char*> argv;
  argv.reserve(storage.size() + 1);
  for (std::string& word : storage) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());
  CommandLine line;
  optind = 0;  // a fresh parse, as if no other had run
  opterr = 0;  // our own messages
  for (int option; (option = getopt_long(argc, argv.data(), ":hqv", kOptions, nullptr)) != -1;) {
    switch (option) {
      case 'h':
        line.action = CommandLine::Action::kHelp;
        return line;
      case kVersionOption:
        line.action = CommandLine::Action::kVersion;
        return line;
      case 'q':
        line.quiet = true, line.verbose = false;
        break;
      case 'v':
        line.verbose = true, line.quiet = false;
        break;
      case kStrictOption:
        line.strict = true;
        break;
      case kAcceptOption:
        line.accept = true;
        break;
      case kDryRunOption:
        line.dry_run = true;
        break;
      case kColourOption:
        if (!ReadColour(optarg, line.colour)) {
          return UsageError("option '--color' takes auto, always or never, not '" +
                            std::string(optarg) + "'");
        }
        break;
      case kJUnitOption:
        if (*optarg == '\0') return UsageError("option '--junit' needs a file name");
        line.junit_path = optarg;
        break;
      case ':':  // a value missing, or (some getopt_long) one given in vain
        return UsageError(ValueProblem(argv[optind - 1]));
      default:
        return UsageError(UnknownOption(argv[optind - 1]));
    }
  }
  if (line.dry_run && !line.accept) return UsageError("option '--dry-run' needs '--accept'");
  return TakeArgumentString(line, argv.data() + optind, argv.data() + argc);
}

int CommandLineMain(const System& system, ResultFiles& results, const Surroundings& surroundings,
                    const std::vector<std::string>& words) {
  const CommandLine line = ParseCommandLine(words);
  switch (line.action) {
    case CommandLine::Action::kHelp:
      return Answer(system.display, Usage());
    case CommandLine::Action::kVersion:
      return Answer(system.display, "tester " HARNESS_VERSION "\n");
    case CommandLine::Action::kUsageError:
      system.display.ShowError(line.problem);
      return kExitTrouble;
    case CommandLine::Action::kRun:
      break;
  }
  if (const std::string problem = ArgumentStringProblem(line.arguments); !problem.empty()) {
    system.display.ShowError(problem + kHelpHint);
    return kExitTrouble;
  }
  const std::optional<BatchArguments> parts = SplitArgumentString(system, line.arguments);
  if (!parts) return kExitTrouble;
  return RunBatch(system, results, surroundings, line, *parts);
}

}  // namespace tester
