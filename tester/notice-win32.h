#ifndef TESTER_NOTICE_WIN32_H_
#define TESTER_NOTICE_WIN32_H_

#include <string>
#include <vector>

#include "desktop.h"

namespace tester {

// The option that makes tester.exe the notice's helper rather than a batch.
constexpr char kEndNoticeOption[] = "--aviso-de-fin";

// Starts tester.exe again, on its own, to show notice; returns at once.
void StartEndNotice(const EndNotice& notice);

// The helper: items are the option, then the title, the text and the log's
// path. Shows a balloon from an icon of its own in the notification area
// (a click opens the log), and ends by itself about 10 seconds later.
int ShowEndNotice(const std::vector<std::string>& items);

}  // namespace tester

#endif  // TESTER_NOTICE_WIN32_H_
