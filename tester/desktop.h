#ifndef TESTER_DESKTOP_H_
#define TESTER_DESKTOP_H_

#include <string>

#include "system.h"

namespace tester {

// The desktop program: one raw argument string "directory!pattern!log", or
// /?, -h, --help or --version alone. Returns the process exit status.
int DesktopMain(const System& system, const std::string& arguments);

// The help box's text: the desktop's usage in Windows form, laid out for a
// message box.
std::string DesktopUsage();

}  // namespace tester

#endif  // TESTER_DESKTOP_H_
