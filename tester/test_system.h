#ifndef TESTER_TEST_SYSTEM_H_
#define TESTER_TEST_SYSTEM_H_

#include <algorithm>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "batch_observer.h"
#include "command_line.h"
#include "desktop.h"
#include "file_identity.h"
#include "path_kind.h"
#include "result_files.h"
#include "system.h"

namespace tester {

// An in-memory file system: files are a map from path to content, and every
// operation is recorded so tests can check what was opened, closed and written.
// The fakes of what tells files apart and of the result files work on it too.
class FakeFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string> files;
  std::set<std::string> broken;   // paths that cannot be opened or written
  std::set<std::string> too_big;  // files whose reading runs out of memory
  // The next three only the other fakes look at.
  std::set<std::string> links;                               // paths that are symbolic links
  std::set<std::string> hard_linked;                         // files with a second hard link
  std::set<std::pair<std::string, std::string>> same_files;  // other names of a file
  std::map<std::string, uint32_t> permissions;               // of a file; kAnyAccess if absent
  std::vector<std::string> listed;                           // names the listing yields
  std::set<std::string> folders;  // what the desktop's path query finds besides files
  bool listing_fails = false;
  bool read_only_folder = false;  // no new file can be made
  std::vector<std::string> events;
  std::string standard_output;
  bool standard_output_fails = false;

  // A listed source "base.s" in directory d with its dump and expectation.
  void AddTest(const std::string& base, const std::string& dump, const std::string& expectation) {
    listed.push_back(base + ".s");
    files["d\\" + base + ".s.map"] = dump;
    files["d\\" + base + ".tst"] = expectation;
  }

  // One test of each outcome in d, in this order: pass, fail (differences),
  // nodump, notst (no expectation), bad (wrong type), nodif (differences,
  // then its report cannot be written).
  void AddTestOfEachOutcome() {
    AddTest("pass", "VALO\x01", "INT8,1");
    AddTest("fail", "VALO\x01", "INT8,2");
    listed.push_back("nodump.s");
    AddTest("notst", "VALO\x01", "");
    AddTest("bad", "VALO\x01", "INT64,1");
    AddTest("nodif", "VALO\x01", "INT8,2");
    broken.insert("d\\nodif.dif");
  }

  std::string_view Separator() const override { return "\\"; }

  PathKind KindOf(const std::string& path) const {
    if (folders.count(path)) return PathKind::kFolder;
    return files.count(path) ? PathKind::kFile : PathKind::kNothing;
  }

  std::vector<std::string> ListSources(const std::string& directory,
                                       const std::string& pattern) override {
    events.push_back("list " + directory + " " + pattern);
    if (listing_fails) throw FileError("cannot list '" + directory + "'");
    return listed;
  }

  std::unique_ptr<InputFile> Open(const std::string& path, IfAbsent if_absent) override {
    const bool absent = !files.count(path) && !broken.count(path);
    if (absent && if_absent == IfAbsent::kReturnNull) return nullptr;
    if (broken.count(path)) throw FileError("cannot open '" + path + "'");
    if (!files.count(path) && read_only_folder) throw FileError("cannot create '" + path + "'");
    files.emplace(path, "");
    events.push_back("open " + path);
    return std::make_unique<File>(*this, path);
  }

  void WriteWhole(const std::string& path, std::string_view data, uint32_t limit,
                  WriteFallback) override {
    if (broken.count(path)) throw FileError("cannot write '" + path + "'");
    events.push_back("write " + path);
    files[path] = data;
    permissions[path] = limit;
  }

  void Append(const std::string& path, std::string_view data) override {
    if (broken.count(path)) throw FileError("disk full");
    files[path] += data;
  }

  bool WriteStandardOutput(std::string_view data) override {
    if (standard_output_fails) return false;
    standard_output += data;
    return true;
  }
  std::string TemporaryFolder() override { return "tmp\\"; }
  std::string PathToShow(const std::string& path) override { return "shown:" + path; }

 private:
  class File : public InputFile {
   public:
    File(FakeFileSystem& owner, std::string path) : owner_(owner), path_(std::move(path)) {}
    ~File() override { owner_.events.push_back("close " + path_); }
    int64_t Size() const override { return static_cast<int64_t>(owner_.files[path_].size()); }
    uint32_t Permissions() const override {
      const auto found = owner_.permissions.find(path_);
      return found == owner_.permissions.end() ? kAnyAccess : found->second;
    }

   private:
    size_t ReadSome(char* into, size_t room) override {
      if (owner_.too_big.count(path_)) throw std::bad_alloc();
      const std::string& bytes = owner_.files[path_];
      if (position() >= bytes.size()) return 0;
      return bytes.copy(into, room, position());
    }
    void MoveTo(uint64_t /*offset*/) override {}

    FakeFileSystem& owner_;
    std::string path_;
  };
};

// Tells the fake disk's files apart: by path, and by the other names the
// disk records.
class FakeFileIdentity : public FileIdentity {
 public:
  explicit FakeFileIdentity(const FakeFileSystem& disk) : disk_(disk) {}

