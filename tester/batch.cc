#include "batch.h"

#include <algorithm>
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "check.h"
#include "log_line.h"
#include "log_rescue.h"
#include "paths.h"
#include "test_files.h"

namespace tester {

namespace {

class Batch {
 public:
  Batch(const System& system, const std::string& directory, const BatchSettings& settings)
      : system_(system), files_(system.files), directory_(directory), settings_(settings) {}

  void Run(const std::string& name) {
    ++counts_.total;
    const double start = Now();
    // Both are kept from test to test, so that their texts need no new room.
    TestResult& result = result_;
    result.Clear();
    result.name = name;
    try {
      FillFilesOfTest(files_, directory_, name, test_);
      result.name = test_.name;
      Check(test_, result);
    } catch (const Error& error) {
      result.error_line = NewErrorLine(result.expectation_path, error);
      Record(result, Outcome::kError, error.description);
    } catch (const std::bad_alloc&) {
      // One test too big for the memory there is must not cost the others.
      Record(result, Outcome::kError, std::string(system_.words(Phrase::kNotEnoughMemory)));
    }
    KeepNewWarnings(result);
    if (settings_.observers.empty()) return;
    result.seconds = Now() - start;
    for (BatchObserver* observer : settings_.observers) observer->TestDone(result);
  }

  const BatchCounts& counts() const { return counts_; }
  int32_t warnings() const { return warnings_; }
  const std::string& log_text() const { return log_text_; }
  void AddSummary() { log_text_ += LogTotals(counts_); }

 private:
  double Now() const { return settings_.clock ? settings_.clock() : 0; }

  // Files close in reverse order of opening: expectation, then dump.
  void Check(const TestFiles& test, TestResult& result) {
    result.dump_path = test.dump;
    const auto dump_file = OpenTestFile(test.dump);
    if (!dump_file || dump_file->Size() == 0) {
      Record(result, Outcome::kNoDump, kNoDumpDetail);
      return;
    }
    const auto expectation_file = OpenExpectation(test, result.expectation_path);
    if (!expectation_file || expectation_file->Size() == 0) {
      Record(result, Outcome::kNoExpectation, kNoExpectationDetail);
      return;
    }
    result.permissions = dump_file->Permissions() & expectation_file->Permissions();
    // The dump is read as the check goes, so it may be of any size.
    const FileContent expectation_content =
        ReadExpectation(*expectation_file, result.expectation_path);
    const PaddedView expectation = expectation_content.padded();
    // A passing test's report is never used: build one only for a failure.
    if (CheckPasses(*dump_file, expectation, &result.warnings) ||
        CompareFile(*dump_file, expectation, result.report)) {
      Record(result, Outcome::kPassed, kPassedDetail);
      return;
    }
    Record(result, Outcome::kDifferences, DifferencesDetail(test.name));
    result.report_path = test.report;
    if (settings_.dry_run) return;
    // The old report is replaced, not deleted first: should the new one
    // fail to be written, the old one is not lost as well.
    files_.WriteWhole(test.report, result.report, result.permissions, WriteFallback::kInPlace);
  }

  // The expectation as the build's own text: one Notepad saved as UTF-16
  // ("Unicode") is converted, so its bytes never reach the log or a report.
  FileContent ReadExpectation(InputFile& file, const std::string& path) {
    FileContent content = ReadAll(file);
    const Utf16Order order = Utf16OrderOf(content.view());
    if (order == Utf16Order::kNone) return content;
    const std::optional<std::u16string> units = Utf16Units(content.view(), order);
    const std::optional<std::string> text = units ? system_.decode_utf16(*units) : std::nullopt;
    if (!text) {
      throw EncodingError(FileProblem(system_.words(Phrase::kCannotRead), path,
                                      system_.words(Phrase::kUtf16NotReadable)));
    }
    return FileContent::Of(*text);
  }

  // A test's own expectation, else the one its variants share.
  std::unique_ptr<InputFile> OpenExpectation(const TestFiles& test, std::string& path) {
    if (test.MayShareExpectation()) {
      path = test.own_expectation;
      if (auto file = files_.Open(path, IfAbsent::kReturnNull)) return file;
    }
    path = test.shared_expectation;
    return OpenTestFile(path);
  }

