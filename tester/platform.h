#ifndef TESTER_PLATFORM_H_
#define TESTER_PLATFORM_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dump_stream.h"
#include "error.h"
#include "file_content.h"
#include "phrases.h"

namespace tester {

constexpr uint32_t kAnyAccess = 0777;

// What WriteWhole may do when no temporary file can be made beside path.
enum class WriteFallback { kNone, kInPlace };

// Where the block meant for the run log went when the log could not take it.
struct LogRescue {
  enum class Place { kStandardOutput, kFile, kNowhere };
  Place place = Place::kNowhere;
  std::string path;  // the file, for kFile
};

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

// Everything the checker asks of the operating system. File operations raise
// Error with a description that names the file and the reason.
class Platform {
 public:
  virtual ~Platform() = default;

  // This build's words for a phrase of our own.
  virtual std::string_view Say(Phrase phrase) const = 0;

  // Separator between a directory and a file name.
  virtual std::string_view Separator() const = 0;

  // Bare names of the ordinary files in directory matching pattern + ".s".
  virtual std::vector<std::string> ListSources(const std::string& directory,
                                               const std::string& pattern) = 0;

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
  // place), keeping its permission bits, and calls replaced right after,
  // with interruptions held from the rename until it returns. Raises when
  // path is a symbolic link, not a regular file, has more than one hard
  // link or is marked read-only (its owner may not write it). With
  // check_only, raises or calls replaced, and changes nothing.
  virtual void ReplaceRegularFile(const std::string& path, std::string_view data,
                                  bool check_only, const std::function<void()>& replaced) = 0;

  // Whether two paths lead to the same file, links resolved; where either
  // does not exist, whether they name the same place.
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;

  // Adds data after the file's last byte, creating it when absent; on failure
  // the file keeps its old length.
  virtual void Append(const std::string& path, std::string_view data) = 0;

  // Writes data to standard output; false where there is none, or when it
  // could not take all of data.
  virtual bool WriteStandardOutput(std::string_view data) = 0;

  // The folder for temporary files, ending in a separator.
  virtual std::string TemporaryFolder() = 0;

  // Whether standard error is a terminal that understands cursor and colour
  // sequences (not a file or a pipe, not TERM=dumb or unset).
  virtual bool ErrorsGoToAStyledTerminal() = 0;
  // The value of an environment variable; "" when it is unset.
  virtual std::string EnvironmentVariable(const char* name) = 0;
  // Whether a running count may be shown where the busy indicator is
  // (never with -q); the platform shows it only where it can.
  virtual void AllowProgress(bool allowed) = 0;

  // The busy indicator: shown from the first call until BusyEnd.
  virtual void BusyProgress(int done, int total, std::string_view name) = 0;
  virtual void BusyEnd() = 0;

  // What was asked for (help, version); raises Error when it cannot be
  // shown whole.
  virtual void ShowMessage(std::string_view text) = 0;
  virtual void ShowError(std::string_view text) = 0;
  // The account of a finished run, for a person to read.
  virtual void ShowSummary(std::string_view text) = 0;

  // Seconds from an arbitrary start that never goes back, for durations.
  virtual double MonotonicSeconds() = 0;
  // The local date and time as YYYY-MM-DDTHH:MM:SS.
  virtual std::string LocalTimestamp() = 0;
  virtual std::string HostName() = 0;

  // The run log could not be written: tell the user why, and where its
  // block was saved instead.
  virtual void ReportLogFailure(const std::string& log_path, const Error& error,
                                const LogRescue& rescue) = 0;
};

// The whole program, from the command line the system hands over to the exit
// status: the Linux command line takes options, the desktop one raw string.
int ProgramMain(int argc, char** argv);

// The implementation for the system the program was built for.
std::unique_ptr<Platform> MakeSystemPlatform();

}  // namespace tester

#endif  // TESTER_PLATFORM_H_
