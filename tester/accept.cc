/*
 * Finds, for expectations whose check failed or that hold "?" values, the values each dump
 * actually holds and rewrites those files with them. AcceptanceCandidates notes, as each test
 * finishes, which expectation paths to revisit and which tests read each one. AcceptExpectations
 * then takes each file in turn: AcceptValues runs against every reader's dump, WithAcceptedValues
 * builds the new text, readers that disagree cause a refusal, and ReadBack checks the new text
 * before ResultFiles replaces the file. Any refusal leaves the file as it was and shows its
 * reason. AcceptedValue.old_value views point into the expectation's bytes, so those bytes must
 * outlive the values.
 */
#include "accept.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <new>

#include "check.h"
#include "expectation.h"
#include "fields.h"
#include "file_content.h"
#include "line_warning.h"
#include "text_escape.h"

namespace tester {

namespace {

// No line of an expectation can be longer than its positions reach.
constexpr size_t kLongestValue = kMaxFieldPosition;

// Recorded for every line whose field runs past the dump's end, passing or not, but reported only
// when some other line of the expectation would change.
constexpr char kCutOffDump[] =
    "the field runs past the end of the dump: nothing is taken from a cut-off dump";

// The value without the blanks around it: they are not the number's, and
// they stay where they are.
std::string_view WithoutBlanks(std::string_view value) {
  // Blanks are spaces and tabs only; " 5\t" yields "5", and the view still points into the line so
  // its position can be replaced.
  const size_t first = value.find_first_not_of(" \t");
  // An all-blank value gives an empty view at its own end rather than a default one, so data()
  // stays inside the expectation.
  if (first == value.npos) return value.substr(value.size());
  return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

// Whether a line waits for its value to be filled in: "?", blanks around
// it kept where they are for a number.
bool WaitsForValue(const ExpectedLine& line) {
  // Only a number's blanks are dropped: "INT8, ? " waits, while a text value of " ? " is taken as
  // written.
  return (line.field.is_number ? WithoutBlanks(line.value) : line.value) == "?";
}

// The bytes acceptance replaces: a text's whole value, a number's without
// its blanks.
std::string_view ValueBytes(const ExpectedLine& line) {
  return line.field.is_number ? WithoutBlanks(line.value) : line.value;
}

// A found number in the notation of the value it replaces: 0X (or 0x) stays
// hexadecimal, in capitals, with at least as many digits; else decimal.
std::string InNotationOf(Fixed found, std::string_view old_value) {
  // Any fraction of the found value is dropped by the division.
  const unsigned long long whole = static_cast<unsigned long long>(found / kFixedScale);
  if (!IsHexadecimalValue(old_value)) return std::to_string(whole);
  char digits[24];
  const int count = std::snprintf(digits, sizeof digits, "%llX", whole);
  // The digits the old value had, after its two-character prefix; the prefix keeps its own case of
  // X.
  const size_t wanted = old_value.size() - 2;
  std::string value(old_value.substr(0, 2));
  // Digits are padded, never cut: "0X00FF" wants 4, a found 100 hex gives "100", so one zero makes
  // "0X0100".
  if (wanted > static_cast<size_t>(count)) value.append(wanted - count, '0');
  return value.append(digits, count);
}

// Why the line's value cannot be replaced by what was found, or "".
std::string ProblemWith(const LineOutcome& outcome) {
  const ExpectedLine& line = *outcome.line;
  // A value whose view starts where the type's does shows that the line had no comma.
  if (line.value.data() == line.type.data()) return "the line has no value after a comma";
  if (line.text.find('\r') != line.text.npos) {
    return "the line holds a CR, so where its value ends is unclear "
           "(lines end at LF or CR LF; a file of CR line ends is one line)";
  }
  if (!line.field.is_number) {
    if (outcome.found_size > kLongestValue) {
      return "the text found is longer than a line of an expectation can be";
    }
    // A comma would start a further field and a CR or LF would end the line, so the written line
    // would not read back as this text.
    if (outcome.found_text.find_first_of("\r\n,") != std::string_view::npos) {
      return "the text found holds a CR, a LF or a comma, which cannot stand in a line";
    }
    return "";
  }
  // A number is replaceable when it waits for a value or reads as a plain number; "007x" or "abc"
  // gets NumberValueProblem's explanation.
  if (WaitsForValue(line) || outcome.form == ValueForm::kNumber) return "";
  return "its value has no clear extent (" + NumberValueProblem(outcome) + ")";
}

std::string NewValue(const LineOutcome& outcome, std::string_view old_value) {
  if (outcome.line->field.is_number) return InNotationOf(outcome.found_number, old_value);
  return std::string(outcome.found_text);
}

// Used with stable_sort, so refusals on one line keep the order they were added in.
bool ByLine(const Refusal& a, const Refusal& b) { return a.file_line < b.file_line; }

constexpr std::string_view kValuesStart = "VALOR:";

// Why the read-back of a new text raised, and where: the line that would
// end past the limit, the value that brings a VALOR:, else the first value.
Refusal ReadBackError(const Error& error, std::string_view new_text,
                      const std::vector<AcceptedValue>& values) {
  // Reasons are tried in order: a line pushed past the position limit, then a found text holding
  // VALOR:, then the error as the check gave it.
  const std::string kWouldNotPass = "with the values found the expectation would not pass: ";
  if (error.kind == ErrorKind::kOverflow) {
    // LineEndingPastTheLimit yields 0 when no line ends past the limit, which falls through to the
    // next reason.
    if (const int line = LineEndingPastTheLimit(new_text)) {
      return Refusal{line, kWouldNotPass + "this line would end past position " +
                               std::to_string(kMaxFieldPosition - 1) +
                               ", the furthest a line of an expectation reaches (Overflow)"};
    }
  }
  for (const AcceptedValue& value : values) {
    if (value.new_value.find(kValuesStart) != std::string::npos) {
      return Refusal{value.file_line, kWouldNotPass +
                                          "the text found holds VALOR:, where the "
                                          "values would start anew (" +
                                          error.description + ")"};
    }
  }
  // Callers read back only when there are values, so front() exists.
  return Refusal{values.front().file_line, kWouldNotPass + error.description};
}

}  // namespace

Acceptance AcceptValues(ByteSource& dump, PaddedView expectation) {
  Acceptance acceptance;
  std::vector<Refusal> cut_off;
  bool changes = false;
  // Each line's outcome arrives through this callback; acceptance state is gathered in the
  // captured variables.
  CheckEachLine(dump, expectation, kLongestValue + 1, [&](const LineOutcome& outcome) {
    const ExpectedLine& line = *outcome.line;
    // A passing line is still wanted when it waits, as a "?" that reads as the 0 found does.
    const bool wanted = !outcome.passed || WaitsForValue(line);
    // Set before the cut-off test, so a failing line past the dump's end also counts as a change.
    changes = changes || wanted;
    if (outcome.PastTheEnd()) {
      cut_off.push_back(Refusal{line.file_line, kCutOffDump});
      return;
    }
    if (!wanted) return;
    if (std::string problem = ProblemWith(outcome); !problem.empty()) {
      acceptance.refusals.push_back(Refusal{line.file_line, std::move(problem)});
      return;
    }
    const std::string_view old_value = ValueBytes(line);
    std::string new_value = NewValue(outcome, old_value);
    // A new value equal to the bytes already there is not recorded, so it produces no change line
    // and no count.
    if (new_value == old_value) return;
    acceptance.values.push_back(
        AcceptedValue{line.file_line, line.type, old_value, std::move(new_value)});
  });
  // With nothing to change, cut-off fields are no reason to refuse, and the file is left alone.
  if (!changes) return acceptance;
  acceptance.refusals.insert(acceptance.refusals.end(), cut_off.begin(), cut_off.end());
  // Refusals are ordered by line, so the first one is the earliest in the file.
  std::stable_sort(acceptance.refusals.begin(), acceptance.refusals.end(), ByLine);
  return acceptance;
}

// Copies the bytes between old values and puts each new value in place; values must point into
// expectation, in ascending order, without overlap.
std::string WithAcceptedValues(std::string_view expectation,
                               const std::vector<AcceptedValue>& values) {
  std::string text;
  text.reserve(expectation.size());
  const char* copied_up_to = expectation.data();
  for (const AcceptedValue& value : values) {
    text.append(copied_up_to, value.old_value.data());
    text += value.new_value;
    copied_up_to = value.old_value.data() + value.old_value.size();
  }
  text.append(copied_up_to, expectation.data() + expectation.size());
  return text;
}

std::optional<Refusal> ReadBack(ByteSource& dump, std::string_view new_text,
                                const std::vector<AcceptedValue>& values) {
  std::optional<Refusal> refusal;
  try {
    // The limit passed here is 0, unlike acceptance's, and only the first failing line becomes the
    // refusal.
    CheckEachLine(dump, new_text, 0, [&](const LineOutcome& outcome) {
      if (outcome.passed || refusal) return;
      refusal =
          Refusal{outcome.line->file_line, "with the values found this line would still not pass"};
    });
  } catch (const Error& error) {
    // An error raised while reading the new text is turned into a refusal that names the most
    // likely line.
    return ReadBackError(error, new_text, values);
  }
  return refusal;
}

void AcceptanceCandidates::TestDone(const TestResult& result) {
  // Only the first verdict's outcome decides whether the test is a candidate.
  const Outcome outcome = result.verdicts.front().outcome;
  if (outcome != Outcome::kDifferences && outcome != Outcome::kPassed) {
    ++unchecked_;
    return;
  }
  if (outcome == Outcome::kDifferences) failed_.insert(result.name);
  // The first test to name a path fixes its index; read_ and wanted_ grow together, so the index
  // is valid in both.
  const auto [at, added] = index_.emplace(result.expectation_path, read_.size());
  if (added) {
    read_.push_back(ReadExpectation{result.expectation_path, {}});
    wanted_.push_back(false);
  }
  read_[at->second].readers.push_back({result.name, result.dump_path});
  // Once wanted, a file stays wanted; a passing test with warnings also marks it.
  if (outcome == Outcome::kDifferences || !result.warnings.empty()) wanted_[at->second] = true;
}

// The pointers point into read_, so they are valid only while these candidates are not changed.
std::vector<const ReadExpectation*> AcceptanceCandidates::to_look_at() const {
  std::vector<const ReadExpectation*> wanted;
  for (size_t i = 0; i < read_.size(); ++i) {
    if (wanted_[i]) wanted.push_back(&read_[i]);
  }
  return wanted;
}

// A count of exactly 1 takes the singular: 1 value and 2 files give "accepted: 1 value in 2
// expectation files".
std::string AcceptanceRun::Closing(bool dry_run) const {
  return std::string(dry_run ? "would accept: " : "accepted: ") + std::to_string(values) +
         (values == 1 ? " value" : " values") + " in " + std::to_string(files) +
         (files == 1 ? " expectation file\n" : " expectation files\n");
}

namespace {

std::string RefusalLines(const std::string& path, const std::vector<Refusal>& refusals) {
  std::string lines;
  for (const Refusal& refusal : refusals) {
    const std::string place =
        refusal.file_line > 0 ? path + ":" + std::to_string(refusal.file_line) : path;
    lines += TerminalText(place + ": not accepted: " + refusal.reason) + "\n";
  }
  return lines;
}

std::string ChangeLines(const std::string& path, const std::vector<AcceptedValue>& values) {
  std::string lines;
  for (const AcceptedValue& value : values) {
    lines +=
        TerminalText(LinePlace(path, value.file_line) + " " + std::string(TrimSpaces(value.type)) +
                     " " + std::string(value.old_value) + " -> " + value.new_value) +
        "\n";
  }
  return lines;
}

using Reader = ReadExpectation::Reader;

// What one test that reads the expectation would make of it.
struct ReaderAcceptance {
  const Reader* reader;
  std::unique_ptr<InputFile> dump;
  Acceptance acceptance;
  std::string text;  // the expectation with its values in place
};

std::unique_ptr<InputFile> OpenExisting(FileSystem& files, const std::string& path) {
  // A file that has vanished since the check is raised as a RefusedFileError, which
  // AcceptExpectations turns into a refusal of that file.
  auto file = files.Open(path, IfAbsent::kReturnNull);
  if (!file) throw RefusedFileError("'" + path + "' is gone since it was checked");
  return file;
}

// The value a line would hold for one reader: the one it accepts, else
// the old one.
std::string_view ValueAt(const ReaderAcceptance& one, int file_line, std::string_view old_value) {
  for (const AcceptedValue& value : one.acceptance.values) {
    if (value.file_line == file_line) return value.new_value;
  }
  return old_value;
}

// Why tests that share an expectation cannot all have it filled: at the
// first line where they would write different values, what each found.
std::optional<Refusal> Disagreement(const std::vector<ReaderAcceptance>& readers) {
  // The map orders lines ascending, so the refusal names the lowest line where readers differ.
  std::map<int, std::string_view> old_values;  // of every line any reader changes
  for (const ReaderAcceptance& one : readers) {
    for (const AcceptedValue& value : one.acceptance.values) {
      old_values.emplace(value.file_line, value.old_value);
    }
  }
  for (const auto& line : old_values) {
    // Plain names: clang 14 lets no lambda take a structured binding.
    const int file_line = line.first;
    const std::string_view old_value = line.second;
    // A reader that does not change a line counts as keeping its old value, so one test passing as
    // it stands and another finding a new value disagree.
    const std::string_view first = ValueAt(readers.front(), file_line, old_value);
    const bool same = std::all_of(readers.begin(), readers.end(), [&](const ReaderAcceptance& one) {
      return ValueAt(one, file_line, old_value) == first;
    });
    if (same) continue;
    std::string found;
    for (const ReaderAcceptance& one : readers) {
      found += (found.empty() ? "" : ", ") + one.reader->name + " " +
               std::string(ValueAt(one, file_line, old_value));
    }
    return Refusal{file_line,
                   "the tests that share this expectation found different values (" + found + ")"};
  }
  return std::nullopt;
}

// The values for one expectation, agreed by every test that reads it, read
// back against each dump and written; the refusals otherwise.
std::vector<Refusal> AcceptOne(const System& system, ResultFiles& results,
                               const ReadExpectation& file, bool dry_run, int32_t& values) {
  const FileContent expectation = ReadAll(*OpenExisting(system.files, file.path));
  // UTF-16 text is refused before any dump is opened.
  if (Utf16OrderOf(expectation.view()) != Utf16Order::kNone) {
    return {Refusal{0,
                    "the file is UTF-16 (Notepad's \"Unicode\"), which acceptance does not "
                    "write; saved as UTF-8 it can be accepted"}};
  }
  std::vector<ReaderAcceptance> readers;
  for (const Reader& reader : file.readers) {
    ReaderAcceptance one{&reader, OpenExisting(system.files, reader.dump_path), {}, {}};
    one.acceptance = AcceptValues(*one.dump, expectation.padded());
    // The first reader whose acceptance refuses anything ends the file with that reader's
    // refusals.
    if (!one.acceptance.refusals.empty()) return one.acceptance.refusals;
    one.text = WithAcceptedValues(expectation.view(), one.acceptance.values);
    readers.push_back(std::move(one));
  }
  if (auto refusal = Disagreement(readers)) return {*refusal};
  const ReaderAcceptance& first = readers.front();
  // When the readers agree on changing nothing, there is nothing to write or read back.
  if (first.acceptance.values.empty()) return {};
  for (ReaderAcceptance& one : readers) {
    // All readers agreed, so the first reader's text is checked against every reader's own dump.
    if (auto refusal = ReadBack(*one.dump, first.text, first.acceptance.values)) {
      return {*refusal};
    }
  }
  // The change lines are shown from the callback that ResultFiles runs, so they appear only when
  // the file is replaced, or would be in a dry run.
  results.ReplaceRegularFile(file.path, first.text, dry_run, [&] {
    system.display.ShowSummary(ChangeLines(file.path, first.acceptance.values));
  });
  // Set only after a successful replace, so a refused file adds nothing to the count.
  values = static_cast<int32_t>(first.acceptance.values.size());
  return {};
}

}  // namespace

AcceptanceRun AcceptExpectations(const System& system, ResultFiles& results,
                                 const AcceptanceCandidates& candidates, bool dry_run) {
  AcceptanceRun run;
  for (const ReadExpectation* file : candidates.to_look_at()) {
    std::vector<Refusal> refusals;
    int32_t values = 0;
    try {
      // Errors raised here, such as a file that cannot be replaced, become a refusal of the whole
      // file, and the loop moves on to the next one.
      refusals = AcceptOne(system, results, *file, dry_run, values);
    } catch (const Error& error) {
      refusals = {Refusal{0, error.description}};
    } catch (const std::bad_alloc&) {
      refusals = {Refusal{0, std::string(system.words(Phrase::kNotEnoughMemory))}};
    }
    if (!refusals.empty()) {
      system.display.ShowSummary(RefusalLines(file->path, refusals));
      ++run.refused_files;
    } else if (values > 0) {
      run.values += values;
      ++run.files;
      for (const Reader& reader : file->readers) run.accepted.insert(reader.name);
    }
  }
  return run;
}

}  // namespace tester