  // The file, or nullptr when there is none: then an empty one is left in
  // its place, so that a later run finds the test the same way, except in
  // a dry run or where no file can be made (a read-only share). Either
  // way the file is missing, not a failure of the test.
  std::unique_ptr<InputFile> OpenTestFile(const std::string& path) {
    if (auto file = files_.Open(path, IfAbsent::kReturnNull)) return file;
    if (settings_.dry_run) return nullptr;
    try {
      return files_.Open(path, IfAbsent::kCreateEmpty);
    } catch (const Error&) {
      return nullptr;
    }
  }

  // The line an error of an expectation is about, unless told for an
  // earlier test that reads the same expectation: 0 then, as for none.
  int NewErrorLine(const std::string& expectation_path, const Error& error) {
    if (error.file_line == 0) return 0;
    return FirstTold(expectation_path, error.file_line, "error: " + error.description)
               ? error.file_line
               : 0;
  }

  // Variants that share an expectation draw its warnings once.
  void KeepNewWarnings(TestResult& result) {
    for (const LineWarning& warning : result.warnings) {
      if (FirstTold(result.expectation_path, warning.file_line, "warning: " + warning.text)) {
        result.new_warnings.push_back(warning);
      }
    }
    warnings_ += static_cast<int32_t>(result.new_warnings.size());
  }

  // Whether this is the first time a text is told of a line of a file.
  bool FirstTold(const std::string& path, int file_line, const std::string& text) {
    return told_.insert(LinePlace(path, file_line) + " " + text).second;
  }

  // One log line and one count for the test.
  void Record(TestResult& result, Outcome outcome, std::string detail) {
    ++CounterOf(outcome);
    result.verdicts.push_back(Verdict{outcome, std::move(detail)});
    AppendLogLine(log_text_, result.name, result.verdicts.back());
  }

  int32_t& CounterOf(Outcome outcome) {
    switch (outcome) {
      case Outcome::kPassed:
        return counts_.passed;
      case Outcome::kDifferences:
        return counts_.differences;
      case Outcome::kNoDump:
        return counts_.no_map;
      case Outcome::kNoExpectation:
        return counts_.no_expectation;
      case Outcome::kError:
        break;
    }
    return counts_.errors;
  }

