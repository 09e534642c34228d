// The checker's files on the Windows desktop.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "disk-win32.h"
#include "names-win32.h"
#include "phrases.h"

namespace tester {

namespace {

// The system's own text for an error number, without its closing line end.
std::string SystemMessage(DWORD number) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, number, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length != 0 ? std::string(text, length) : "error " + std::to_string(number);
  LocalFree(text);
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}

// How long a file held by someone else is waited for before the ordinary
// error path; documented in the README.
constexpr DWORD kLockWaitMilliseconds = 5000;
constexpr NTSTATUS kStatusDeletePending = static_cast<NTSTATUS>(0xC0000056);

extern "C" NTSTATUS NTAPI RtlGetLastNtStatus(void);

// What Windows answers while another program (a second run, a virus scanner,
// a backup tool) has the file open, or is replacing it: it passes within
// moments. A missing folder or a denied permission does not.
bool IsTransientLock(DWORD number) {
  return number == ERROR_SHARING_VIOLATION || number == ERROR_LOCK_VIOLATION ||
         (number == ERROR_ACCESS_DENIED && RtlGetLastNtStatus() == kStatusDeletePending);
}

// Calls attempt() until it succeeds, fails for a reason transient() does
// not take for passing, or has waited kLockWaitMilliseconds, with pauses
// growing from 10 ms to 500 ms. attempt returns whether it succeeded and
// leaves the reason in GetLastError(); so does this.
template <typename Attempt, typename Transient>
bool RetryWhile(Attempt attempt, Transient transient) {
  DWORD waited = 0;
  DWORD pause = 10;
  for (;;) {
    if (attempt()) return true;
    const DWORD number = GetLastError();
    if (!transient(number) || waited >= kLockWaitMilliseconds) {
      SetLastError(number);
      return false;
    }
    Sleep(pause);
    waited += pause;
    pause = std::min<DWORD>(2 * pause, 500);
  }
}

template <typename Attempt>
bool RetryWhileLocked(Attempt attempt) {
  return RetryWhile(attempt, IsTransientLock);
}

bool StartsWith(std::wstring_view text, std::wstring_view start) {
  return text.substr(0, start.size()) == start;
}

// Already in a form Windows takes as it is: \\?\ (no length limit) or
// \\.\ (a device).
bool IsVerbatim(std::wstring_view path) {
  return StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\");
}

// path made absolute against the current folder, or path when Windows
// cannot tell.
std::wstring FullWidePath(const std::wstring& path) {
  const DWORD room = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (room == 0) return path;
  std::wstring full(room, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), room, full.data(), nullptr);
  if (length == 0 || length >= room) return path;
  full.resize(length);
  return full;
}

// Paths from this length on are handed over with the \\?\ prefix: the
// plain form stops at MAX_PATH, and at 12 less for a folder's own path.
constexpr size_t kPlainPathLimit = MAX_PATH - 12;

