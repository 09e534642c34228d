#include "accept.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "check.h"
#include "expectation.h"
#include "fields.h"
#include "file_content.h"
#include "text_escape.h"

namespace tester {

namespace {

// No line of an expectation can be longer than its positions reach.
constexpr size_t kLongestValue = kMaxFieldPosition;

constexpr char kCutOffDump[] =
    "the field runs past the end of the dump: nothing is taken from a cut-off dump";

// The value without the blanks around it: they are not the number's, and
// they stay where they are.
std::string_view WithoutBlanks(std::string_view value) {
  const size_t first = value.find_first_not_of(" \t");
  if (first == value.npos) return value.substr(value.size());
  return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

// The bytes acceptance replaces: a text's whole value, a number's without
// its blanks.
std::string_view ValueBytes(const ExpectedLine& line) {
  return line.field.is_number ? WithoutBlanks(line.value) : line.value;
}

// A found number in the notation of the value it replaces: 0X (or 0x) stays
// hexadecimal, in capitals, with at least as many digits; else decimal.
std::string InNotationOf(Fixed found, std::string_view old_value) {
  const unsigned long long whole = static_cast<unsigned long long>(found / kFixedScale);
  if (!IsHexadecimalValue(old_value)) return std::to_string(whole);
  char digits[24];
  const int count = std::snprintf(digits, sizeof digits, "%llX", whole);
  const size_t wanted = old_value.size() - 2;
  std::string value(old_value.substr(0, 2));
  if (wanted > static_cast<size_t>(count)) value.append(wanted - count, '0');
  return value.append(digits, count);
}

// Why the line's value cannot be replaced by what was found, or "".
std::string ProblemWith(const LineOutcome& outcome) {
  const ExpectedLine& line = *outcome.line;
  if (line.value.data() == line.type.data()) return "the line has no value after a comma";
  if (line.text.find('\r') != line.text.npos) {
    return "the line holds a CR, so where its value ends is unclear "
           "(lines end at LF or CR LF; a file of CR line ends is one line)";
  }
  if (!line.field.is_number) {
    if (outcome.found_size > kLongestValue) {
      return "the text found is longer than a line of an expectation can be";
    }
    if (outcome.found_text.find_first_of("\r\n,") != std::string_view::npos) {
      return "the text found holds a CR, a LF or a comma, which cannot stand in a line";
    }
    return "";
  }
  if (line.value == "?" || outcome.form == ValueForm::kNumber) return "";
  return NumberValueProblem(outcome);
}

std::string NewValue(const LineOutcome& outcome, std::string_view old_value) {
  if (outcome.line->field.is_number) return InNotationOf(outcome.found_number, old_value);
  return std::string(outcome.found_text);
}

bool ByLine(const Refusal& a, const Refusal& b) { return a.file_line < b.file_line; }

constexpr std::string_view kValuesStart = "VALOR:";

// Why the read-back of a new text raised, and where: the line that would
// end past the limit, the value that brings a VALOR:, else the first value.
Refusal ReadBackError(const Error& error, std::string_view new_text,
                      const std::vector<AcceptedValue>& values) {
  const std::string kWouldNotPass = "with the values found the expectation would not pass: ";
  if (error.kind == ErrorKind::kOverflow) {
    if (const int line = LineEndingPastTheLimit(new_text)) {
      return Refusal{line, kWouldNotPass + "this line would end past position " +
                               std::to_string(kMaxFieldPosition - 1) +
                               ", the furthest a line of an expectation reaches (Overflow)"};
    }
  }
  for (const AcceptedValue& value : values) {
    if (value.new_value.find(kValuesStart) != std::string::npos) {
      return Refusal{value.file_line, kWouldNotPass + "the text found holds VALOR:, where the "
                                                      "values would start anew (" +
                                          error.description + ")"};
    }
  }
  return Refusal{values.front().file_line, kWouldNotPass + error.description};
}

}  // namespace

Acceptance AcceptValues(ByteSource& dump, PaddedView expectation) {
  Acceptance acceptance;
  std::vector<Refusal> cut_off;
  bool changes = false;
  CheckEachLine(dump, expectation, kLongestValue + 1, [&](const LineOutcome& outcome) {
    const ExpectedLine& line = *outcome.line;
    const bool wanted = !outcome.passed || line.value == "?";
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
    if (new_value == old_value) return;
    acceptance.values.push_back(
        AcceptedValue{line.file_line, line.type, old_value, std::move(new_value)});
  });
  if (!changes) return acceptance;
  acceptance.refusals.insert(acceptance.refusals.end(), cut_off.begin(), cut_off.end());
  std::stable_sort(acceptance.refusals.begin(), acceptance.refusals.end(), ByLine);
  return acceptance;
}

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
    CheckEachLine(dump, new_text, 0, [&](const LineOutcome& outcome) {
      if (outcome.passed || refusal) return;
      refusal = Refusal{outcome.line->file_line,
                        "with the values found this line would still not pass"};
    });
  } catch (const Error& error) {
    return ReadBackError(error, new_text, values);
  }
  return refusal;
}

