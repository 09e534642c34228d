// The desktop program's entry: the Windows system layers, the command line
// taken in UTF-16 and held as the desktop holds names, and the end notice.
#include <windows.h>
#include <shellapi.h>

#include "arguments.h"
#include "desktop.h"
#include "disk-win32.h"
#include "names-win32.h"
#include "notice-win32.h"
#include "path_kind-win32.h"

namespace {

// The command line as Windows splits it, as dropped items reach us.
std::vector<std::string> ItemsOf(const wchar_t* command_line) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(command_line, &count);
  std::vector<std::string> items;
  if (words == nullptr) return items;
  for (int i = 1; i < count; ++i) items.push_back(tester::InternalFromWide(words[i]));
  LocalFree(words);
  return items;
}

}  // namespace

int main() {
  using namespace tester;
  const wchar_t* command_line = GetCommandLineW();
  const std::vector<std::string> items = ItemsOf(command_line);
  if (!items.empty() && items[0] == kEndNoticeOption) return ShowEndNotice(items);
  const std::unique_ptr<Win32Disk> disk = MakeWin32Disk(SpanishPhrase);
  const std::unique_ptr<Display> display = MakeSystemDisplay(SpanishPhrase);
  // Windows hands over one raw line; argv would have lost its quotes.
  return DesktopMain(System{*disk, *disk, *display, SpanishPhrase, AnsiFromUtf16},
                     ArgumentsAfterProgramName(InternalFromWide(command_line)),
                     {items, KindOfPath, StartEndNotice});
}
