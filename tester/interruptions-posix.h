#ifndef TESTER_INTERRUPTIONS_POSIX_H_
#define TESTER_INTERRUPTIONS_POSIX_H_

// How an interruption (SIGINT, SIGTERM, SIGHUP) ends a run on POSIX systems:
// the log stays as it was, the reports already written stay in place, and
// the one temporary file the run may be writing goes, as does a running
// count on the terminal's last line. The handler reads only these.

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>

namespace tester {

constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary file being written; set and cleared with interruptions held.
extern char unfinished_file[PATH_MAX];
extern volatile sig_atomic_t has_unfinished_file;
// Whether a running count stands on standard error's last line.
extern volatile sig_atomic_t progress_shown;

// The process's dispositions of the signals the run changes, set for the
// run and put back as they were when it ends: an embedding program or a
// test gets its process back unchanged. An interruption the process
// ignores when the run starts is left ignored.
class SignalDispositions {
 public:
  SignalDispositions();
  SignalDispositions(const SignalDispositions&) = delete;
  SignalDispositions& operator=(const SignalDispositions&) = delete;
  ~SignalDispositions() { Restore(); }

 private:
  void Set(int signal_number, const struct sigaction& action);
  void Restore();

  struct Saved {
    int signal_number;
    struct sigaction action;
  };
  Saved saved_[5];
  size_t count_ = 0;
};

// Holds interruptions back while alive: what happens meanwhile happens whole.
class InterruptionsHeld {
 public:
  InterruptionsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal_number : kInterruptions) sigaddset(&held, signal_number);
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~InterruptionsHeld() { Release(); }
  void Release() {
    if (released_) return;
    const int saved = errno;
    sigprocmask(SIG_SETMASK, &before_, nullptr);
    errno = saved;
    released_ = true;
  }

 private:
  sigset_t before_;
  bool released_ = false;
};

}  // namespace tester

#endif  // TESTER_INTERRUPTIONS_POSIX_H_