void AcceptanceCandidates::TestDone(const TestResult& result) {
  const Outcome outcome = result.verdicts.front().outcome;
  if (outcome == Outcome::kDifferences) {
    failed_.insert(result.base);
    LookAt(result.base);
  } else if (outcome == Outcome::kPassed) {
    if (!result.warnings.empty()) LookAt(result.base);
  } else {
    ++unchecked_;
  }
}

// Sources a.s and a.v2.s share a.tst: it is looked at once.
void AcceptanceCandidates::LookAt(const std::string& base) {
  if (seen_.insert(base).second) to_look_at_.push_back(base);
}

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
    lines += TerminalText(path + ":" + std::to_string(value.file_line) + ": " +
                          std::string(TrimSpaces(value.type)) + " " +
                          std::string(value.old_value) + " -> " + value.new_value) +
             "\n";
  }
  return lines;
}

// The values for one test, read back and written; the refusals otherwise.
std::vector<Refusal> AcceptOne(const System& system, const std::string& path,
                               const std::string& dump_path, bool dry_run,
                               int32_t& values) {
  const auto dump = system.files.OpenOrCreate(dump_path);
  const FileContent expectation = ReadAll(*system.files.OpenOrCreate(path));
  const Acceptance acceptance = AcceptValues(*dump, expectation.padded());
  if (!acceptance.refusals.empty() || acceptance.values.empty()) return acceptance.refusals;
  const std::string text = WithAcceptedValues(expectation.view(), acceptance.values);
  if (auto refusal = ReadBack(*dump, text, acceptance.values)) {
    return {*refusal};
  }
  system.files.ReplaceRegularFile(path, text, dry_run, [&] {
    system.display.ShowSummary(ChangeLines(path, acceptance.values));
  });
  values = static_cast<int32_t>(acceptance.values.size());
  return {};
}

}  // namespace

AcceptanceRun AcceptExpectations(const System& system, const std::string& directory,
                                 const AcceptanceCandidates& candidates, bool dry_run) {
  AcceptanceRun run;
  for (const std::string& base : candidates.to_look_at()) {
    const std::string stem = JoinPath(system.files, directory, base);
    const std::string path = stem + ".tst";
    std::vector<Refusal> refusals;
    int32_t values = 0;
    try {
      refusals = AcceptOne(system, path, stem + ".s.map", dry_run, values);
    } catch (const Error& error) {
      refusals = {Refusal{0, error.description}};
    } catch (const std::bad_alloc&) {
      refusals = {Refusal{0, std::string(system.words(Phrase::kNotEnoughMemory))}};
    }
    if (!refusals.empty()) {
      system.display.ShowSummary(RefusalLines(path, refusals));
      ++run.refused_files;
    } else if (values > 0) {
      run.values += values;
      ++run.files;
      run.accepted.insert(base);
    }
  }
  return run;
}

}  // namespace tester
