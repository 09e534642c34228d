#ifndef TESTER_CHECK_H_
#define TESTER_CHECK_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dump_stream.h"
#include "expectation.h"
#include "line_outcome.h"
#include "line_warnings.h"
#include "padded_text.h"

namespace tester {

// Checks one memory dump against one expectation text, line by line, and sets
// report to the difference report (header plus a line per expectation line).
// Returns true when every line passes. Raises Error for a malformed line, an
// overflowing value or a dump that cannot be read; the report is then
// incomplete and must not be used. The dump is read from its first byte,
// block_size bytes at a time.
// An expectation given as a plain text is copied into a padded one first.
bool CompareFile(ByteSource& dump, PaddedView expectation, std::string& report,
                 size_t block_size = kDumpBlockSize);
bool CompareFile(ByteSource& dump, std::string_view expectation, std::string& report,
                 size_t block_size = kDumpBlockSize);

// CompareFile's result and errors without building the report, for callers
// that need the report only when the check fails. warnings, when given, gets
// the doubts about the lines checked.
bool CheckPasses(ByteSource& dump, PaddedView expectation,
                 std::vector<LineWarning>* warnings = nullptr,
                 size_t block_size = kDumpBlockSize);
bool CheckPasses(ByteSource& dump, std::string_view expectation,
                 std::vector<LineWarning>* warnings = nullptr,
                 size_t block_size = kDumpBlockSize);

// The same for a dump already in memory.
bool CompareFile(std::string_view dump, std::string_view expectation,
                 std::string& report);
bool CheckPasses(std::string_view dump, std::string_view expectation,
                 std::vector<LineWarning>* warnings = nullptr);

// Checks as CompareFile does and hands every line's outcome to consume, in
// order; returns whether every line passes. A text field's bytes are kept
// whole up to max(keep_text, the value's length), and are valid only during
// the call; so are the line's views of a plain text, which is read from a
// padded copy. Raises as CompareFile does.
bool CheckEachLine(ByteSource& dump, PaddedView expectation, size_t keep_text,
                   const std::function<void(const LineOutcome&)>& consume);
bool CheckEachLine(ByteSource& dump, std::string_view expectation, size_t keep_text,
                   const std::function<void(const LineOutcome&)>& consume);

}  // namespace tester

#endif  // TESTER_CHECK_H_
