// The checker's files on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <new>

#include "disk-posix.h"
#include "interruptions-posix.h"
#include "phrases.h"

namespace tester {

namespace {

Error FailedOn(Words words, Phrase phrase, const std::string& path, int number) {
  return FileError(FileProblem(words(phrase), path, std::strerror(number)));
}

// A new file in the folder of `beside`, with a short name of its own (so a
// long but legal name beside it still works), removed again unless it is
// moved into place, even when an interruption ends the program meanwhile.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& beside) {
    const std::string name = beside.substr(0, beside.rfind('/') + 1) + ".tester-XXXXXX";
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
  PosixInputFile(int fd, std::string path, const struct stat& info, Words words)
      : fd_(fd),
        path_(std::move(path)),
        size_(info.st_size),
        permissions_(info.st_mode & 07777),
        words_(words) {}
  ~PosixInputFile() override { close(fd_); }

  int64_t Size() const override { return size_; }
  uint32_t Permissions() const override { return permissions_; }

 private:
  size_t ReadSome(char* into, size_t room) override {
    for (;;) {
      const ssize_t got = read(fd_, into, room);
      if (got >= 0) return static_cast<size_t>(got);
      if (errno != EINTR) throw FailedOn(words_, Phrase::kCannotRead, path_, errno);
    }
  }

  void MoveTo(uint64_t offset) override {
    if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
      throw FailedOn(words_, Phrase::kCannotRead, path_, errno);
    }
  }

  int fd_;
  std::string path_;
  int64_t size_;
  uint32_t permissions_;
  Words words_;
};

