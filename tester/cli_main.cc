// The Linux command line's entry: the POSIX system layers, what the run
// learns from around it, and the command line itself.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "clock-posix.h"
#include "command_line.h"
#include "disk-posix.h"
#include "exit_status.h"

namespace {

// Local wall-clock time as YYYY-MM-DDTHH:MM:SS, or an empty text when localtime_r fails.
std::string LocalTimestamp() {
  const time_t now = time(nullptr);
  tm local;
  char text[32] = "";
  if (localtime_r(&now, &local) != nullptr) strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = "";
  // One byte is held back so the zero-filled last byte still ends a name cut short.
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

tester::Surroundings ReadSurroundings() {
  // NO_COLOR counts only when set and not empty.
  const char* no_color = std::getenv("NO_COLOR");
  return {tester::MonotonicSeconds, LocalTimestamp(), HostName(),
          no_color != nullptr && *no_color != '\0'};
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tester;
  std::unique_ptr<PosixDisk> disk;
  try {
    // The disk is made first; if that fails, no display exists yet, so the error goes straight to
    // standard error.
    disk = MakePosixDisk(EnglishPhrase);
  } catch (const Error& error) {
    std::fprintf(stderr, "tester: %s\n", error.description.c_str());
    return kExitTrouble;
  }
  const std::unique_ptr<Display> display = MakeSystemDisplay(EnglishPhrase);
  const System system{*disk, *disk, *display, EnglishPhrase};
  // argv[0] is left out: only the words after the program name reach CommandLineMain.
  return CommandLineMain(system, *disk, ReadSurroundings(),
                         std::vector<std::string>(argv + 1, argv + argc));
}
