#ifndef TESTER_ACCEPT_H_
#define TESTER_ACCEPT_H_

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "batch.h"
#include "dump_stream.h"
#include "platform.h"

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

// The values that would make the check of dump against expectation pass:
// one for every failing line and every line whose value is "?", in the
// notation the old value was written in. Refusals where a found value
// cannot stand in a line or a field ran past the end of the dump. Raises as
// the check does; the dump is read from its first byte.
Acceptance AcceptValues(ByteSource& dump, std::string_view expectation);

// The expectation with the accepted values in place of the old ones, every
// other byte as it was.
std::string WithAcceptedValues(std::string_view expectation,
                               const std::vector<AcceptedValue>& values);

// Notes, as the batch goes, which tests acceptance must look at: those
// whose check failed, and passing ones with warnings (a "?" value always
// draws one, unless it already matches). Others are not read again.
class AcceptanceCandidates : public BatchObserver {
 public:
  void TestDone(const TestResult& result) override;

  const std::vector<std::string>& to_look_at() const { return to_look_at_; }
  const std::set<std::string>& failed() const { return failed_; }
  // Tests that ended in an error or lack a file: acceptance cannot help them.
  int32_t unchecked() const { return unchecked_; }

 private:
  std::vector<std::string> to_look_at_;  // bases, in log order
  std::set<std::string> failed_;         // bases whose check failed
  int32_t unchecked_ = 0;
};

// What acceptance did, for the person who asked for it.
struct AcceptanceRun {
  int32_t values = 0;
  int32_t files = 0;
  int32_t refused_files = 0;
  std::set<std::string> accepted;  // bases whose expectation took new values
  std::string lines;               // one per value or refusal, ending in LF
  // Every line, then "accepted: N values in M expectation files".
  std::string Text() const;
};

// Rewrites the expectation of every checked test whose values change, each
// file replaced whole; with dry_run only says what it would do.
AcceptanceRun AcceptExpectations(Platform& platform, const std::string& directory,
                                 const AcceptanceCandidates& candidates, bool dry_run);

}  // namespace tester

#endif  // TESTER_ACCEPT_H_
