#ifndef TESTER_ACCEPT_H_
#define TESTER_ACCEPT_H_

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "batch.h"
#include "dump_stream.h"
#include "result_files.h"
#include "system.h"

namespace tester {

// One value of an expectation that acceptance changes.
struct AcceptedValue {
  int file_line;
  std::string_view type;       // as written
  std::string_view old_value;  // as written; points into the expectation
  std::string new_value;
};

// Why an expectation cannot take the values found; file_line 0 for the file.
struct Refusal {
  int file_line;
  std::string reason;
};

struct Acceptance {
  std::vector<AcceptedValue> values;
  std::vector<Refusal> refusals;
};

// The values that would make the check of dump against expectation pass,
// taken from the check's own outcome of each line: one for every failing
// line and every line whose value is "?", only the value's own bytes (an
// INT value without the blanks around it), in the notation the old value
// was written in. Refusals where a line's value has no clear extent (text
// after its number, a CR in the line, no number), where a found text cannot
// stand in a line, and, when anything would change, for every field that
// runs past the end of the dump: a test is accepted whole or not at all.
// Raises as the check does; the dump is read from its first byte.
Acceptance AcceptValues(ByteSource& dump, PaddedView expectation);

// The expectation with the accepted values in place of the old ones, every
// other byte as it was.
std::string WithAcceptedValues(std::string_view expectation,
                               const std::vector<AcceptedValue>& values);

// Why the new text of an expectation, values put in, would not pass against
// the dump (the line and the reason), or nothing when every line passes:
// what acceptance writes is read back with the same reading first.
std::optional<Refusal> ReadBack(ByteSource& dump, std::string_view new_text,
                                const std::vector<AcceptedValue>& values);

// An expectation and every test whose check read it: variants of a test
// may share one.
struct ReadExpectation {
  struct Reader {
    std::string name;  // the test's, as the log gives it
    std::string dump_path;
  };
  std::string path;
  std::vector<Reader> readers;  // in log order
};

// Notes, as the batch goes, which expectations acceptance must look at:
// those of a test whose check failed, and those that drew warnings (a "?"
// value always draws one, unless it already matches), with every checked
// test that read them. Others are not read again.
class AcceptanceCandidates : public BatchObserver {
 public:
  void TestDone(const TestResult& result) override;

  // The expectations to look at, in the order the log first names them.
  std::vector<const ReadExpectation*> to_look_at() const;
  const std::set<std::string>& failed() const { return failed_; }
  // Tests that ended in an error or lack a file: acceptance cannot help them.
  int32_t unchecked() const { return unchecked_; }

 private:
  std::vector<ReadExpectation> read_;  // in the order the log first names them
  std::vector<bool> wanted_;           // of each of read_
  std::map<std::string, size_t> index_;  // of a path in read_
  std::set<std::string> failed_;       // names of tests whose check failed
  int32_t unchecked_ = 0;
};

// What acceptance did, for the person who asked for it.
struct AcceptanceRun {
  int32_t values = 0;
  int32_t files = 0;
  int32_t refused_files = 0;
  std::set<std::string> accepted;  // tests whose expectation took new values
  // "accepted: N values in M expectation files"; "would accept: ..." for a
  // dry run, whose counts are those of a run whose writes all succeed.
  std::string Closing(bool dry_run) const;
};

// Rewrites every expectation to look at whose values change, each file
// replaced whole and only once its new text passes against the dump of
// every test that reads it; an expectation that tests share is filled only
// where they all found the same values. With dry_run only says what it
// would do. Each file's change lines (FILE:LINE: TYPE OLD -> NEW) are shown
// as soon as it is replaced, a refused file's reasons instead.
AcceptanceRun AcceptExpectations(const System& system, ResultFiles& results,
                                 const AcceptanceCandidates& candidates, bool dry_run);

}  // namespace tester

#endif  // TESTER_ACCEPT_H_