  // Paths are the same file when equal, or when same_files pairs them.
  bool SameFile(const std::string& a, const std::string& b) override {
    return a == b || disk_.same_files.count({a, b}) || disk_.same_files.count({b, a});
  }

  bool MayHaveOtherNames(const std::string& path) override {
    if (disk_.links.count(path) || disk_.hard_linked.count(path)) return true;
    for (const auto& [a, b] : disk_.same_files) {
      if (a == path || b == path) return true;
    }
    return false;
  }

  std::string NameKey(std::string_view name) const override { return std::string(name); }

 private:
  const FakeFileSystem& disk_;
};

// The command line's result files on the fake disk: a replacement is
// refused as the real one refuses links, hard links and read-only files.
class FakeResultFiles : public ResultFiles {
 public:
  explicit FakeResultFiles(FakeFileSystem& disk) : disk_(disk) {}

  void WriteUserFile(const std::string& path, std::string_view data, uint32_t limit) override {
    disk_.WriteWhole(path, data, limit, WriteFallback::kInPlace);
  }

  void ReplaceRegularFile(const std::string& path, std::string_view data, bool check_only,
                          const std::function<void()>& replaced) override {
    if (disk_.links.count(path)) throw RefusedFileError("'" + path + "' is a symbolic link");
    if (disk_.hard_linked.count(path)) throw RefusedFileError("'" + path + "' has 2 hard links");
    const auto bits = disk_.permissions.find(path);
    if (bits != disk_.permissions.end() && (bits->second & 0200) == 0) {
      throw RefusedFileError("'" + path + "' is read-only");
    }
    if (disk_.broken.count(path)) throw FileError("cannot write '" + path + "'");
    if (!check_only) {
      disk_.events.push_back("replace " + path);
      disk_.files[path] = data;
    }
    replaced();
  }

  void CheckWritable(const std::string& path) override {
    if (disk_.broken.count(path)) throw FileError("cannot write '" + path + "'");
  }

 private:
  FakeFileSystem& disk_;
};

// What a display was asked to show, and whether a batch it watched is busy.
class FakeDisplay : public Display {
 public:
  std::string errors_shown;  // several told together: a line feed between
  std::string messages_shown;
  std::string summary_shown;
  bool styled_terminal = false;
  bool busy = false;
  bool progress_watched = false;  // a batch was told to its progress

  FakeDisplay() = default;
  FakeDisplay(const FakeDisplay&) = delete;
  FakeDisplay& operator=(const FakeDisplay&) = delete;

  void ShowMessage(std::string_view text) override { messages_shown += text; }
  void ShowError(std::string_view text) override { errors_shown += text; }
  void ShowErrors(const std::vector<std::string>& texts) override {
    for (size_t i = 0; i < texts.size(); ++i) errors_shown += (i ? "\n" : "") + texts[i];
  }
  void ShowSummary(std::string_view text) override { summary_shown += text; }
  bool StyledTerminal() const override { return styled_terminal; }
  BatchObserver& Progress() override { return progress_; }

 private:
  class Busy : public BatchObserver {
   public:
    explicit Busy(FakeDisplay& owner) : owner_(owner) {}
    void BatchStarting() override { owner_.busy = owner_.progress_watched = true; }
    void TestStarting(int, int, std::string_view) override { owner_.busy = true; }
    void BatchEnded() override { owner_.busy = false; }

   private:
    FakeDisplay& owner_;
  };
  Busy progress_{*this};
};

// A whole system for the core and the command line, English as the Linux
// build speaks, with a clock and surroundings of its own.
class FakeSystem {
 public:
  FakeFileSystem disk;
  FakeFileIdentity identity{disk};
  FakeResultFiles result_files{disk};
  FakeDisplay display;
  double clock = 0;  // each reading moves it on by a quarter of a second
  bool no_color = false;

  FakeSystem() = default;
  // A copy has the files and surroundings, and a display of its own.
  FakeSystem(const FakeSystem& other)
      : disk(other.disk), clock(other.clock), no_color(other.no_color) {}

  operator System() { return System{disk, identity, display, EnglishPhrase}; }

  std::function<double()> Clock() {
    return [this] { return clock += 0.25; };
  }

  Surroundings surroundings() { return {Clock(), "2026-01-02T03:04:05", "bench7", no_color}; }
};

inline int CommandLineMain(FakeSystem& fake, const std::vector<std::string>& words) {
  return CommandLineMain(fake, fake.result_files, fake.surroundings(), words);
}

// The desktop around a fake system: the command line's items as Windows
// split them, the disk's path query, and the notices it was asked to start.
struct FakeDesktop {
  FakeSystem fake;
  std::vector<std::string> items;
  std::vector<EndNotice> notices;

  int Main(const std::string& arguments) {
    DesktopSurroundings surroundings{
        items, [this](const std::string& path) { return fake.disk.KindOf(path); },
        [this](const EndNotice& notice) { notices.push_back(notice); }};
    return DesktopMain(fake, arguments, surroundings);
  }
};

}  // namespace tester

#endif  // TESTER_TEST_SYSTEM_H_
