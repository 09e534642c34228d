#include "accept.h"

#include <cstdio>
#include <new>

#include "check.h"
#include "expectation.h"
#include "fields.h"
#include "file_content.h"
#include "text_escape.h"

namespace tester {

namespace {

// A found number in the notation of the value it replaces: 0X stays
// hexadecimal, in capitals, with at least as many digits; else decimal.
std::string InNotationOf(Fixed found, std::string_view old_value) {
  const unsigned long long whole = static_cast<unsigned long long>(found / kFixedScale);
  if (!IsHexadecimalValue(old_value)) return std::to_string(whole);
  char digits[32];
  std::snprintf(digits, sizeof digits, "%0*llX", static_cast<int>(old_value.size() - 2), whole);
  return std::string(old_value.substr(0, 2)) + digits;
}

// No line of an expectation can be longer than its positions reach.
constexpr size_t kLongestValue = kMaxFieldPosition;

// Why the found value cannot replace the line's, or "".
std::string ProblemWith(const ExpectedLine& line, const DumpField& found) {
  if (found.size < static_cast<size_t>(line.field.width)) {
    return "the field runs past the end of the dump, which must not become the expectation";
  }
  if (found.size > kLongestValue) {
    return "the text found is longer than a line of an expectation can be";
  }
  if (!line.field.is_number && found.bytes.find_first_of("\r\n,") != found.bytes.npos) {
    return "the text found holds a CR, a LF or a comma, which cannot stand in a line";
  }
  if (line.value.data() == line.type.data()) return "the line has no value after a comma";
  return "";
}

}  // namespace

Acceptance AcceptValues(ByteSource& dump, std::string_view expectation) {
  Acceptance acceptance;
  ExpectationReader lines(expectation);
  DumpStream fields(dump);
  ExpectedLine line;
  while (lines.Next(line)) {
    const DumpField found = fields.Take(line.field.width, kLongestValue + 1);
    const bool placeholder = line.value == "?";
    std::string new_value(found.bytes);
    bool passed = found.size == line.value.size() && found.bytes == line.value;
    if (line.field.is_number) {
      const Fixed actual = BinaryValue(found.bytes);
      passed = ExpectedNumber(line, nullptr) == actual || line.value == "NOCHECK";
      new_value = InNotationOf(actual, line.value);
    }
    if ((passed && !placeholder) || new_value == line.value) continue;
    if (std::string problem = ProblemWith(line, found); !problem.empty()) {
      acceptance.refusals.push_back(Refusal{line.file_line, std::move(problem)});
      continue;
    }
    acceptance.values.push_back(
        AcceptedValue{line.file_line, line.type, line.value, std::move(new_value)});
  }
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

void AcceptanceCandidates::TestDone(const TestResult& result) {
  const Outcome outcome = result.verdicts.front().outcome;
  if (outcome == Outcome::kDifferences) {
    failed_.insert(result.base);
    to_look_at_.push_back(result.base);
  } else if (outcome == Outcome::kPassed) {
    if (!result.warnings.empty()) to_look_at_.push_back(result.base);
  } else {
    ++unchecked_;
  }
}

std::string AcceptanceRun::Text() const {
  return lines + "accepted: " + std::to_string(values) + (values == 1 ? " value" : " values") +
         " in " + std::to_string(files) +
         (files == 1 ? " expectation file\n" : " expectation files\n");
}

namespace {

void Refuse(AcceptanceRun& run, const std::string& path, const Refusal& refusal) {
  const std::string place =
      refusal.file_line > 0 ? path + ":" + std::to_string(refusal.file_line) : path;
  run.lines += TerminalText(place + ": not accepted: " + refusal.reason) + "\n";
}

void AcceptOne(Platform& platform, const std::string& base, const std::string& stem,
               bool dry_run, AcceptanceRun& run) {
  const std::string path = stem + ".tst";
  Acceptance acceptance;
  try {
    const auto dump = platform.OpenOrCreate(stem + ".s.map");
    const FileContent expectation = ReadAll(*platform.OpenOrCreate(path));
    acceptance = AcceptValues(*dump, expectation.view());
    if (acceptance.values.empty() && acceptance.refusals.empty()) return;
    if (acceptance.refusals.empty()) {
      platform.ReplaceRegularFile(
          path, WithAcceptedValues(expectation.view(), acceptance.values), dry_run);
    }
    for (const AcceptedValue& value : acceptance.values) {
      run.lines += TerminalText(path + ":" + std::to_string(value.file_line) + ": " +
                                std::string(TrimSpaces(value.type)) + " " + std::string(value.old_value) +
                                " -> " + value.new_value) + "\n";
    }
  } catch (const Error& error) {
    acceptance.refusals.push_back(Refusal{0, error.description});
  } catch (const std::bad_alloc&) {
    acceptance.refusals.push_back(Refusal{0, std::string(platform.Say(Phrase::kNotEnoughMemory))});
  }
  if (!acceptance.refusals.empty()) {
    for (const Refusal& refusal : acceptance.refusals) Refuse(run, path, refusal);
    ++run.refused_files;
    return;
  }
  run.values += static_cast<int32_t>(acceptance.values.size());
  ++run.files;
  run.accepted.insert(base);
}

}  // namespace

AcceptanceRun AcceptExpectations(Platform& platform, const std::string& directory,
                                 const AcceptanceCandidates& candidates, bool dry_run) {
  AcceptanceRun run;
  for (const std::string& base : candidates.to_look_at()) {
    const std::string stem = directory + std::string(platform.Separator()) + base;
    AcceptOne(platform, base, stem, dry_run, run);
  }
  return run;
}

}  // namespace tester
