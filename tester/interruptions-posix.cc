#include "interruptions-posix.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "error.h"

namespace tester {

char unfinished_file[PATH_MAX];
volatile sig_atomic_t has_unfinished_file = 0;
volatile sig_atomic_t progress_shown = 0;

namespace {

extern "C" void EndInterruptedRun(int signal_number) {
  if (has_unfinished_file) unlink(unfinished_file);
  if (progress_shown) (void)!write(STDERR_FILENO, "\r\033[K", 4);
  _exit(128 + signal_number);
}

bool IsIgnored(int signal_number) {
  struct sigaction current;
  return sigaction(signal_number, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
         current.sa_handler == SIG_IGN;
}

}  // namespace

SignalDispositions::SignalDispositions() {
  struct sigaction end_run = {};
  end_run.sa_handler = EndInterruptedRun;
  sigemptyset(&end_run.sa_mask);
  for (const int signal_number : kInterruptions) sigaddset(&end_run.sa_mask, signal_number);
  // A reader that leaves, or a file-size limit, must not end the run
  // midway: the write fails with EPIPE or EFBIG and takes the usual path.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // What the caller ignored (nohup, a background job) stays ignored: the
  // run then goes on to write its log.
  for (const int signal_number : kInterruptions) {
    if (!IsIgnored(signal_number)) Set(signal_number, end_run);
  }
  Set(SIGPIPE, ignore);
  Set(SIGXFSZ, ignore);
}

void SignalDispositions::Set(int signal_number, const struct sigaction& action) {
  Saved& saved = saved_[count_];
  if (sigaction(signal_number, &action, &saved.action) != 0) {
    const int number = errno;
    Restore();
    throw Error{ErrorKind::kProcess, std::string("cannot set what signal ") +
                                         std::to_string(signal_number) +
                                         " does: " + std::strerror(number)};
  }
  saved.signal_number = signal_number;
  ++count_;
}

void SignalDispositions::Restore() {
  for (; count_ > 0; --count_) {
    sigaction(saved_[count_ - 1].signal_number, &saved_[count_ - 1].action, nullptr);
  }
}
}  // namespace tester
