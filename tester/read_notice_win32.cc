// Test helper: waits for the helper process that shows tester's end notice,
// writes the text its icon's window bears (UTF-8) to a file, optionally
// the screen as a bitmap, then waits for the helper to end by itself.
// Usage: read_notice OUT-FILE MILLISECONDS [SCREEN.bmp]
// Exits 1 when no notice came within MILLISECONDS, 3 when it was still
// there MILLISECONDS after it came.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <vector>
#include "window_text_win32.h"

namespace {

// The notice's window once its icon is in place (it bears a text then).
HWND WaitForNotice(DWORD limit) {
  for (DWORD waited = 0; waited < limit; waited += 50) {
    HWND window = FindWindowW(L"tester-aviso", nullptr);
    if (window != nullptr && GetWindowTextLengthW(window) > 0) return window;
    Sleep(50);
  }
  return nullptr;
}

// The whole screen as a 24-bit bitmap file, for a person to look at.
void SaveScreen(const char* path) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  BITMAPINFOHEADER info{sizeof info, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  const DWORD row = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  std::vector<char> pixels(row * height);
  GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info),
            DIB_RGB_COLORS);
  BITMAPFILEHEADER file{0x4D42,
                        static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof info + pixels.size()),
                        0, 0, sizeof(BITMAPFILEHEADER) + sizeof info};
  if (FILE* out = std::fopen(path, "wb")) {
    std::fwrite(&file, sizeof file, 1, out);
    std::fwrite(&info, sizeof info, 1, out);
    std::fwrite(pixels.data(), 1, pixels.size(), out);
    std::fclose(out);
  }
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fputs("usage: read_notice OUT-FILE MILLISECONDS [SCREEN.bmp]\n", stderr);
    return 2;
  }
  const DWORD limit = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
  HWND window = WaitForNotice(limit);
  if (window == nullptr) return 1;
  FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 2;
  std::fputs(Utf8TextOf(window).c_str(), out);
  std::fclose(out);
  if (argc == 4) {
    Sleep(1500);  // the balloon comes in after the icon
    SaveScreen(argv[3]);
  }
  for (DWORD waited = 0; waited < limit; waited += 100) {
    if (!IsWindow(window)) return 0;
    Sleep(100);
  }
  return 3;
}