// A path as Windows is handed it: in UTF-16, the user's own characters;
// a long one made absolute and given \\?\ (\\?\UNC\ for a share), which
// lifts the length limit. Short paths go as they are, as they always did.
std::wstring SystemPath(const std::string& path) {
  const std::wstring wide = WideFromInternal(path);
  if (IsVerbatim(wide)) return wide;
  const std::wstring full = FullWidePath(wide);
  if (full.size() < kPlainPathLimit) return wide;
  if (IsVerbatim(full)) return full;
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// CreateFileW, with transient locks waited out.
HANDLE CreateFileWaiting(const std::string& path, DWORD access, DWORD sharing, DWORD disposition) {
  const std::wstring system_path = SystemPath(path);
  HANDLE file = INVALID_HANDLE_VALUE;
  RetryWhileLocked([&] {
    file = CreateFileW(system_path.c_str(), access, sharing, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE;
  });
  return file;
}

// Whether path is there as a file that may be replaced: not a folder, not
// marked read-only.
bool IsReplaceableFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

// Renames from over to, waiting out locks. Replacing a file that another
// run is replacing at the same moment answers "access denied" rather than
// a sharing violation; while to is there as a replaceable file, that passes
// as a lock does. An open that is denied is not waited on: that is a real
// denial.
bool ReplaceWaiting(const std::string& from, const std::string& to) {
  const std::wstring system_from = SystemPath(from);
  const std::wstring system_to = SystemPath(to);
  return RetryWhile(
      [&] {
        return MoveFileExW(system_from.c_str(), system_to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
      },
      [&](DWORD number) {
        return IsTransientLock(number) ||
               (number == ERROR_ACCESS_DENIED && IsReplaceableFile(system_to));
      });
}

Error FailedOn(Words words, Phrase phrase, const std::string& path, DWORD number) {
  return FileError(FileProblem(words(phrase), path, SystemMessage(number)));
}

// Closes the handle when it goes out of scope; errors are ignored.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Closes now, for callers that must know whether the close worked.
  bool Close() {
    const bool closed = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

// Writes all of data; returns the error number, 0 on success.
DWORD WriteAll(HANDLE file, std::string_view data) {
  while (!data.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, data.data(), chunk, &written, nullptr)) {
      return GetLastError();
    }
    if (written == 0) return ERROR_WRITE_FAULT;
    data.remove_prefix(written);
  }
  return 0;
}

class Win32InputFile : public InputFile {
 public:
  Win32InputFile(HANDLE file, std::string path, int64_t size, Words words)
      : file_(file), path_(std::move(path)), size_(size), words_(words) {}

  int64_t Size() const override { return size_; }
  uint32_t Permissions() const override { return kAnyAccess; }

 private:
  size_t ReadSome(char* into, size_t room) override {
    const DWORD wanted = static_cast<DWORD>(std::min<size_t>(room, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(file_.get(), into, wanted, &got, nullptr)) {
      throw FailedOn(words_, Phrase::kCannotRead, path_, GetLastError());
    }
    return static_cast<size_t>(got);
  }

  void MoveTo(uint64_t offset) override {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file_.get(), to, nullptr, FILE_BEGIN)) {
      throw FailedOn(words_, Phrase::kCannotRead, path_, GetLastError());
    }
  }

  Handle file_;
  std::string path_;
  int64_t size_;
  Words words_;
};

bool IsListedFile(const WIN32_FIND_DATAW& found) {
  constexpr DWORD kLeftOut =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  return (found.dwFileAttributes & kLeftOut) == 0;
}

// Opens path to write at its end, waiting out transient locks; created
// tells whether this call made the file (then with the right to delete it
// again). Writing is not shared: a second run waits until the first has
// added its block.
HANDLE OpenToAppend(const std::string& path, bool& created) {
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 3; ++attempt) {  // removed in between: again
    file = CreateFileWaiting(path, GENERIC_WRITE | DELETE, FILE_SHARE_READ, CREATE_NEW);
    created = file != INVALID_HANDLE_VALUE;
    const DWORD why = GetLastError();
    if (created || (why != ERROR_FILE_EXISTS && why != ERROR_ALREADY_EXISTS)) return file;
    file = CreateFileWaiting(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_NOT_FOUND) return file;
  }
  return file;
}

// Marks a file this run made to go when it is closed, if it is still empty:
// an empty log would be taken by the next run, or another's rescue.
void DeleteIfEmpty(HANDLE file) {
  LARGE_INTEGER size{};
  FILE_DISPOSITION_INFO gone{TRUE};
  if (GetFileSizeEx(file, &size) && size.QuadPart == 0) {
    SetFileInformationByHandle(file, FileDispositionInfo, &gone, sizeof gone);
  }
}

