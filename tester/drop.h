#ifndef TESTER_DROP_H_
#define TESTER_DROP_H_

#include <optional>
#include <string>
#include <vector>

#include "file_system.h"
#include "path_kind.h"

namespace tester {

// One batch of a drop: every test of a dropped folder, or the tests a
// dropped test file belongs to, logged to FOLDER\run.log.
struct DroppedBatch {
  std::string directory;
  std::string pattern;  // for the listing; the selection below narrows it
  std::string log_path;
  // Empty for a folder; else the test NAME of a dropped NAME.s or
  // NAME.s.map, or of NAME.tst, whose variants without an expectation of
  // their own read it too.
  std::string test;
  bool by_expectation = false;
};

struct Drop {
  std::vector<DroppedBatch> batches;  // in the order dropped
  std::vector<std::string> refused;   // existing files that are no test's
};

// The items Windows split the command line into, read as a drop: each
// names an existing folder or file. Nothing when one does not exist (the
// line is then an argument string).
std::optional<Drop> ReadDrop(const FileSystem& files, const std::vector<std::string>& items,
                             const PathKindQuery& kind);

// Whether the batch checks the listed source: its test is the dropped one,
// or a variant that reads the dropped expectation.
bool DropSelects(const FileSystem& files, const DroppedBatch& batch, const std::string& listed_name,
                 const PathKindQuery& kind);

}  // namespace tester

#endif  // TESTER_DROP_H_