  const System& system_;
  FileSystem& files_;
  const std::string& directory_;
  const BatchSettings& settings_;
  BatchCounts counts_;
  int32_t warnings_ = 0;
  std::set<std::string> told_;
  std::string log_text_;
  TestFiles test_;
  TestResult result_;
};

// The part of a path after its last separator ("/" too on the desktop).
std::string_view LastComponent(const FileSystem& files, std::string_view path) {
  const size_t slash = path.find_last_of(files.Separator() == "/" ? "/" : "\\/");
  return slash == path.npos ? path : path.substr(slash + 1);
}

// Why the log must not take the block: it is a file of a listed test, which
// the block would be appended to (or a report replace). "" when it may.
// Only names are compared until one matches, so a big batch pays nothing.
std::string LogClash(const System& system, const std::string& directory,
                     const std::vector<std::string>& names, const std::string& log_path) {
  FileSystem& files = system.files;
  FileIdentity& identity = system.identity;
  const std::string clash =
      Filled(system.words(Phrase::kLogIsAFileOfTheTests), files.PathToShow(log_path));
  // A link or a second hard link may lead to any file: each is compared.
  if (identity.MayHaveOtherNames(log_path)) {
    for (const std::string& path : FilesOfTheTests(files, directory, names)) {
      if (identity.SameFile(log_path, path)) return clash;
    }
    return "";
  }
  const std::string_view log_name = LastComponent(files, log_path);
  const std::string log_key = identity.NameKey(log_name);
  for (const std::string& name : names) {
    if (!IsFileOfTest(log_key, identity.NameKey(name))) continue;
    if (identity.SameFile(log_path, JoinPath(files, directory, log_name))) return clash;
  }
  return "";
}

void KeepSelected(std::vector<std::string>& names,
                  const std::function<bool(const std::string&)>& selects) {
  if (!selects) return;
  names.erase(std::remove_if(names.begin(), names.end(),
                             [&](const std::string& name) { return !selects(name); }),
              names.end());
}

// The names to check, or nothing (the user told why) when the batch cannot
// run: its log block would only record a mistake, in whatever file the
// mistaken log part names.
std::optional<std::vector<std::string>> ListOrWarn(const System& system,
                                                   const std::string& directory,
                                                   const std::string& pattern,
                                                   const std::string& log_path,
                                                   const BatchSettings& settings) {
  if (directory.empty()) {
    system.display.ShowError(system.words(Phrase::kEmptyDirectoryPart));
    return std::nullopt;
  }
  std::vector<std::string> names;
  try {
    names = system.files.ListSources(directory, pattern);
  } catch (const Error& error) {
    system.display.ShowError(error.description);
    return std::nullopt;
  }
  KeepSelected(names, settings.selects);
  std::string refusal = LogClash(system, directory, names, log_path);
  if (refusal.empty() && settings.listing_check) refusal = settings.listing_check(names);
  if (!refusal.empty()) {
    system.display.ShowError(refusal);
    return std::nullopt;
  }
  return names;
}

}  // namespace

std::string WarningLine(const std::string& path, const LineWarning& warning) {
  return LinePlace(path, warning.file_line) + " warning: " + warning.text;
}

// A template, not a std::function: a test's call would allocate otherwise.
template <typename Tell>
void TellEach(const std::vector<BatchObserver*>& observers, const Tell& tell) {
  for (BatchObserver* observer : observers) tell(*observer);
}

BatchOutcome RunTests(const System& system, const std::string& directory,
                      const std::string& pattern, const std::string& log_path,
                      const BatchSettings& settings) {
  const std::vector<BatchObserver*>& observers = settings.observers;
  BatchOutcome outcome;
  TellEach(observers, [](BatchObserver& observer) { observer.BatchStarting(); });
  const std::optional<std::vector<std::string>> names =
      ListOrWarn(system, directory, pattern, log_path, settings);
  if (!names) {
    outcome.listing_failed = true;
    TellEach(observers, [](BatchObserver& observer) { observer.BatchEnded(); });
    return outcome;
  }
  Batch batch(system, directory, settings);
  const int total = static_cast<int>(names->size());
  for (const std::string& name : *names) {
    const int done = batch.counts().total;
    TellEach(observers, [&](BatchObserver& observer) { observer.TestStarting(done, total, name); });
    batch.Run(name);
  }
  batch.AddSummary();
  outcome.counts = batch.counts();
  outcome.warnings = batch.warnings();
  try {
    if (settings.dry_run) {
      if (settings.check_log) settings.check_log(log_path);
    } else {
      system.files.Append(log_path, batch.log_text());
    }
  } catch (const Error& error) {
    if (settings.dry_run) {
      system.display.ShowError(std::string(system.words(Phrase::kLogNotWritten)) +
                               error.description);
      outcome.log_failed = true;
      TellEach(observers, [](BatchObserver& observer) { observer.BatchEnded(); });
      return outcome;
    }
    const LogRescue rescue =
        RescueLogBlock(system.files, log_path, batch.log_text(), settings.standard_output_free);
    system.display.ShowErrors(LogFailureMessages(system, error, rescue));
    outcome.log_failed = true;
  }
  TellEach(observers, [](BatchObserver& observer) { observer.BatchEnded(); });
  return outcome;
}

std::vector<std::string> FilesOfTheBatch(FileSystem& files, const std::string& directory,
                                         const std::vector<std::string>& names,
                                         const std::string& log_path) {
  std::vector<std::string> paths = LogPlaces(files, log_path);
  const std::vector<std::string> of_the_tests = FilesOfTheTests(files, directory, names);
  paths.insert(paths.end(), of_the_tests.begin(), of_the_tests.end());
  return paths;
}

std::vector<std::string> FilesOfTheTests(const FileSystem& files, const std::string& directory,
                                         const std::vector<std::string>& names) {
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    paths.push_back(JoinPath(files, directory, name));
    try {
      const TestFiles test = FilesOfTest(files, directory, name);
      paths.insert(paths.end(), {test.dump, test.own_expectation, test.report});
      if (test.MayShareExpectation()) paths.push_back(test.shared_expectation);
    } catch (const Error&) {
      // A name too long to split names no other file: its test ends in error.
    }
  }
  return paths;
}

}  // namespace tester
