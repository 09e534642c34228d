// The checker's system layer on the Windows desktop: no window of its own,
// the busy mouse pointer while the batch runs, and one message box.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>

#include "arguments.h"
#include "batch.h"
#include "platform.h"

namespace tester {

namespace {

// The caption of every message box here; the read_box helper finds the box by this exact title.
constexpr char kTitle[] = "tester";

// The system's own text for an error number, without its closing line end.
std::string SystemMessage(DWORD number) {
  char* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through &text, hence
  // the cast; length is 0 on failure.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, number, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // A number with no system text gives, say, "error 1234".
  std::string message = length != 0 ? std::string(text, length)
                                    : "error " + std::to_string(number);
  LocalFree(text);
  // System texts end in a line break, so "Access is denied.\r\n" becomes "Access is denied.".
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ')) {
    message.pop_back();
  }
  return message;
}

// The Error's code is the Windows error number; a description reads, for example, "cannot open
// 'C:\t\a.s': Access is denied.".
Error FileError(std::string_view what, const std::string& path, DWORD number) {
  return Error{static_cast<int>(number), "tester",
               std::string(what) + " '" + path + "': " + SystemMessage(number)};
}

// Closes the handle when it goes out of scope; errors are ignored.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  // Only a valid handle is closed; Close leaves INVALID_HANDLE_VALUE behind, so the destructor
  // does not close the handle a second time.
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
    // WriteFile takes a DWORD count, so large data goes in pieces of at most 1 GiB: 3 GiB takes
    // three calls.
    const DWORD chunk = static_cast<DWORD>(
        std::min<size_t>(data.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, data.data(), chunk, &written, nullptr)) {
      return GetLastError();
    }
    // A successful call that writes nothing would loop forever, so it is reported as a write
    // fault.
    if (written == 0) return ERROR_WRITE_FAULT;
    data.remove_prefix(written);
  }
  return 0;
}

// Owns its handle through Handle, so destruction closes it; size_ is the size seen at open.
class Win32InputFile : public InputFile {
 public:
  Win32InputFile(HANDLE file, std::string path, int64_t size)
      : file_(file), path_(std::move(path)), size_(size) {}

  int64_t Size() const override { return size_; }

  // Reads up to the end of the file, even if its size changed since the open.
  FileContent ReadAll() override {
    try {
      // The callback fills up to room bytes and returns how many it got; ReadFile reports 0 at the
      // end of the file.
      return FileContent::ReadUntilEnd(size_, [this](char* into, size_t room) {
        const DWORD wanted = static_cast<DWORD>(std::min<size_t>(room, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(file_.get(), into, wanted, &got, nullptr)) {
          throw FileError("cannot read", path_, GetLastError());
        }
        return static_cast<size_t>(got);
      });
    } catch (const std::bad_alloc&) {
      throw FileError("cannot read", path_, ERROR_NOT_ENOUGH_MEMORY);
    }
  }

 private:
  Handle file_;
  std::string path_;
  int64_t size_;
};

bool IsListedFile(const WIN32_FIND_DATAA& found) {
  // Folders, hidden entries and system entries are skipped, so a folder named "x.s" is not listed
  // as a source.
  constexpr DWORD kLeftOut = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                             FILE_ATTRIBUTE_SYSTEM;
  return (found.dwFileAttributes & kLeftOut) == 0;
}

// Appends data to the end of path; the file is created when absent.
void AppendTo(const std::string& path, std::string_view data) {
  // OPEN_ALWAYS creates an absent file empty.
  Handle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throw FileError("cannot open", path, GetLastError());
  LARGE_INTEGER old_end{};
  // The old end is recorded on the way there, so a failed write can be cut back to it.
  DWORD number = SetFilePointerEx(file.get(), LARGE_INTEGER{}, &old_end, FILE_END)
                     ? WriteAll(file.get(), data)
                     : GetLastError();
  if (number != 0) {
    // Take back a partly written block: the log holds whole blocks only. No
    // one else can have appended meanwhile: writing is not shared.
    SetFilePointerEx(file.get(), old_end, nullptr, FILE_BEGIN);
    SetEndOfFile(file.get());
  }
  // A failed close counts only when writing went well, so the first error is the one reported.
  if (!file.Close() && number == 0) number = GetLastError();
  if (number != 0) throw FileError("cannot write", path, number);
}

class Win32Platform : public Platform {
 public:
  std::string_view Separator() const override { return "\\"; }

