#ifndef TESTER_DISPLAY_H_
#define TESTER_DISPLAY_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "phrases.h"

namespace tester {

class BatchObserver;

// What the person sees: answers, errors, the account of a run, and while a
// batch runs, that it is busy.
class Display {
 public:
  virtual ~Display() = default;

  // What was asked for (help, version); raises Error when it cannot be
  // shown whole.
  virtual void ShowMessage(std::string_view text) = 0;

  // An error, laid out as it is (a usage error may take several lines).
  virtual void ShowError(std::string_view text) = 0;

  // Errors told together, in order, each of one line: on a terminal each is
  // a line of its own (a line feed or tab in a path is shown escaped), on
  // the desktop they share one box.
  virtual void ShowErrors(const std::vector<std::string>& texts) = 0;

  // The account of a finished run, for a person to read.
  virtual void ShowSummary(std::string_view text) = 0;

  // Whether errors reach a terminal that understands cursor and colour
  // sequences (not a file or a pipe, not TERM=dumb or unset).
  virtual bool StyledTerminal() const = 0;

  // The busy indicator (a running count, a busy pointer), shown where the
  // display can while the batch it observes runs.
  virtual BatchObserver& Progress() = 0;
};

// The display of the system the program was built for, speaking words.
std::unique_ptr<Display> MakeSystemDisplay(Words words);

}  // namespace tester

#endif  // TESTER_DISPLAY_H_
