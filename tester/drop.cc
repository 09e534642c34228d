#include "drop.h"

#include <algorithm>
#include <string_view>

#include "paths.h"
#include "test_files.h"

namespace tester {

namespace {

// Windows names ignore case; the ANSI letters beyond ASCII are rare enough
// in extensions and test names to leave alone.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() > end.size() && SameName(text.substr(text.size() - end.size()), end);
}

// The folder part of a path ("." for a bare name) and the name after it.
std::pair<std::string, std::string> FolderAndName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  if (slash == path.npos) return {".", path};
  // "C:\x.s" lies in "C:\", not in the drive's current folder "C:".
  const bool root = slash == 0 || (slash == 2 && path[1] == ':');
  return {path.substr(0, root ? slash + 1 : slash), path.substr(slash + 1)};
}

// A dropped test file as a batch; false for a file of no test.
bool TestFileBatch(const FileSystem& files, const std::string& path, DroppedBatch& batch) {
  auto [folder, name] = FolderAndName(path);
  batch.directory = folder;
  batch.log_path = JoinPath(files, folder, "run.log");
  for (std::string_view extension : {".s.map", ".s", ".tst"}) {
    if (!EndsWith(name, extension)) continue;
    batch.test = name.substr(0, name.size() - extension.size());
    batch.by_expectation = extension == ".tst";
    // Variants NAME.x.s are listed too, and the selection keeps the right ones.
    batch.pattern = batch.by_expectation ? batch.test + "*" : batch.test;
    return true;
  }
  return false;
}

DroppedBatch FolderBatch(const FileSystem& files, const std::string& folder) {
  return DroppedBatch{folder, "*", JoinPath(files, folder, "run.log"), "", false};
}

}  // namespace

std::optional<Drop> ReadDrop(const FileSystem& files, const std::vector<std::string>& items,
                             const PathKindQuery& kind) {
  if (items.empty() || !kind) return std::nullopt;
  Drop drop;
  for (const std::string& item : items) {
    const PathKind found = kind(item);
    if (found == PathKind::kNothing) return std::nullopt;
    DroppedBatch batch;
    if (found == PathKind::kFolder) {
      drop.batches.push_back(FolderBatch(files, item));
    } else if (TestFileBatch(files, item, batch)) {
      drop.batches.push_back(batch);
    } else {
      drop.refused.push_back(item);
    }
  }
  return drop;
}

bool DropSelects(const FileSystem& files, const DroppedBatch& batch,
                 const std::string& listed_name, const PathKindQuery& kind) {
  if (batch.test.empty()) return true;
  const std::string_view name = TestName(listed_name);
  if (SameName(name, batch.test)) return true;
  if (!batch.by_expectation) return false;
  const size_t dot = name.find('.');
  if (dot == name.npos || !SameName(name.substr(0, dot), batch.test)) return false;
  // A variant with an expectation of its own does not read the shared one.
  return kind(JoinPath(files, batch.directory, name) + ".tst") != PathKind::kFile;
}

}  // namespace tester
