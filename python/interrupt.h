// Ctrl-C during a long call: the work runs without the interpreter's lock,
// and the interpreter's main thread is asked now and then whether a signal
// came, which Python then raises (KeyboardInterrupt for Ctrl-C).
#pragma once

#include <atomic>
#include <functional>

namespace merantok::python {

// Whether a signal handler has raised an exception in the main thread; asked
// without the lock, at most every few hundredths of a second, and never on
// another thread, where Python runs no signal handler.
class TsignalWatch {
 public:
  // Called once, with the lock held, when the module is loaded.
  static void FindMainThread();

  TsignalWatch();
  // True once the handler has raised: the exception is set for Python.
  bool Raised();
  // What Raised last said, without asking.
  bool WasRaised() const { return raised_; }

 private:
  bool main_thread_;
  long long next_check_ = 0;  // steady-clock nanoseconds
  bool raised_ = false;
};

// Runs `work` on a thread of its own while this one waits without the lock
// and watches for signals; when one raises, `stop` is set, the work is left
// to notice it and end, and the exception is raised here as Python's.
// Exceptions of the work are thrown here.
void RunWatched(const std::function<void()>& work, std::atomic<bool>& stop);

}  // namespace merantok::python
