// The checker's system layer on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

#include "command_line.h"
#include "exit_status.h"
#include "phrases.h"
#include "platform.h"
#include "text_escape.h"

namespace tester {

namespace {

Error FailedOn(Phrase phrase, const std::string& path, int number) {
  return FileError(number, FileProblem(EnglishPhrase(phrase), path, std::strerror(number)));
}

// An interrupted run (SIGINT, SIGTERM, SIGHUP) leaves the log as it was and
// the reports already written in place; the one temporary file it may be
// writing goes too. The handler needs these without allocating.
char unfinished_file[PATH_MAX];
volatile sig_atomic_t has_unfinished_file = 0;
volatile sig_atomic_t progress_shown = 0;
constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void EndInterruptedRun(int signal_number) {
  if (has_unfinished_file) unlink(unfinished_file);
  if (progress_shown) (void)!write(STDERR_FILENO, "\r\033[K", 4);
  _exit(128 + signal_number);
}

// The process's dispositions of the signals the run changes, set for the
// run and put back as they were when it ends: an embedding program or a
// test gets its process back unchanged.
class SignalDispositions {
 public:
  SignalDispositions() {
    struct sigaction end_run = {};
    end_run.sa_handler = EndInterruptedRun;
    sigemptyset(&end_run.sa_mask);
    for (const int signal_number : kInterruptions) sigaddset(&end_run.sa_mask, signal_number);
    // A reader that leaves, or a file-size limit, must not end the run
    // midway: the write fails with EPIPE or EFBIG and takes the usual path.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int signal_number : kInterruptions) Set(signal_number, end_run);
    Set(SIGPIPE, ignore);
    Set(SIGXFSZ, ignore);
  }
  SignalDispositions(const SignalDispositions&) = delete;
  SignalDispositions& operator=(const SignalDispositions&) = delete;
  ~SignalDispositions() { Restore(); }

 private:
  void Set(int signal_number, const struct sigaction& action) {
    Saved& saved = saved_[count_];
    if (sigaction(signal_number, &action, &saved.action) != 0) {
      const int number = errno;
      Restore();
      throw Error{ErrorKind::kProcess, number, "tester",
                  std::string("cannot set what signal ") + std::to_string(signal_number) +
                      " does: " + std::strerror(number)};
    }
    saved.signal_number = signal_number;
    ++count_;
  }

  void Restore() {
    for (; count_ > 0; --count_) {
      sigaction(saved_[count_ - 1].signal_number, &saved_[count_ - 1].action, nullptr);
    }
  }

  struct Saved {
    int signal_number;
    struct sigaction action;
  };
  Saved saved_[5];
  size_t count_ = 0;
};

// Holds interruptions back while alive: what happens meanwhile happens whole.
class InterruptionsHeld {
 public:
  InterruptionsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal_number : kInterruptions) sigaddset(&held, signal_number);
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~InterruptionsHeld() { Release(); }
  void Release() {
    if (released_) return;
    const int saved = errno;
    sigprocmask(SIG_SETMASK, &before_, nullptr);
    errno = saved;
    released_ = true;
  }

 private:
  sigset_t before_;
  bool released_ = false;
};

// A new file in the folder of `beside`, with a short name of its own (so a
// long but legal name beside it still works), removed again unless it is
// moved into place, even when an interruption ends the program meanwhile.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& beside) {
    const std::string name =
        beside.substr(0, beside.rfind('/') + 1) + ".tester-XXXXXX";
    if (name.size() >= sizeof unfinished_file) {
      errno = ENAMETOOLONG;
      return;
    }
    InterruptionsHeld held;
    name.copy(unfinished_file, name.size());
    unfinished_file[name.size()] = '\0';
    fd_ = mkostemp(unfinished_file, O_CLOEXEC);
    has_unfinished_file = fd_ >= 0;
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    InterruptionsHeld held;
    if (has_unfinished_file) unlink(unfinished_file);
    has_unfinished_file = 0;
  }

  int fd() const { return fd_; }

  // Closes it and renames it to path; returns 0 or the errno of the failure.
  int MoveTo(const std::string& path) {
    const int closed = close(fd_);
    fd_ = -1;
    if (closed != 0) return errno;
    InterruptionsHeld held;
    if (rename(unfinished_file, path.c_str()) != 0) return errno;
    has_unfinished_file = 0;
    return 0;
  }

 private:
  int fd_ = -1;
};

