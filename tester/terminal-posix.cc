// What the person sees of the Linux command line: standard output for
// answers, standard error for errors, the summary and a running count.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "batch_observer.h"
#include "clock-posix.h"
#include "display.h"
#include "error.h"
#include "interruptions-posix.h"
#include "phrases.h"
#include "text_escape.h"

namespace tester {

namespace {

// The columns of standard error's terminal: COLUMNS where it is set to a
// number, else what the terminal says, else 80.
size_t TerminalColumns() {
  if (const char* columns = std::getenv("COLUMNS"); columns != nullptr && *columns != '\0') {
    char* end = nullptr;
    const long number = std::strtol(columns, &end, 10);
    if (*end == '\0' && number > 0 && number <= 100000) return static_cast<size_t>(number);
  }
  winsize size = {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// "[done/total] name" on standard error's last line while the batch runs,
// on a styled terminal only, cut to its width; redrawn at most ten times a second, as a
// terminal that gets a line per test costs more than the tests.
class RunningCount : public BatchObserver {
 public:
  explicit RunningCount(bool shown_here) : shown_here_(shown_here) {}

  void TestStarting(int done, int total, std::string_view name) override {
    if (!shown_here_ || total == 0) return;
    const double now = MonotonicSeconds();
    if (progress_shown && now - drawn_at_ < kInterval) return;
    drawn_at_ = now;
    progress_shown = 1;
    const std::string line = "[" + std::to_string(done) + "/" + std::to_string(total) + "] " +
                             TerminalText(name);
    // Cut as shown, to a column short of the width: a line that wraps, or
    // fills the last column, is not all taken back by \r and erase-line.
    const std::string_view shown = FitColumns(line, TerminalColumns() - 1);
    std::fprintf(stderr, "\r\033[K%.*s", static_cast<int>(shown.size()), shown.data());
    std::fflush(stderr);
  }

  void BatchEnded() override { Clear(); }

  void Clear() {
    if (progress_shown) std::fputs("\r\033[K", stderr);
    progress_shown = 0;
  }

 private:
  static constexpr double kInterval = 0.1;
  bool shown_here_;
  double drawn_at_ = 0;
};

class Terminal : public Display {
 public:
  explicit Terminal(Words words) : words_(words), styled_(IsStyledTerminal()), count_(styled_) {}

  void ShowMessage(std::string_view text) override {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
      const int number = errno;
      throw FileError(FileProblem(words_(Phrase::kCannotWrite),
                                          words_(Phrase::kStandardOutput), std::strerror(number)));
    }
  }

  // Paths and options in the texts come from the user and the disk.
  void ShowError(std::string_view text) override {
    count_.Clear();
    std::fprintf(stderr, "tester: %s\n", TerminalText(text, /*keep_layout=*/true).c_str());
  }

  void ShowErrors(const std::vector<std::string>& texts) override {
    count_.Clear();
    for (const std::string& text : texts) {
      std::fprintf(stderr, "tester: %s\n", TerminalText(text).c_str());
    }
  }

  void ShowSummary(std::string_view text) override {
    count_.Clear();
    std::fwrite(text.data(), 1, text.size(), stderr);
  }

  bool StyledTerminal() const override { return styled_; }

  BatchObserver& Progress() override { return count_; }

 private:
  static bool IsStyledTerminal() {
    const char* term = std::getenv("TERM");
    return isatty(STDERR_FILENO) == 1 && term != nullptr && *term != '\0' &&
           std::strcmp(term, "dumb") != 0;
  }

  Words words_;
  bool styled_;
  RunningCount count_;
};

}  // namespace

std::unique_ptr<Display> MakeSystemDisplay(Words words) {
  return std::make_unique<Terminal>(words);
}

}  // namespace tester
