// The fast search's workers and its writer. Workers find every upper
// element's window, then take chunks of upper elements in table order, a
// bounded number of them ahead of the writer, and evaluate them into blocks of
// report text; the writer replays each chunk's blocks as they come.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "catalogue/design.h"
#include "catalogue/element_table.h"
#include "host/console.h"
#include "host/out_stream.h"
#include "resolver/ordered_replay.h"
#include "resolver/screening.h"

namespace merantok::fast {

// Report text a worker fills before it hands it over, by default.
inline constexpr std::size_t kDefaultBlockBytes = std::size_t{1} << 17;

// Blocks in order, linked through themselves: a worker that has run out of
// memory can still hand over what it has made.
class TblockQueue {
 public:
  TblockQueue() = default;
  TblockQueue(const TblockQueue&) = delete;
  TblockQueue& operator=(const TblockQueue&) = delete;
  // One block at a time, so that a long queue does not unwind deeply.
  ~TblockQueue() {
    while (!Empty()) Pop();
  }

  bool Empty() const noexcept { return head_ == nullptr; }
  void Push(std::unique_ptr<Tblock> block) noexcept;
  std::unique_ptr<Tblock> Pop() noexcept;

 private:
  std::unique_ptr<Tblock> head_;
  Tblock* last_ = nullptr;
};

// A run of upper elements evaluated by one worker.
struct Tchunk {
  std::int64_t id = -1;
  TblockQueue ready;  // not yet replayed
  std::size_t ready_bytes = 0;
  bool done = false;
  std::exception_ptr fault;
  std::int32_t fault_upper = 0;
  // Its worker sleeps here while the chunk is ahead of the writer and full.
  std::condition_variable wake;
  bool waiting = false;
};

class Tcrew {
 public:
  Tcrew(const Txset& table, const Tsearch& search, const Tscreen& screen, unsigned workers,
        std::int32_t fixed_chunk_uppers, std::size_t block_bytes);
  ~Tcrew() { Stop(); }

  // Before Start: once `flag` is set, every chunk ends at its next upper
  // element with ESearchGivenUp, a fault like any other.
  void GiveUpWhen(const std::atomic<bool>* flag) { give_up_ = flag; }

  // Starts up to `workers` threads; returns how many run.
  unsigned Start(unsigned workers);

  // Replays every chunk in order; rethrows the first fault in table order
  // after the text written before it. A worker's fault, whatever it is,
  // reaches the program from here, on the writer's thread.
  std::int64_t Write(Console& console, OutStream& report);

 private:
  // One worker thread's chunk, the block it fills and its scratch list.
  struct Tworker {
    std::int64_t chunk = -1;
    std::unique_ptr<Tblock> block;
    std::vector<std::int32_t> candidates;
  };

  void Stop() noexcept;
  void WakeAll();
  void Work();
  void Fail(std::exception_ptr fault) noexcept;
  void FindWindows();
  void Plan();
  bool Claim(Tworker& w);
  void RunChunk(Tworker& w);
  void Upper(Tworker& w, std::int32_t i);
  void Try(Tworker& w, std::int32_t i, const Tcell& upper, std::int32_t j);
  void Publish(Tworker& w);
  std::unique_ptr<Tblock> TakeBlock();
  bool Abandoned(std::int64_t c) const {
    return stop_.load(std::memory_order_relaxed) ||
           c > first_fault_.load(std::memory_order_relaxed);
  }
  Tchunk& Slot(std::int64_t c) { return slots_[static_cast<std::size_t>(c % window_)]; }

  const Txset& table_;
  const Tsearch& search_;
  const Tscreen& screen_;
  const std::int32_t n_;
  const unsigned workers_;
  const std::int32_t fixed_chunk_uppers_;
  const std::size_t block_bytes_;
  const std::size_t ready_cap_;
  const std::int64_t window_;  // chunks in flight ahead of the writer

  // Every upper element's window (none when nothing is screened), found by
  // the workers first; then the chunks are cut. Both are written before
  // planned_ is set and only read after.
  std::vector<Twindow> windows_;
  std::atomic<std::int32_t> next_window_batch_{0};
  std::atomic<std::int32_t> windows_found_{0};
  std::vector<std::int32_t> starts_;
  std::int64_t chunk_count_ = 0;

  // Everything below is guarded by mutex_; stop_ and first_fault_ are also
  // read without it, as hints to give up early.
  std::mutex mutex_;
  bool planned_ = false;
  std::condition_variable claim_wake_;
  std::condition_variable writer_wake_;
  std::int64_t next_claim_ = 0;
  std::int64_t writer_chunk_ = 0;
  // Who sleeps, so that nobody is woken for nothing.
  int claimers_waiting_ = 0;
  bool writer_waiting_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<std::int64_t> first_fault_{std::numeric_limits<std::int64_t>::max()};
  // A fault met outside every chunk, such as running out of memory while
  // cutting the chunks: the writer raises it as soon as it has to wait.
  std::exception_ptr crew_fault_;
  std::vector<Tchunk> slots_;
  TblockQueue pool_;
  std::vector<std::thread> threads_;
  const std::atomic<bool>* give_up_ = nullptr;
};

}  // namespace merantok::fast
