#ifndef TESTER_FILE_SYSTEM_H_
#define TESTER_FILE_SYSTEM_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"
#include "error.h"
#include "file_content.h"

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

// What Open does when no file has the name.
enum class IfAbsent { kReturnNull, kCreateEmpty };

// The files a batch reads and writes, and standard output as a place for
// them. Every operation raises Error with a description that names the file
// and the reason, in the words the file system was made with.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Separator between a directory and a file name.
  virtual std::string_view Separator() const = 0;

  // Bare names of the ordinary files in directory matching pattern + ".s".
  virtual std::vector<std::string> ListSources(const std::string& directory,
                                               const std::string& pattern) = 0;

  // Opens a file for reading. When there is none of that name: nullptr with
  // kReturnNull; with kCreateEmpty, one is created empty first.
  virtual std::unique_ptr<InputFile> Open(const std::string& path, IfAbsent if_absent) = 0;

  // Replaces path's content with data as a whole: the file either holds all
  // of data or is left as it was. Its permission bits are no wider than
  // permissions (nor than the usual ones for a new file): a report must not
  // be more readable than the files whose bytes it shows. With kInPlace, a
  // file that cannot be replaced so (no new file can be made in its folder)
  // is overwritten in place instead, as long as it can be written.
  virtual void WriteWhole(const std::string& path, std::string_view data,
                          uint32_t permissions, WriteFallback fallback) = 0;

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

}  // namespace tester

#endif  // TESTER_FILE_SYSTEM_H_