  std::vector<std::string> ListSources(const std::string& directory,
                                       const std::string& pattern) override {
    // The directory "C:\t" with the pattern "*" searches "C:\t\*.s".
    const std::string wildcard = directory + "\\" + pattern + ".s";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(wildcard.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD number = GetLastError();
      if (number == ERROR_FILE_NOT_FOUND) return {};  // nothing matches
      throw FileError("cannot list", directory, number);
    }
    std::vector<std::string> names;
    do {
      if (IsListedFile(found)) names.emplace_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    // The loop ends when FindNextFileA fails; its error is read before FindClose, and only
    // ERROR_NO_MORE_FILES means the end was reached.
    const DWORD number = GetLastError();
    FindClose(search);
    if (number != ERROR_NO_MORE_FILES) throw FileError("cannot list", directory, number);
    return names;
  }

  std::unique_ptr<InputFile> OpenOrCreate(const std::string& path) override {
    // OPEN_ALWAYS creates an absent file empty; full sharing lets others keep writing, renaming or
    // deleting the file while it is read.
    HANDLE file = CreateFileA(
        path.c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      throw FileError("cannot open", path, GetLastError());
    }
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK) {  // a device or a pipe
      // The raw handle is not yet owned by a Handle, so each failure closes it by hand.
      CloseHandle(file);
      throw Error{ERROR_INVALID_FUNCTION, "tester",
                  "cannot open '" + path + "': not a regular file"};
    }
    if (!GetFileSizeEx(file, &size)) {
      const DWORD number = GetLastError();
      CloseHandle(file);
      throw FileError("cannot open", path, number);
    }
    return std::make_unique<Win32InputFile>(file, path, size.QuadPart);
  }

  void Remove(const std::string& path) override {
    if (!DeleteFileA(path.c_str())) {
      throw FileError("cannot delete", path, GetLastError());
    }
  }

  void WriteWhole(const std::string& path, std::string_view data) override {
    // The process id keeps two runs from sharing a temporary: "r.txt" from process 1234 goes
    // through "r.txt.1234.tmp".
    const std::string temporary =
        path + "." + std::to_string(GetCurrentProcessId()) + ".tmp";
    Handle file(CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
      throw FileError("cannot create a file beside", path, GetLastError());
    }
    DWORD number = WriteAll(file.get(), data);
    // The temporary is closed before the rename, and a failed close skips the rename, so path
    // stays as it was.
    if (!file.Close() && number == 0) number = GetLastError();
    if (number == 0 &&
        !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      number = GetLastError();
    }
    // On any failure the temporary is removed and the error raised names path.
    if (number != 0) {
      DeleteFileA(temporary.c_str());
      throw FileError("cannot write", path, number);
    }
  }

  void Append(const std::string& path, std::string_view data) override {
    AppendTo(path, data);
  }

  void BusyProgress(int, int, std::string_view) override {
    // The three arguments are not used; only the first call after construction or BusyEnd sets the
    // waiting pointer.
    if (busy_) return;
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    busy_ = true;
  }

  void BusyEnd() override {
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    busy_ = false;
  }

  void ShowMessage(std::string_view text) override {
    MessageBoxA(nullptr, std::string(text).c_str(), kTitle,
                MB_OK | MB_ICONINFORMATION);
  }

  void ShowError(std::string_view text) override {
    MessageBoxA(nullptr, std::string(text).c_str(), kTitle, MB_OK | MB_ICONERROR);
  }

  void ShowSummary(std::string_view text) override { ShowMessage(text); }

  double MonotonicSeconds() override {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // Ticks divided by ticks per second: 30,000,000 ticks at 10,000,000 per second give 3.0
    // seconds.
    return static_cast<double>(now.QuadPart) / frequency.QuadPart;
  }

  std::string LocalTimestamp() override {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[32];
    // Every field is zero-padded, so a four-digit year gives 19 characters.
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", now.wYear,
                  now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    return text;
  }

  std::string HostName() override {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = "";
    // size goes in as the buffer's capacity and comes back as the name's length without the null;
    // a failure yields an empty name.
    DWORD size = sizeof name;
    return GetComputerNameA(name, &size) ? std::string(name, size) : "";
  }

  // The block goes to LOG.recuperado beside the log first, so that the user
  // finds it where the log should be; failing that, to the temporary folder.
  void ReportLogFailure(const std::string& log_path, const Error& error,
                        std::string_view log_text) override {
    // The block is saved before the box, which waits for the user's OK.
    SaveRescuedBlock(log_path, log_text);
    const std::string text = "Ha ocurrido un error al tratar de escribir el LOG"
                             "\r\n\r\n" + error.description;
    MessageBoxA(nullptr, text.c_str(), kTitle, MB_OK | MB_ICONERROR);
  }

 private:
  static void SaveRescuedBlock(const std::string& log_path,
                               std::string_view log_text) {
    char temporary[MAX_PATH + 1] = "";
    // The returned folder ends in a backslash, so the file name is joined directly; if the call
    // fails, the second place is a bare name in the current folder.
    GetTempPathA(sizeof temporary, temporary);
    // The first place that takes the whole block ends the search; failures at both places are
    // dropped.
    for (const std::string& place :
         {log_path + ".recuperado", std::string(temporary) + "tester-log.recuperado"}) {
      try {
        AppendTo(place, log_text);
        return;
      } catch (const Error&) {
        // Try the next place.
      }
    }
  }

  bool busy_ = false;
};

}  // namespace

int ProgramMain(int, char**) {
  // Windows hands over one raw line; argv would have lost its quotes.
  Win32Platform platform;
  // argc and argv go unused; the arguments come from the raw line that GetCommandLineA returns.
  return Main(platform, ArgumentsAfterProgramName(GetCommandLineA()));
}

std::unique_ptr<Platform> MakeSystemPlatform() {
  return std::make_unique<Win32Platform>();
}

}  // namespace tester