bool IsRegularFile(int directory_fd, const dirent& entry) {
  if (entry.d_type == DT_REG) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat info;
  return fstatat(directory_fd, entry.d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

// What any match of PATTERN.s is: a name not hidden, ending in ".s" (no
// pattern can make those two bytes anything but themselves).
bool IsSourceLike(std::string_view name) {
  return name[0] != '.' && name.size() > 2 && name.compare(name.size() - 2, 2, ".s") == 0;
}

// Whether a source-like name matches the pattern ("*": every one).
bool Matches(const std::string& pattern, const std::string& wildcard, std::string_view name) {
  return pattern == "*" || fnmatch(wildcard.c_str(), name.data(), 0) == 0;
}

// The names kept at spans of kept, in byte order.
std::vector<std::string> SortedNames(const std::string& kept,
                                     const std::vector<std::pair<size_t, size_t>>& spans) {
  std::vector<std::string_view> views;
  views.reserve(spans.size());
  for (const auto& [at, size] : spans) views.emplace_back(kept.data() + at, size);
  std::sort(views.begin(), views.end());
  return std::vector<std::string>(views.begin(), views.end());
}

class PosixFileSystem : public PosixDisk {
 public:
  explicit PosixFileSystem(Words words) : words_(words), new_file_mode_(0666 & ~CurrentUmask()) {}

  std::string_view Separator() const override { return "/"; }

  std::vector<std::string> ListSources(const std::string& directory,
                                       const std::string& pattern) override {
    // List the place that directory + separator + name points into.
    const std::string place = directory + "/";
    DIR* listing = opendir(place.c_str());
    if (listing == nullptr) throw FailedOn(words_, Phrase::kCannotList, directory, errno);
    const std::string wildcard = pattern + ".s";
    // Names are kept in one buffer and sorted as views: a batch of many
    // small tests would otherwise spend more on moving strings than on
    // reading its files.
    std::string kept;
    std::vector<std::pair<size_t, size_t>> spans;
    errno = 0;
    while (const dirent* entry = readdir(listing)) {
      const std::string_view name = entry->d_name;
      if (IsSourceLike(name) && Matches(pattern, wildcard, name) &&
          IsRegularFile(dirfd(listing), *entry)) {
        spans.emplace_back(kept.size(), name.size());
        kept.append(name);
      }
      errno = 0;
    }
    const int listing_errno = errno;
    closedir(listing);
    if (listing_errno != 0) throw FailedOn(words_, Phrase::kCannotList, directory, listing_errno);
    return SortedNames(kept, spans);
  }

  std::unique_ptr<InputFile> Open(const std::string& path, IfAbsent if_absent) override {
    const int fd = OpenForReading(path);
    if (fd >= 0 || errno != ENOENT) return Opened(fd, path);
    if (if_absent == IfAbsent::kReturnNull) return nullptr;
    CreateEmpty(path);
    return Opened(OpenForReading(path), path);
  }

  // The file fd opened at path, or the reason it cannot be read as one.
  std::unique_ptr<InputFile> Opened(int fd, const std::string& path) {
    if (fd < 0) throw FailedOn(words_, Phrase::kCannotOpen, path, errno);
    struct stat info;
    if (fstat(fd, &info) != 0) {
      const int number = errno;
      close(fd);
      throw FailedOn(words_, Phrase::kCannotOpen, path, number);
    }
    if (!S_ISREG(info.st_mode)) {
      close(fd);
      if (S_ISDIR(info.st_mode)) throw FailedOn(words_, Phrase::kCannotOpen, path, EISDIR);
      throw FileError(
          FileProblem(words_(Phrase::kCannotOpen), path, words_(Phrase::kNotARegularFile)));
    }
    return std::make_unique<PosixInputFile>(fd, path, info, words_);
  }

  void WriteWhole(const std::string& path, std::string_view data, uint32_t permissions,
                  WriteFallback fallback) override {
    WriteWithMode(path, data, new_file_mode_ & permissions, permissions, fallback);
  }

  void Append(const std::string& path, std::string_view data) override {
    // The log gets the whole block or nothing, interrupted or not. Without
    // blocking: a FIFO with no reader must not hang the run.
    InterruptionsHeld held;
    bool created = false;
    const int fd = OpenToAppend(path, created);
    if (fd < 0) throw FailedOn(words_, Phrase::kCannotOpen, path, errno);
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
    if (number == 0) return;
    // An empty file of this run's making is no log: the next run, or
    // another one's rescue, would take it for its own.
    if (created && regular) RemoveIfStillEmpty(path, info);
    throw FailedOn(words_, Phrase::kCannotWrite, path, number);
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

  // A terminal's user knows the folder the run started from.
  std::string PathToShow(const std::string& path) override { return path; }

  // What tells files apart (FileIdentity).

  bool SameFile(const std::string& a, const std::string& b) override {
    struct stat first, second;
    const bool first_exists = stat(a.c_str(), &first) == 0;
    const bool second_exists = stat(b.c_str(), &second) == 0;
    if (first_exists && second_exists) {
      return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    return !first_exists && !second_exists && PlaceOf(a) == PlaceOf(b);
  }

  bool MayHaveOtherNames(const std::string& path) override {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && (S_ISLNK(info.st_mode) || info.st_nlink > 1);
  }

  std::string NameKey(std::string_view name) const override { return std::string(name); }

  // The command line's result files (ResultFiles).

  void WriteUserFile(const std::string& path, std::string_view data,
                     uint32_t permissions) override {
    if (path == "-") {
      return WriteToStream(STDOUT_FILENO, std::string(words_(Phrase::kStandardOutput)), data);
    }
    struct stat target;
    if (stat(path.c_str(), &target) != 0) {
      // A link that leads nowhere yet stays a link: its file is made.
      struct stat link;
      const bool is_link = lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
      return WriteWhole(is_link ? PlaceOf(path) : path, data, permissions, WriteFallback::kInPlace);
    }
    for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
      if (IsStream(stream, target)) return WriteToStream(stream, path, data);
    }
    if (S_ISDIR(target.st_mode)) throw FailedOn(words_, Phrase::kCannotWrite, path, EISDIR);
    if (!S_ISREG(target.st_mode)) return WriteDirectly(path, data);
    // A link stays a link: the file it leads to is replaced, its bits kept
    // but for who may read it.
    const mode_t kept = target.st_mode & 07777 & (permissions | ~mode_t{0444});
    WriteWithMode(ResolvedPath(path), data, kept, permissions, WriteFallback::kInPlace);
  }

  void ReplaceRegularFile(const std::string& path, std::string_view data, bool check_only,
                          const std::function<void()>& replaced) override {
    const struct stat info = ReplaceableFile(path);
    if (check_only) return replaced();
    TemporaryFile temporary(path);
    if (temporary.fd() < 0) throw FailedOn(words_, Phrase::kCannotCreateBeside, path, errno);
    KeepOwners(temporary, path, info);
    Fill(temporary, path, data, info.st_mode & 07777);
    // What is told is exactly what was changed, interrupted or not.
    InterruptionsHeld held;
    if (const int number = temporary.MoveTo(path); number != 0) {
      throw FailedOn(words_, Phrase::kCannotWrite, path, number);
    }
    replaced();
  }

  void CheckWritable(const std::string& path) override {
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
      if (S_ISDIR(info.st_mode)) throw FailedOn(words_, Phrase::kCannotWrite, path, EISDIR);
      if (access(path.c_str(), W_OK) != 0) throw FailedOn(words_, Phrase::kCannotOpen, path, errno);
      return;
    }
    if (errno != ENOENT) throw FailedOn(words_, Phrase::kCannotOpen, path, errno);
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    if (access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0) {
      throw FailedOn(words_, Phrase::kCannotOpen, path, errno);
    }
  }

 private:
  // WriteWhole giving the new file mode; the fallback narrows the old
  // file's bits to permissions.
  void WriteWithMode(const std::string& path, std::string_view data, mode_t mode,
                     uint32_t permissions, WriteFallback fallback) {
    TemporaryFile temporary(path);
    if (temporary.fd() < 0) {
      const int number = errno;
      if (fallback == WriteFallback::kInPlace && OverwriteInPlace(path, data, permissions)) {
        return;
      }
      throw FailedOn(words_, Phrase::kCannotCreateBeside, path, number);
    }
    Fill(temporary, path, data, mode);
    if (const int number = temporary.MoveTo(path); number != 0) {
      throw FailedOn(words_, Phrase::kCannotWrite, path, number);
    }
  }

  // Gives the temporary file its mode and data.
  void Fill(TemporaryFile& temporary, const std::string& path, std::string_view data, mode_t mode) {
    size_t written;
    const int number =
        fchmod(temporary.fd(), mode) == 0 ? WriteAll(temporary.fd(), data, written) : errno;
    if (number != 0) throw FailedOn(words_, Phrase::kCannotWrite, path, number);
  }

  // The file acceptance may replace: a regular file of one name that its
  // owner may write (a read-only mark holds even for root), owned by the
  // user unless that is root. Raises why not.
  struct stat ReplaceableFile(const std::string& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) throw FailedOn(words_, Phrase::kCannotOpen, path, errno);
    if (S_ISLNK(info.st_mode)) {
      throw RefusedFileError("'" + path + "' is a symbolic link");
    }
    if (!S_ISREG(info.st_mode)) {
      throw RefusedFileError(
          FileProblem(words_(Phrase::kCannotWrite), path, words_(Phrase::kNotARegularFile)));
    }
    if (info.st_nlink > 1) {
      throw RefusedFileError("'" + path + "' has " + std::to_string(info.st_nlink) +
                             " hard links: a new file would part them");
    }
    if ((info.st_mode & S_IWUSR) == 0) {
      throw RefusedFileError("'" + path + "' is marked read-only");
    }
    // A renamed file belongs to whoever made it: only its owner, or root who
    // can give it back, may replace it, whatever its group may write.
    const uid_t user = geteuid();
    if (user != 0 && info.st_uid != user) {
      throw RefusedFileError("'" + path + "' belongs to another user (uid " +
                             std::to_string(info.st_uid) + "): a new file would be yours");
    }
    return info;
  }

  // Gives the temporary file the old one's owner and group; raises where
  // the system refuses them (a group its owner is not in) and it would not
  // already have them.
  void KeepOwners(const TemporaryFile& temporary, const std::string& path, const struct stat& old) {
    (void)!fchown(temporary.fd(), old.st_uid, old.st_gid);
    struct stat now;
    if (fstat(temporary.fd(), &now) != 0) throw FailedOn(words_, Phrase::kCannotWrite, path, errno);
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
      throw RefusedFileError("'" + path + "' would not keep its owner and group (uid " +
                             std::to_string(old.st_uid) + ", gid " + std::to_string(old.st_gid) +
                             ") in a new file");
    }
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
      if (!WriteStandardOutput(data)) throw FailedOn(words_, Phrase::kCannotWrite, path, errno);
      return;
    }
    std::fflush(stderr);
    size_t written;
    if (const int number = WriteAll(stream, data, written); number != 0) {
      throw FailedOn(words_, Phrase::kCannotWrite, path, number);
    }
  }

  // The old file truncated and written, as when no new file can be made in
  // its folder; never through a link, only a regular file. False when it
  // cannot be opened so, or made no more readable than permissions.
  bool OverwriteInPlace(const std::string& path, std::string_view data, uint32_t permissions) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                        new_file_mode_ & permissions);
    if (fd < 0) return false;
    struct stat info;
    const mode_t allowed = (fstat(fd, &info) == 0 ? info.st_mode : 0) & permissions & 07777;
    if (!S_ISREG(info.st_mode) || ((info.st_mode & 07777) != allowed && fchmod(fd, allowed) != 0)) {
      close(fd);
      return false;
    }
    size_t written;
    int number = ftruncate(fd, 0) == 0 ? WriteAll(fd, data, written) : errno;
    if (close(fd) != 0 && number == 0) number = errno;
    if (number != 0) throw FailedOn(words_, Phrase::kCannotWrite, path, number);
    return true;
  }

  // A device or a pipe: written as it is, without waiting for a reader.
  void WriteDirectly(const std::string& path, std::string_view data) {
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw FailedOn(words_, Phrase::kCannotOpen, path, errno);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size_t written;
    int number = WriteAll(fd, data, written);
    if (close(fd) != 0 && number == 0) number = errno;
    if (number != 0) throw FailedOn(words_, Phrase::kCannotWrite, path, number);
  }

  static std::string ResolvedPath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string result(resolved);
    std::free(resolved);
    return result;
  }

  // Opens path to append, without blocking; created tells whether this
  // call made the file (it did not exist before). Returns -1 with errno.
  static int OpenToAppend(const std::string& path, bool& created) {
    constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK;
    for (;;) {
      int fd = open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
      created = fd >= 0;
      if (fd >= 0 || errno != EEXIST) return fd;
      fd = open(path.c_str(), kFlags);
      if (fd >= 0 || errno != ENOENT) return fd;
      struct stat link;
      // A link that leads nowhere yet: its file is made, as before.
      if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        return open(path.c_str(), kFlags | O_CREAT, 0666);
      }
      // Removed in between: try again.
    }
  }

  // Removes the file made at path if it is still that file and empty.
  static void RemoveIfStillEmpty(const std::string& path, const struct stat& made) {
    struct stat now;
    if (lstat(path.c_str(), &now) == 0 && now.st_dev == made.st_dev && now.st_ino == made.st_ino &&
        now.st_size == 0) {
      unlink(path.c_str());
    }
  }

  static int OpenForReading(const std::string& path) {
    // Non-blocking so a FIFO in place of a file cannot hang the batch.
    return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }

  void CreateEmpty(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) throw FailedOn(words_, Phrase::kCannotCreate, path, errno);
    if (fd >= 0) close(fd);
  }

  // The umask can only be read by setting it: it is set back at once.
  static mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
  }

  Words words_;
  SignalDispositions signals_;
  mode_t new_file_mode_;
};

}  // namespace

std::unique_ptr<PosixDisk> MakePosixDisk(Words words) {
  return std::make_unique<PosixFileSystem>(words);
}

}  // namespace tester
