// Test helper: waits for tester's message box, writes its title and its
// whole text (UTF-8, so that real names can be compared) to a file, and
// closes it with OK, as a user would.
// Usage: read_box OUT-FILE MILLISECONDS
// Exits 1 when no box came within MILLISECONDS.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "window_text_win32.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: read_box OUT-FILE MILLISECONDS\n", stderr);
    return 2;
  }
  const DWORD limit = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
  HWND box = nullptr;
  for (DWORD waited = 0; box == nullptr && waited < limit; waited += 50) {
    box = FindWindowA("#32770", "tester");  // no other program's dialog
    if (box == nullptr) Sleep(50);
  }
  if (box == nullptr) return 1;
  Sleep(200);  // let it finish drawing
  const std::string text = Utf8TextOf(GetDlgItem(box, 0xFFFF));
  FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 2;
  std::fprintf(out, "title: %s\n%s", Utf8TextOf(box).c_str(), text.c_str());
  std::fclose(out);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  return 0;
}
