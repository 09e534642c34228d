// The desktop program's entry: the Windows system layers and the one raw
// argument string.
#include <windows.h>

#include "arguments.h"
#include "desktop.h"
#include "names-win32.h"

int main() {
  using namespace tester;
  const std::unique_ptr<FileSystem> files = MakeSystemFileSystem(SpanishPhrase);
  const std::unique_ptr<Display> display = MakeSystemDisplay(SpanishPhrase);
  // Windows hands over one raw line; argv would have lost its quotes.
  return DesktopMain(System{*files, *display, SpanishPhrase, AnsiFromUtf16},
                     ArgumentsAfterProgramName(InternalFromWide(GetCommandLineW())));
}
