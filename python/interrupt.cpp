/*
 * Lets C++ work that runs without the interpreter's lock be interrupted by Python's signals.
 * FindMainThread has to come first, since each watch compares its own thread with the stored one
 * when built. RunWatched moves the work to a second thread and polls from the calling one.
 */
#include "python/interrupt.h"

#include <pybind11/pybind11.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace merantok::python {

namespace {

namespace py = pybind11;

// A key press needs no quicker answer, and the lock is taken rarely.
constexpr std::chrono::milliseconds kBetweenChecks{30};

long long Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The interpreter's main thread, the only one its signal handlers run on.
std::atomic<unsigned long> main_thread_ident{0};

}  // namespace

void TsignalWatch::FindMainThread() {
  const py::object main = py::module_::import("threading").attr("main_thread")();
  main_thread_ident.store(main.attr("ident").cast<unsigned long>());
}

TsignalWatch::TsignalWatch()
    : main_thread_(main_thread_ident.load() == PyThread_get_thread_ident()) {}

bool TsignalWatch::Raised() {
  if (raised_) return true;
  if (!main_thread_) return false;
  const long long now = Now();
  // Spares most calls the cost of taking the lock. next_check_ starts at 0, so the first call asks
  // at once.
  if (now < next_check_) return false;
  next_check_ = now + std::chrono::nanoseconds(kBetweenChecks).count();
  const py::gil_scoped_acquire lock;
  raised_ = PyErr_CheckSignals() != 0;
  return raised_;
}

void RunWatched(const std::function<void()>& work, std::atomic<bool>& stop) {
  TsignalWatch watch;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::exception_ptr failure;
  {
    const py::gil_scoped_release unlocked;
    std::thread worker([&] {
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
      // done changes under the mutex, so the waiter can't miss it, and failure, written before, is
      // visible once done is seen.
      const std::lock_guard<std::mutex> guard(mutex);
      done = true;
      ended.notify_one();
    });
    std::unique_lock<std::mutex> lock(mutex);
    while (!done) {
      ended.wait_for(lock, kBetweenChecks);
      // After stop is set the loop still waits for done, because the worker uses this function's
      // locals.
      if (!done && !stop.load() && watch.Raised()) stop.store(true);
    }
    lock.unlock();
    worker.join();
  }
  // Both throws wait until the lock is held again; a signal wins over the work's own failure.
  if (watch.WasRaised()) throw py::error_already_set();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace merantok::python
