#ifndef TESTER_RESULT_FILES_H_
#define TESTER_RESULT_FILES_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tester {

// The files the command line writes beside the batch's own: a JUnit file
// where the user names it, and expectations acceptance fills in. Every
// operation raises Error with a description that names the file and the
// reason. The desktop writes neither.
class ResultFiles {
 public:
  virtual ~ResultFiles() = default;

  // Writes a file the user named: as FileSystem::WriteWhole with kInPlace,
  // but a path that reaches standard output or standard error is written
  // through that stream (appending where it appends), one that reaches a
  // device or a pipe is written to directly, and a link to a file has its
  // target replaced; "-" is standard output. An existing file keeps its
  // permission bits, but no one reads it whom permissions do not let read.
  // A folder, or a link to one, raises.
  virtual void WriteUserFile(const std::string& path, std::string_view data,
                             uint32_t permissions) = 0;

  // Replaces a regular file whole (a temporary file beside it, renamed into
  // place), keeping its permission bits, owner and group, and calls
  // replaced right after, with interruptions held from the rename until it
  // returns. Raises when path is a symbolic link, not a regular file, has
  // more than one hard link, is marked read-only (its owner may not write
  // it) or, where the system keeps owners, belongs to another user than the
  // one running (unless that is root) or would not keep its owner and
  // group. With check_only, raises or calls replaced, and changes nothing.
  virtual void ReplaceRegularFile(const std::string& path, std::string_view data,
                                  bool check_only, const std::function<void()>& replaced) = 0;

  // Raises what writing path (appending, or replacing it whole) would raise
  // before a byte is written: a missing folder, a folder in its place, no
  // right to write. Changes nothing; for a run that only says what it would
  // write.
  virtual void CheckWritable(const std::string& path) = 0;
};

}  // namespace tester

#endif  // TESTER_RESULT_FILES_H_
