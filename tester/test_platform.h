#ifndef TESTER_TEST_PLATFORM_H_
#define TESTER_TEST_PLATFORM_H_

#include <algorithm>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "platform.h"

namespace tester {

// An in-memory platform: files are a map from path to content, and every
// operation is recorded so tests can check what was opened, closed and written.
class FakePlatform : public Platform {
 public:
  std::map<std::string, std::string> files;
  std::set<std::string> broken;     // paths that cannot be opened or written
  std::set<std::string> too_big;    // files whose reading runs out of memory
  std::set<std::string> links;      // paths that are symbolic links
  std::set<std::string> hard_linked;  // files with a second hard link
  std::set<std::pair<std::string, std::string>> same_files;  // other names of a file
  std::map<std::string, uint32_t> permissions;  // of a file; kAnyAccess if absent
  std::vector<std::string> listed;  // names the listing yields
  bool listing_fails = false;
  std::vector<std::string> events;
  std::string errors_shown;
  std::string messages_shown;
  std::string standard_output;
  bool standard_output_fails = false;
  LogRescue rescue;  // what ReportLogFailure was told
  bool log_failure_reported = false;
  std::string summary_shown;
  double clock = 0;  // each reading moves it on by a quarter of a second
  bool busy = false;

  // A listed source "base.s" in directory d with its dump and expectation.
  void AddTest(const std::string& base, const std::string& dump,
               const std::string& expectation) {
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

  std::string_view Say(Phrase phrase) const override { return EnglishPhrase(phrase); }

  std::string_view Separator() const override { return "\\"; }

  std::vector<std::string> ListSources(const std::string& directory,
                                       const std::string& pattern) override {
    events.push_back("list " + directory + " " + pattern);
    if (listing_fails) throw FileError(3, "cannot list '" + directory + "'");
    return listed;
  }

  std::unique_ptr<InputFile> OpenOrCreate(const std::string& path) override {
    if (broken.count(path)) throw FileError(13, "cannot open '" + path + "'");
    files.emplace(path, "");
    events.push_back("open " + path);
    return std::make_unique<File>(*this, path);
  }

  void WriteWhole(const std::string& path, std::string_view data, uint32_t limit,
                  WriteFallback) override {
    if (broken.count(path)) throw FileError(13, "cannot write '" + path + "'");
    events.push_back("write " + path);
    files[path] = data;
    permissions[path] = limit;
  }

  void WriteUserFile(const std::string& path, std::string_view data,
                     uint32_t limit) override {
    WriteWhole(path, data, limit, WriteFallback::kInPlace);
  }

  void ReplaceRegularFile(const std::string& path, std::string_view data, bool check_only,
                          const std::function<void()>& replaced) override {
    if (links.count(path)) throw RefusedFileError(40, "'" + path + "' is a symbolic link");
    if (hard_linked.count(path)) throw RefusedFileError(31, "'" + path + "' has 2 hard links");
    if (permissions.count(path) && (permissions[path] & 0200) == 0) {
      throw RefusedFileError(13, "'" + path + "' is read-only");
    }
    if (broken.count(path)) throw FileError(13, "cannot write '" + path + "'");
    if (!check_only) {
      events.push_back("replace " + path);
      files[path] = data;
    }
    replaced();
  }

  // Paths are the same file when equal, or when same_files pairs them.
  bool SameFile(const std::string& a, const std::string& b) override {
    return a == b || same_files.count({a, b}) || same_files.count({b, a});
  }

  void Append(const std::string& path, std::string_view data) override {
    if (broken.count(path)) throw FileError(28, "disk full");
    files[path] += data;
  }

  bool styled_terminal = false;
  std::map<std::string, std::string> environment;
  bool progress_allowed = true;
  bool ErrorsGoToAStyledTerminal() override { return styled_terminal; }
  std::string EnvironmentVariable(const char* name) override {
    const auto found = environment.find(name);
    return found == environment.end() ? "" : found->second;
  }
  void AllowProgress(bool allowed) override { progress_allowed = allowed; }
  void BusyProgress(int, int, std::string_view) override { busy = true; }
  void BusyEnd() override { busy = false; }
  void ShowMessage(std::string_view text) override { messages_shown += text; }
  void ShowError(std::string_view text) override { errors_shown += text; }
  void ShowSummary(std::string_view text) override { summary_shown += text; }
  double MonotonicSeconds() override { return clock += 0.25; }
  std::string LocalTimestamp() override { return "2026-01-02T03:04:05"; }
  std::string HostName() override { return "bench7"; }
  bool WriteStandardOutput(std::string_view data) override {
    if (standard_output_fails) return false;
    standard_output += data;
    return true;
  }
  std::string TemporaryFolder() override { return "tmp\\"; }
  void ReportLogFailure(const std::string&, const Error& error,
                        const LogRescue& told) override {
    errors_shown += error.description;
    rescue = told;
    log_failure_reported = true;
  }

 private:
  class File : public InputFile {
   public:
    File(FakePlatform& owner, std::string path)
        : owner_(owner), path_(std::move(path)) {}
    ~File() override { owner_.events.push_back("close " + path_); }
    int64_t Size() const override { return owner_.files[path_].size(); }
    uint32_t Permissions() const override {
      const auto found = owner_.permissions.find(path_);
      return found == owner_.permissions.end() ? kAnyAccess : found->second;
    }
    size_t Read(char* into, size_t room) override {
      if (owner_.too_big.count(path_)) throw std::bad_alloc();
      const std::string& bytes = owner_.files[path_];
      if (at_ >= bytes.size()) return 0;
      const size_t taken = bytes.copy(into, room, at_);
      at_ += taken;
      return taken;
    }
    void Seek(uint64_t offset) override { at_ = offset; }

   private:
    FakePlatform& owner_;
    std::string path_;
    uint64_t at_ = 0;
  };
};

}  // namespace tester

#endif  // TESTER_TEST_PLATFORM_H_
