#ifndef TESTER_DESKTOP_H_
#define TESTER_DESKTOP_H_

#include <functional>
#include <string>
#include <vector>

#include "batch.h"
#include "path_kind.h"
#include "system.h"

namespace tester {

// What the desktop tells when a batch has written its block: a notice that
// asks for nothing, shown by a helper process of its own.
struct EndNotice {
  std::string title;
  std::string text;      // the counts, where the log and the reports are
  std::string log_path;  // what a click on the notice opens
};

// What the desktop asks of Windows beside files and boxes.
struct DesktopSurroundings {
  // The command line as Windows splits it (dropped items come so), without
  // the program's name.
  std::vector<std::string> items;
  PathKindQuery path_kind;
  // Starts the notice and returns at once; the batch never waits for it.
  std::function<void(const EndNotice&)> announce;
};

// The desktop program: dropped folders and test files, or one raw argument
// string "directory!pattern!log", or /?, -h, --help or --version alone.
// Returns the process exit status.
int DesktopMain(const System& system, const std::string& arguments,
                const DesktopSurroundings& surroundings);

// The help box's text: the desktop's usage in Windows form, laid out for a
// message box.
std::string DesktopUsage();

// The notice of a batch that wrote its block to log_path.
EndNotice EndNoticeOf(FileSystem& files, const BatchCounts& counts, const std::string& directory,
                      const std::string& log_path);

}  // namespace tester

#endif  // TESTER_DESKTOP_H_
