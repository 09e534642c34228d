// Test helper: waits for tester's message box, writes its title and its
// whole text (UTF-8, so that real names can be compared) to a file, and
// closes it with OK, as a user would.
// Usage: read_box OUT-FILE MILLISECONDS
// Exits 1 when no box came within MILLISECONDS.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The text of a window, however long, in UTF-8.
std::string TextOf(HWND window) {
  std::wstring wide(GetWindowTextLengthW(window) + 1, L'\0');
  wide.resize(GetWindowTextW(window, wide.data(), static_cast<int>(wide.size())));
  const int length = static_cast<int>(wide.size());
  std::string text(WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr,
                                       nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(),
                      static_cast<int>(text.size()), nullptr, nullptr);
  return text;
}

}  // namespace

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
  const std::string text = TextOf(GetDlgItem(box, 0xFFFF));
  FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 2;
  std::fprintf(out, "title: %s\n%s", TextOf(box).c_str(), text.c_str());
  std::fclose(out);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  return 0;
}
