// Test helper: starts a program with exactly the command line a file holds,
// as a shortcut does, quotes and all (Wine would escape quotes given as
// arguments), waits for it and exits with its exit status. The file is
// UTF-8, so that the line can hold any name, as Explorer's does.
// Usage: launch COMMAND-LINE-FILE
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: launch COMMAND-LINE-FILE\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string command_line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int length = static_cast<int>(command_line.size());
  std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, command_line.data(), length, nullptr, 0),
                    L'\0');
  MultiByteToWideChar(CP_UTF8, 0, command_line.data(), length, wide.data(),
                      static_cast<int>(wide.size()));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, wide.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::fprintf(stderr, "launch: cannot start: error %lu\n", GetLastError());
    return 2;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 2;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}