// Appends data to the end of path; the file is created when absent.
void AppendTo(Words words_, const std::string& path, std::string_view data) {
  bool created = false;
  Handle file(OpenToAppend(path, created));
  if (!file.valid()) throw FailedOn(words_, Phrase::kCannotOpen, path, GetLastError());
  LARGE_INTEGER old_end{};
  DWORD number = 0;
  if (!SetFilePointerEx(file.get(), LARGE_INTEGER{}, &old_end, FILE_END)) {
    number = GetLastError();  // nothing written yet
  } else if ((number = WriteAll(file.get(), data)) != 0) {
    // Take back the partly written block: the log holds whole blocks only.
    SetFilePointerEx(file.get(), old_end, nullptr, FILE_BEGIN);
    SetEndOfFile(file.get());
  }
  if (number != 0 && created) DeleteIfEmpty(file.get());
  if (!file.Close() && number == 0) number = GetLastError();
  if (number != 0) throw FailedOn(words_, Phrase::kCannotWrite, path, number);
}

class Win32FileSystem : public Win32Disk {
 public:
  explicit Win32FileSystem(Words words) : words_(words) {}

  std::string_view Separator() const override { return "\\"; }

  std::vector<std::string> ListSources(const std::string& directory,
                                       const std::string& pattern) override {
    const std::wstring wildcard = SystemPath(directory + "\\" + pattern + ".s");
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(wildcard.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD number = GetLastError();
      // Nothing matches (some network shares answer the second way).
      if (number == ERROR_FILE_NOT_FOUND || number == ERROR_NO_MORE_FILES) return {};
      throw FailedOn(words_, Phrase::kCannotList, directory, number);
    }
    std::vector<std::string> names;
    do {
      if (IsListedFile(found)) names.push_back(InternalFromWide(found.cFileName));
    } while (FindNextFileW(search, &found));
    const DWORD number = GetLastError();
    FindClose(search);
    if (number != ERROR_NO_MORE_FILES)
      throw FailedOn(words_, Phrase::kCannotList, directory, number);
    return names;
  }

  std::unique_ptr<InputFile> Open(const std::string& path, IfAbsent if_absent) override {
    if (if_absent == IfAbsent::kCreateEmpty) {
      return Opened(OpenForReading(path, OPEN_ALWAYS), path);
    }
    HANDLE file = OpenForReading(path, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) return nullptr;
    return Opened(file, path);
  }