// Writes all of data; returns errno on failure, 0 on success. `written`
// counts what got out either way.
int WriteAll(int fd, std::string_view data, size_t& written) {
  written = 0;
  while (written < data.size()) {
    const ssize_t got = write(fd, data.data() + written, data.size() - written);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return EIO;
    written += got;
  }
  return 0;
}

// Cuts a partly appended block off again, but only while the file ends with
// it: what another writer appended meanwhile must not be lost.
void TakeBack(int fd, off_t old_size, size_t written) {
  struct stat now;
  if (fstat(fd, &now) == 0 && now.st_size == old_size + static_cast<off_t>(written)) {
    (void)!ftruncate(fd, old_size);
  }
}

class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int fd, std::string path, const struct stat& info)
      : fd_(fd), path_(std::move(path)), size_(info.st_size),
        permissions_(info.st_mode & 07777) {}
  ~PosixInputFile() override { close(fd_); }

  int64_t Size() const override { return size_; }
  uint32_t Permissions() const override { return permissions_; }

  size_t Read(char* into, size_t room) override {
    for (;;) {
      const ssize_t got = read(fd_, into, room);
      if (got >= 0) return static_cast<size_t>(got);
      if (errno != EINTR) throw FailedOn(Phrase::kCannotRead, path_, errno);
    }
  }

  void Seek(uint64_t offset) override {
    if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
      throw FailedOn(Phrase::kCannotRead, path_, errno);
    }
  }

 private:
  int fd_;
  std::string path_;
  int64_t size_;
  uint32_t permissions_;
};

bool IsRegularFile(int directory_fd, const dirent& entry) {
  if (entry.d_type == DT_REG) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat info;
  return fstatat(directory_fd, entry.d_name, &info, 0) == 0 &&
         S_ISREG(info.st_mode);
}

class PosixPlatform : public Platform {
 public:
  PosixPlatform()
      : styled_terminal_(IsStyledTerminal()),
        progress_on_terminal_(styled_terminal_),
        new_file_mode_(0666 & ~CurrentUmask()) {}

  std::string_view Say(Phrase phrase) const override { return EnglishPhrase(phrase); }

  std::string_view Separator() const override { return "/"; }

