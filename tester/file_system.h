#ifndef TESTER_FILE_SYSTEM_H_
#define TESTER_FILE_SYSTEM_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"
#include "error.h"
#include "file_content.h"
#include "phrases.h"

namespace tester {

// What WriteWhole may do when no temporary file can be made beside path.
enum class WriteFallback { kNone, kInPlace };

// A file opened for one test, read in blocks; closed (errors ignored) when
// destroyed. Reading and seeking raise Error naming the file and the reason.
class InputFile : public ByteSource {
 public:
  // Who may read, write and run it, as POSIX permission bits (kAnyAccess
  // where the system keeps no such bits).
  virtual uint32_t Permissions() const = 0;
};

// The file's content from where reading stands to its end, byte for byte,
// even if it grew since it was opened.
inline FileContent ReadAll(InputFile& file) {
  return FileContent::ReadUntilEnd(static_cast<size_t>(file.Size()),
                                   [&file](char* into, size_t room) { return file.Read(into, room); });
}

// The files the checker reads and writes, and standard output as a place
// for them. Every operation raises Error with a description that names the
// file and the reason, in the words the file system was made with.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Separator between a directory and a file name.
  virtual std::string_view Separator() const = 0;

  // Bare names of the ordinary files in directory matching pattern + ".s".
  virtual std::vector<std::string> ListSources(const std::string& directory,
                                               const std::string& pattern) = 0;

  // Opens a file for reading; nullptr when there is none of that name.
  virtual std::unique_ptr<InputFile> OpenIfPresent(const std::string& path) = 0;

  // Opens a file for reading; an absent one is created empty first.
  virtual std::unique_ptr<InputFile> OpenOrCreate(const std::string& path) = 0;

  // Replaces path's content with data as a whole: the file either holds all
  // of data or is left as it was. Its permission bits are no wider than
  // permissions (nor than the usual ones for a new file): a report must not
  // be more readable than the files whose bytes it shows. With kInPlace, a
  // file that cannot be replaced so (no new file can be made in its folder)
  // is overwritten in place instead, as long as it can be written.
  virtual void WriteWhole(const std::string& path, std::string_view data,
                          uint32_t permissions, WriteFallback fallback) = 0;

  // Writes a file the user named: as WriteWhole with kInPlace, but a path
  // that reaches standard output or standard error is written through that
  // stream (appending where it appends), one that reaches a device or a
  // pipe is written to directly, and a link to a file has its target
  // replaced; "-" is standard output. An existing file keeps its permission
  // bits, but no one reads it whom permissions do not let read. A folder,
  // or a link to one, raises.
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

  // Whether two paths lead to the same file, links resolved; where either
  // does not exist, whether they name the same place.
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;

  // Whether an existing file may be reached by names other than its
  // folder's and its own: a symbolic link, or a file of several hard links.
  virtual bool MayHaveOtherNames(const std::string& path) = 0;

  // A name as the file system tells names of one folder apart: two names
  // with the same key name one file. The name itself where names are
  // exact; on the desktop, letter case folded, trailing dots and blanks
  // dropped.
  virtual std::string NameKey(std::string_view name) const = 0;

  // Raises what writing path (appending, or replacing it whole) would raise
  // before a byte is written: a missing folder, a folder in its place, no
  // right to write. Changes nothing; for a run that only says what it would
  // write.
  virtual void CheckWritable(const std::string& path) = 0;

  // Adds data after the file's last byte, creating it when absent; on failure
  // the file keeps its old length, and one this call created is removed
  // again while it is still empty.
  virtual void Append(const std::string& path, std::string_view data) = 0;

  // Writes data to standard output; false where there is none, or when it
  // could not take all of data.
  virtual bool WriteStandardOutput(std::string_view data) = 0;

  // The folder for temporary files, ending in a separator.
  virtual std::string TemporaryFolder() = 0;

  // A path as a person is told it: where the program has no current folder
  // the person sees (the desktop), made absolute; else as it is.
  virtual std::string PathToShow(const std::string& path) = 0;
};

// The file system of the system the program was built for; its errors
// speak words.
std::unique_ptr<FileSystem> MakeSystemFileSystem(Words words);

}  // namespace tester

#endif  // TESTER_FILE_SYSTEM_H_