  // The file opened at path, or the reason it cannot be read as one.
  std::unique_ptr<InputFile> Opened(HANDLE file, const std::string& path) {
    if (file == INVALID_HANDLE_VALUE) {
      throw FailedOn(words_, Phrase::kCannotOpen, path, GetLastError());
    }
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK) {  // a device or a pipe
      CloseHandle(file);
      throw FileError(
          FileProblem(words_(Phrase::kCannotOpen), path, words_(Phrase::kNotARegularFile)));
    }
    if (!GetFileSizeEx(file, &size)) {
      const DWORD number = GetLastError();
      CloseHandle(file);
      throw FailedOn(words_, Phrase::kCannotOpen, path, number);
    }
    return std::make_unique<Win32InputFile>(file, path, size.QuadPart, words_);
  }

  void WriteWhole(const std::string& path, std::string_view data, uint32_t,
                  WriteFallback fallback) override {
    std::string temporary;
    Handle file(CreateTemporaryBeside(path, temporary));
    if (!file.valid()) {
      const DWORD number = GetLastError();
      // Near the path limit the temporary name may be the longer one.
      if (fallback == WriteFallback::kInPlace && OverwriteInPlace(path, data)) return;
      throw FailedOn(words_, Phrase::kCannotCreateBeside, path, number);
    }
    DWORD number = WriteAll(file.get(), data);
    if (!file.Close() && number == 0) number = GetLastError();
    if (number == 0 && !ReplaceWaiting(temporary, path)) number = GetLastError();
    if (number != 0) {
      DeleteFileW(SystemPath(temporary).c_str());
      throw FailedOn(words_, Phrase::kCannotWrite, path, number);
    }
  }

  void Append(const std::string& path, std::string_view data) override {
    AppendTo(words_, path, data);
  }

  // A desktop program has no standard output: the block goes to a file.
  bool WriteStandardOutput(std::string_view) override { return false; }

  std::string TemporaryFolder() override {
    wchar_t folder[MAX_PATH + 1] = L"";
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    return length != 0 && length <= MAX_PATH ? InternalFromWide({folder, length}) : "";
  }

  // The desktop has no current folder the user sees.
  std::string PathToShow(const std::string& path) override { return FullPath(path); }

  // What tells files apart (FileIdentity).

  // By identity where both exist (any spelling, letter case, / or \, a
  // trailing dot, a hard link), else by full path, letter case aside.
  bool SameFile(const std::string& a, const std::string& b) override {
    BY_HANDLE_FILE_INFORMATION first, second;
    const bool first_exists = IdentityOf(a, first);
    const bool second_exists = IdentityOf(b, second);
    if (first_exists && second_exists) {
      return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
             first.nFileIndexHigh == second.nFileIndexHigh &&
             first.nFileIndexLow == second.nFileIndexLow;
    }
    if (first_exists || second_exists) return false;
    const std::wstring full_a = FullWidePath(WideFromInternal(a));
    const std::wstring full_b = FullWidePath(WideFromInternal(b));
    return CompareStringOrdinal(full_a.c_str(), static_cast<int>(full_a.size()), full_b.c_str(),
                                static_cast<int>(full_b.size()), TRUE) == CSTR_EQUAL;
  }

  bool MayHaveOtherNames(const std::string& path) override {
    BY_HANDLE_FILE_INFORMATION info;
    return IdentityOf(path, info) &&
           (info.nNumberOfLinks > 1 || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT));
  }

  std::string NameKey(std::string_view name) const override {
    std::string key(name.substr(0, name.find_last_not_of(". ") + 1));
    if (!key.empty()) CharLowerBuffA(key.data(), static_cast<DWORD>(key.size()));
    return key;
  }

 private:
  // What tells a file apart from every other: its volume and index. False
  // where path names nothing that can be opened.
  static bool IdentityOf(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    Handle file(CreateFileW(SystemPath(path).c_str(), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file.valid() && GetFileInformationByHandle(file.get(), &info);
  }

  // Others may read, write or delete it meanwhile, as on a shared disk.
  static HANDLE OpenForReading(const std::string& path, DWORD disposition) {
    return CreateFileWaiting(path, GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, disposition);
  }

  static std::string FullPath(const std::string& path) {
    const std::wstring wide = WideFromInternal(path);
    return IsVerbatim(wide) ? path : InternalFromWide(FullWidePath(wide));
  }

  // The file truncated and written, as when no new file can be made in its
  // folder. False when it cannot be opened so.
  bool OverwriteInPlace(const std::string& path, std::string_view data) {
    Handle file(CreateFileWaiting(path, GENERIC_WRITE, 0, CREATE_ALWAYS));
    if (!file.valid()) return false;
    DWORD number = WriteAll(file.get(), data);
    if (!file.Close() && number == 0) number = GetLastError();
    if (number != 0) throw FailedOn(words_, Phrase::kCannotWrite, path, number);
    return true;
  }

  // A new file in the folder of `beside` with a short name of its own, so
  // that a long but legal name beside it still works; its name in name.
  static HANDLE CreateTemporaryBeside(const std::string& beside, std::string& name) {
    const std::string folder = beside.substr(0, beside.find_last_of("\\/") + 1);
    static unsigned serial = 0;
    for (;;) {
      name = folder + ".tester-" + std::to_string(GetCurrentProcessId()) + "-" +
             std::to_string(++serial) + ".tmp";
      HANDLE file = CreateFileWaiting(name, GENERIC_WRITE, 0, CREATE_NEW);
      if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) {
        return file;
      }
    }
  }

  Words words_;
};

}  // namespace

std::unique_ptr<Win32Disk> MakeWin32Disk(Words words) {
  return std::make_unique<Win32FileSystem>(words);
}

}  // namespace tester