  std::vector<std::string> ListSources(const std::string& directory,
                                       const std::string& pattern) override {
    // List the place that directory + separator + name points into.
    const std::string place = directory + "/";
    DIR* listing = opendir(place.c_str());
    if (listing == nullptr) throw FailedOn(Phrase::kCannotList, directory, errno);
    const std::string wildcard = pattern + ".s";
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = readdir(listing)) {
      if (entry->d_name[0] != '.' &&
          fnmatch(wildcard.c_str(), entry->d_name, 0) == 0 &&
          IsRegularFile(dirfd(listing), *entry)) {
        names.emplace_back(entry->d_name);
      }
      errno = 0;
    }
    const int listing_errno = errno;
    closedir(listing);
    if (listing_errno != 0) throw FailedOn(Phrase::kCannotList, directory, listing_errno);
    std::sort(names.begin(), names.end());
    return names;
  }

  std::unique_ptr<InputFile> OpenOrCreate(const std::string& path) override {
    int fd = OpenForReading(path);
    if (fd < 0 && errno == ENOENT) {
      CreateEmpty(path);
      fd = OpenForReading(path);
    }
    if (fd < 0) throw FailedOn(Phrase::kCannotOpen, path, errno);
    struct stat info;
    if (fstat(fd, &info) != 0) {
      const int number = errno;
      close(fd);
      throw FailedOn(Phrase::kCannotOpen, path, number);
    }
    if (!S_ISREG(info.st_mode)) {
      close(fd);
      if (S_ISDIR(info.st_mode)) throw FailedOn(Phrase::kCannotOpen, path, EISDIR);
      throw FileError(EINVAL, FileProblem(EnglishPhrase(Phrase::kCannotOpen), path,
                                          EnglishPhrase(Phrase::kNotARegularFile)));
    }
    return std::make_unique<PosixInputFile>(fd, path, info);
  }

  void WriteWhole(const std::string& path, std::string_view data,
                  uint32_t permissions, WriteFallback fallback) override {
    WriteWithMode(path, data, new_file_mode_ & permissions, permissions, fallback);
  }

  void ReplaceRegularFile(const std::string& path, std::string_view data, bool check_only,
                          const std::function<void()>& replaced) override {
    const struct stat info = ReplaceableFile(path);
    if (check_only) return replaced();
    TemporaryFile temporary(path);
    if (temporary.fd() < 0) throw FailedOn(Phrase::kCannotCreateBeside, path, errno);
    // The same bits and, where allowed, the same owner as the old file.
    (void)!fchown(temporary.fd(), info.st_uid, info.st_gid);
    Fill(temporary, path, data, info.st_mode & 07777);
    // What is told is exactly what was changed, interrupted or not.
    InterruptionsHeld held;
    if (const int number = temporary.MoveTo(path); number != 0) {
      throw FailedOn(Phrase::kCannotWrite, path, number);
    }
    replaced();
  }

  bool SameFile(const std::string& a, const std::string& b) override {
    struct stat first, second;
    const bool first_exists = stat(a.c_str(), &first) == 0;
    const bool second_exists = stat(b.c_str(), &second) == 0;
    if (first_exists && second_exists) {
      return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    return !first_exists && !second_exists && PlaceOf(a) == PlaceOf(b);
  }

  void WriteUserFile(const std::string& path, std::string_view data,
                     uint32_t permissions) override {
    if (path == "-") {
      return WriteToStream(STDOUT_FILENO, std::string(EnglishPhrase(Phrase::kStandardOutput)), data);
    }
    struct stat target;
    if (stat(path.c_str(), &target) != 0) {
      // A link that leads nowhere yet stays a link: its file is made.
      struct stat link;
      const bool is_link = lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
      return WriteWhole(is_link ? PlaceOf(path) : path, data, permissions,
                        WriteFallback::kInPlace);
    }
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
      if (IsStream(stream, target)) return WriteToStream(stream, path, data);
    }
    if (S_ISDIR(target.st_mode)) throw FailedOn(Phrase::kCannotWrite, path, EISDIR);
    if (!S_ISREG(target.st_mode)) return WriteDirectly(path, data);
    // A link stays a link: the file it leads to is replaced, its bits kept
    // but for who may read it.
    const mode_t kept = target.st_mode & 07777 & (permissions | ~mode_t{0444});
    WriteWithMode(ResolvedPath(path), data, kept, permissions, WriteFallback::kInPlace);
  }

  void Append(const std::string& path, std::string_view data) override {
    // The log gets the whole block or nothing, interrupted or not. Without
    // blocking: a FIFO with no reader must not hang the run.
    InterruptionsHeld held;
    const int fd = open(path.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) throw FailedOn(Phrase::kCannotOpen, path, errno);
    struct stat info;
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // A pipe or a device cannot take a block back: it stays interruptible,
    // and a slow reader still gets all of the block.
    if (!regular) held.Release();
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size_t written;
    int number = WriteAll(fd, data, written);
    if (number != 0 && regular) TakeBack(fd, info.st_size, written);
    if (close(fd) != 0 && number == 0) number = errno;
    if (number != 0) throw FailedOn(Phrase::kCannotWrite, path, number);
  }

  bool ErrorsGoToAStyledTerminal() override { return styled_terminal_; }

  std::string EnvironmentVariable(const char* name) override {
    const char* value = std::getenv(name);
    return value ? value : "";
  }

  void AllowProgress(bool allowed) override { progress_on_terminal_ = allowed && styled_terminal_; }

  // Redrawn at most ten times a second: a terminal that gets a line per test
  // costs more than the tests.
  void BusyProgress(int done, int total, std::string_view name) override {
    if (!progress_on_terminal_ || total == 0) return;
    const double now = MonotonicSeconds();
    if (progress_shown && now - progress_drawn_at_ < kProgressInterval) return;
    progress_drawn_at_ = now;
    progress_shown = 1;
    const std::string shown = TerminalText(name.substr(0, 60));
    std::fprintf(stderr, "\r\033[K[%d/%d] %s", done, total, shown.c_str());
    std::fflush(stderr);
  }

  void BusyEnd() override {
    if (progress_shown) std::fputs("\r\033[K", stderr);
    progress_shown = 0;
  }

  void ShowMessage(std::string_view text) override {
    if (!WriteStandardOutput(text)) {
      throw FailedOn(Phrase::kCannotWrite, std::string(EnglishPhrase(Phrase::kStandardOutput)),
                      errno);
    }
  }

  // Paths and options in the text come from the user and the disk.
  void ShowError(std::string_view text) override {
    BusyEnd();
    const std::string shown = TerminalText(text, /*keep_layout=*/true);
    std::fprintf(stderr, "tester: %s\n", shown.c_str());
  }

  void ShowSummary(std::string_view text) override {
    BusyEnd();
    std::fwrite(text.data(), 1, text.size(), stderr);
  }

  double MonotonicSeconds() override {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
  }

  std::string LocalTimestamp() override {
    const time_t now = time(nullptr);
    tm local;
    char text[32] = "";
    if (localtime_r(&now, &local) != nullptr) {
      strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    }
    return text;
  }

  std::string HostName() override {
    char name[HOST_NAME_MAX + 1] = "";
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return name;
  }

  bool WriteStandardOutput(std::string_view data) override {
    return std::fwrite(data.data(), 1, data.size(), stdout) == data.size() &&
           std::fflush(stdout) == 0;
  }

  std::string TemporaryFolder() override {
    const char* folder = std::getenv("TMPDIR");
    std::string path = folder && *folder ? folder : "/tmp";
    if (path.back() != '/') path += '/';
    return path;
  }

  // Says only what happened, in the command line's words: why the log
  // could not be written, and where its block is, or that it is lost.
  void ReportLogFailure(const std::string&, const Error& error,
                        const LogRescue& rescue) override {
    BusyEnd();
    std::string where;
    switch (rescue.place) {
      case LogRescue::Place::kStandardOutput:
        where = "the block meant for the log was written to standard output";
        break;
      case LogRescue::Place::kFile:
        where = "the block meant for the log was saved to '" + rescue.path + "'";
        break;
      case LogRescue::Place::kNowhere:
        where = "the block meant for the log could not be saved anywhere: "
                "the results of this run are lost";
        break;
    }
    std::fprintf(stderr, "tester: the run log could not be written: %s\ntester: %s\n",
                 TerminalText(error.description).c_str(), TerminalText(where).c_str());
  }

 private:
  // WriteWhole giving the new file mode; the fallback narrows the old
  // file's bits to permissions.
  void WriteWithMode(const std::string& path, std::string_view data, mode_t mode,
                     uint32_t permissions, WriteFallback fallback) {
    TemporaryFile temporary(path);
    if (temporary.fd() < 0) {
      const int number = errno;
      if (fallback == WriteFallback::kInPlace &&
          OverwriteInPlace(path, data, permissions)) {
        return;
      }
      throw FailedOn(Phrase::kCannotCreateBeside, path, number);
    }
    Fill(temporary, path, data, mode);
    if (const int number = temporary.MoveTo(path); number != 0) {
      throw FailedOn(Phrase::kCannotWrite, path, number);
    }
  }

  // Gives the temporary file its mode and data.
  static void Fill(TemporaryFile& temporary, const std::string& path, std::string_view data,
                   mode_t mode) {
    size_t written;
    const int number =
        fchmod(temporary.fd(), mode) == 0 ? WriteAll(temporary.fd(), data, written) : errno;
    if (number != 0) throw FailedOn(Phrase::kCannotWrite, path, number);
  }

  // The file acceptance may replace: a regular file of one name that its
  // owner may write (a read-only mark holds even for root). Raises why not.
  static struct stat ReplaceableFile(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) throw FailedOn(Phrase::kCannotOpen, path, errno);
    if (S_ISLNK(info.st_mode)) {
      throw RefusedFileError(ELOOP, "'" + path + "' is a symbolic link");
    }
    if (!S_ISREG(info.st_mode)) {
      throw RefusedFileError(EINVAL, FileProblem(EnglishPhrase(Phrase::kCannotWrite), path,
                                                 EnglishPhrase(Phrase::kNotARegularFile)));
    }
    if (info.st_nlink > 1) {
      throw RefusedFileError(EMLINK, "'" + path + "' has " + std::to_string(info.st_nlink) +
                                         " hard links: a new file would part them");
    }
    if ((info.st_mode & S_IWUSR) == 0) {
      throw RefusedFileError(EACCES, "'" + path + "' is marked read-only");
    }
    return info;
  }

  // Where a path that does not exist would be: its folder resolved, and a
  // link that leads nowhere yet followed to the file it would make.
  static std::string PlaceOf(std::string path) {
    constexpr int kMostLinks = 40;  // as the system follows them
    for (int links = 0; links < kMostLinks; ++links) {
      char target[PATH_MAX];
      const ssize_t size = readlink(path.c_str(), target, sizeof target - 1);
      if (size <= 0) break;
      const std::string leads_to(target, size);
      const size_t slash = path.rfind('/');
      path = leads_to[0] == '/' || slash == path.npos ? leads_to
                                                       : path.substr(0, slash + 1) + leads_to;
    }
    const size_t slash = path.rfind('/');
    const std::string folder = slash == path.npos ? "." : path.substr(0, slash + 1);
    return ResolvedPath(folder) + "/" + path.substr(slash == path.npos ? 0 : slash + 1);
  }

  static bool IsStream(int stream, const struct stat& target) {
    struct stat info;
    return fstat(stream, &info) == 0 && info.st_dev == target.st_dev &&
           info.st_ino == target.st_ino;
  }

  // Through the stream itself: where it was opened to append, it appends.
  void WriteToStream(int stream, const std::string& path, std::string_view data) {
    if (stream == STDOUT_FILENO) {
      if (!WriteStandardOutput(data)) throw FailedOn(Phrase::kCannotWrite, path, errno);
      return;
    }
    std::fflush(stderr);
    size_t written;
    if (const int number = WriteAll(stream, data, written); number != 0) {
      throw FailedOn(Phrase::kCannotWrite, path, number);
    }
  }

  // The old file truncated and written, as when no new file can be made in
  // its folder; never through a link, only a regular file. False when it
  // cannot be opened so, or made no more readable than permissions.
  bool OverwriteInPlace(const std::string& path, std::string_view data,
                        uint32_t permissions) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                        new_file_mode_ & permissions);
    if (fd < 0) return false;
    struct stat info;
    const mode_t allowed = (fstat(fd, &info) == 0 ? info.st_mode : 0) & permissions & 07777;
    if (!S_ISREG(info.st_mode) ||
        ((info.st_mode & 07777) != allowed && fchmod(fd, allowed) != 0)) {
      close(fd);
      return false;
    }
    size_t written;
    int number = ftruncate(fd, 0) == 0 ? WriteAll(fd, data, written) : errno;
    if (close(fd) != 0 && number == 0) number = errno;
    if (number != 0) throw FailedOn(Phrase::kCannotWrite, path, number);
    return true;
  }

  // A device or a pipe: written as it is, without waiting for a reader.
  static void WriteDirectly(const std::string& path, std::string_view data) {
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw FailedOn(Phrase::kCannotOpen, path, errno);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size_t written;
    int number = WriteAll(fd, data, written);
    if (close(fd) != 0 && number == 0) number = errno;
    if (number != 0) throw FailedOn(Phrase::kCannotWrite, path, number);
  }

  static std::string ResolvedPath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string result(resolved);
    std::free(resolved);
    return result;
  }

  static int OpenForReading(const std::string& path) {
    // Non-blocking so a FIFO in place of a file cannot hang the batch.
    return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }

  void CreateEmpty(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                        0666);
    if (fd < 0 && errno != EEXIST) throw FailedOn(Phrase::kCannotCreate, path, errno);
    if (fd >= 0) close(fd);
  }

  static bool IsStyledTerminal() {
    const char* term = std::getenv("TERM");
    return isatty(STDERR_FILENO) == 1 && term != nullptr && *term != '\0' &&
           std::strcmp(term, "dumb") != 0;
  }

  static constexpr double kProgressInterval = 0.1;
  // The umask can only be read by setting it: it is set back at once.
  static mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
  }

  SignalDispositions signals_;
  bool styled_terminal_;
  bool progress_on_terminal_;
  double progress_drawn_at_ = 0;
  mode_t new_file_mode_;
};

}  // namespace

int ProgramMain(int argc, char** argv) {
  std::unique_ptr<PosixPlatform> platform;
  try {
    platform = std::make_unique<PosixPlatform>();
  } catch (const Error& error) {
    std::fprintf(stderr, "tester: %s\n", error.description.c_str());
    return kExitTrouble;
  }
  return CommandLineMain(*platform, std::vector<std::string>(argv + 1, argv + argc));
}

std::unique_ptr<Platform> MakeSystemPlatform() {
  return std::make_unique<PosixPlatform>();
}

}  // namespace tester
