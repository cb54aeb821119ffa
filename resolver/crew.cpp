#include "resolver/crew.h"

#include <algorithm>
#include <cassert>
#include <system_error>

#include "resolver/chunk_plan.h"
#include "resolver/divider.h"
#include "resolver/fast_search.h"
#include "resolver/report.h"

namespace merantok::fast {

namespace {

// Unwinds a worker out of a chunk that is no longer wanted.
struct Tabandoned {};

// Upper elements whose windows a worker finds at a time, before the chunks.
constexpr std::int32_t kWindowBatch = 1024;
// A chunk ahead of the writer stops once it holds this many blocks' worth
// of text the writer has not taken yet.
constexpr std::size_t kReadyBlocks = 4;
// Beyond this share of the table a window's elements are found by scanning
// the table rather than by sorting the window.
constexpr std::int32_t kScanShare = 16;

}  // namespace

void TblockQueue::Push(std::unique_ptr<Tblock> block) noexcept {
  assert(block != nullptr && block->next == nullptr && "a block is in one queue at a time");
  Tblock* added = block.get();
  if (last_ != nullptr) {
    last_->next = std::move(block);
  } else {
    head_ = std::move(block);
  }
  last_ = added;
}

std::unique_ptr<Tblock> TblockQueue::Pop() noexcept {
  assert(!Empty() && "a block is taken only from a queue that has one");
  std::unique_ptr<Tblock> block = std::move(head_);
  head_ = std::move(block->next);
  if (head_ == nullptr) last_ = nullptr;
  return block;
}

Tcrew::Tcrew(const Txset& table, const Tsearch& search, const Tscreen& screen, unsigned workers,
             std::int32_t fixed_chunk_uppers, std::size_t block_bytes)
    : table_(table),
      search_(search),
      screen_(screen),
      n_(table.count),
      workers_(workers),
      fixed_chunk_uppers_(fixed_chunk_uppers),
      block_bytes_(block_bytes),
      ready_cap_(kReadyBlocks * block_bytes),
      window_(2 * std::int64_t{workers} + 2),
      slots_(static_cast<std::size_t>(window_)) {
  if (screen_.active) {
    windows_.resize(static_cast<std::size_t>(n_));
  } else {
    Plan();
  }
}

unsigned Tcrew::Start(unsigned workers) {
  threads_.reserve(workers);
  for (unsigned t = 0; t < workers; ++t) {
    try {
      threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;
    }
  }
  return static_cast<unsigned>(threads_.size());
}

void Tcrew::Stop() noexcept {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  WakeAll();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void Tcrew::WakeAll() {
  claim_wake_.notify_all();
  for (Tchunk& slot : slots_) slot.wake.notify_all();
}

// Under the lock.
std::unique_ptr<Tblock> Tcrew::TakeBlock() {
  if (pool_.Empty()) {
    auto block = std::make_unique<Tblock>();
    // The whole block at once rather than by doubling.
    block->text.Room(block_bytes_ + kConfigLineFixedRoom);
    return block;
  }
  return pool_.Pop();
}

// A fault within a chunk stays with its chunk (RunChunk); anything else a
// worker meets is the crew's. None ends the thread unseen.
void Tcrew::Work() {
  try {
    FindWindows();
    Tworker w;
    while (Claim(w)) RunChunk(w);
  } catch (...) {
    Fail(std::current_exception());
  }
}

void Tcrew::Fail(std::exception_ptr fault) noexcept {
  bool wake_writer = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!crew_fault_) crew_fault_ = std::move(fault);
    wake_writer = writer_waiting_;
  }
  if (wake_writer) writer_wake_.notify_one();
}

// Batches of windows, taken by whoever is free; the worker that finds the
// last of them cuts the chunks.
void Tcrew::FindWindows() {
  if (!screen_.active) return;
  for (;;) {
    const std::int64_t first = std::int64_t{next_window_batch_.fetch_add(1)} * kWindowBatch;
    if (first >= n_) return;
    const auto last = static_cast<std::int32_t>(std::min<std::int64_t>(n_, first + kWindowBatch));
    for (auto i = static_cast<std::int32_t>(first); i < last; ++i) {
      windows_[i] = Window(screen_, table_.cells[i].value);
    }
    const auto found = static_cast<std::int32_t>(last - first);
    if (windows_found_.fetch_add(found) + found == n_) Plan();
  }
}

void Tcrew::Plan() {
  std::vector<std::int32_t> starts =
      ChunkStarts(windows_, n_, workers_, fixed_chunk_uppers_, block_bytes_);
  bool wake_writer = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    starts_ = std::move(starts);
    chunk_count_ = static_cast<std::int64_t>(starts_.size()) - 1;
    planned_ = true;
    wake_writer = writer_waiting_;
  }
  claim_wake_.notify_all();
  if (wake_writer) writer_wake_.notify_one();
}

// Takes the next chunk once it lies within the window ahead of the writer;
// false when there is none left or the search is over.
bool Tcrew::Claim(Tworker& w) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto finished = [this] {
    return stop_ || next_claim_ >= chunk_count_ || next_claim_ > first_fault_;
  };
  ++claimers_waiting_;
  claim_wake_.wait(lock, [&] {
    return stop_ || (planned_ && (finished() || next_claim_ < writer_chunk_ + window_));
  });
  --claimers_waiting_;
  if (finished()) return false;
  w.chunk = next_claim_++;
  Tchunk& slot = Slot(w.chunk);
  assert(slot.id < writer_chunk_ && slot.ready.Empty() && !slot.waiting &&
         "a slot is taken again only once the writer has replayed its chunk");
  slot.ready_bytes = 0;
  slot.done = false;
  slot.fault = nullptr;
  slot.id = w.chunk;
  return true;
}

// A fault ends the chunk where it happens; what was accepted before it stays.
void Tcrew::RunChunk(Tworker& w) {
  const std::int64_t c = w.chunk;
  const std::int32_t first = starts_[c];
  const std::int32_t last = starts_[c + 1];
  std::exception_ptr fault;
  std::int32_t i = first;
  try {
    if (!w.block) {
      std::lock_guard<std::mutex> lock(mutex_);
      w.block = TakeBlock();
    }
    for (; i < last && !Abandoned(c); ++i) {
      if (give_up_ != nullptr && give_up_->load(std::memory_order_relaxed)) throw ESearchGivenUp();
      Upper(w, i);
    }
  } catch (const Tabandoned&) {
  } catch (...) {
    fault = std::current_exception();
  }
  bool wake_writer = false, wake_workers = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Tchunk& slot = Slot(c);
    assert(slot.id == c && !slot.done && "the slot holds this chunk until it is done");
    if (w.block && !w.block->lines.empty()) {
      slot.ready_bytes += w.block->text.Collected().size();
      slot.ready.Push(std::move(w.block));
    }
    slot.done = true;
    if (fault) {
      slot.fault = fault;
      slot.fault_upper = i;
      if (c < first_fault_) first_fault_ = c;
      wake_workers = true;
    }
    wake_writer = writer_waiting_;
  }
  if (wake_writer) writer_wake_.notify_one();
  // Chunks after a fault are given up.
  if (wake_workers) WakeAll();
}

void Tcrew::Upper(Tworker& w, std::int32_t i) {
  const Tcell& upper = table_.cells[i];
  if (!screen_.active) {
    for (std::int32_t j = 0; j < n_; ++j) Try(w, i, upper, j);
    return;
  }
  const Twindow window = windows_[i];
  if (window.first >= window.last) return;
  if (window.last - window.first > n_ / kScanShare) {
    // Elements equal in value to a window end are screened alike, so taking
    // them all in adds nothing that could pass.
    const float low = screen_.sorted_values[window.first];
    const float high = screen_.sorted_values[window.last - 1];
    const float* values = screen_.values.data();
    for (std::int32_t j = 0; j < n_; ++j) {
      if (values[j] >= low && values[j] <= high) Try(w, i, upper, j);
    }
    return;
  }
  w.candidates.assign(screen_.sorted_index.begin() + window.first,
                      screen_.sorted_index.begin() + window.last);
  std::sort(w.candidates.begin(), w.candidates.end());
  for (std::int32_t j : w.candidates) Try(w, i, upper, j);
}

void Tcrew::Try(Tworker& w, std::int32_t i, const Tcell& upper, std::int32_t j) {
  const Tcell& lower = table_.cells[j];
  Tdivider d;
  if (!EvaluateDivider(upper, lower, search_, d)) return;
  const std::size_t room = ConfigLineRoom(upper, lower);
  if (!w.block->lines.empty() && w.block->text.Collected().size() + room > block_bytes_) {
    Publish(w);
  }
  OutStream& text = w.block->text;
  const std::size_t before = text.Collected().size();
  WriteConfigLine(text, upper, lower, d);
  w.block->lines.push_back({i, static_cast<std::uint32_t>(text.Collected().size() - before),
                            static_cast<std::uint32_t>(room)});
}

// Hands the full block to the writer and takes an empty one. A chunk ahead of
// the writer waits here while it holds enough text the writer has not taken,
// which bounds the memory in flight.
void Tcrew::Publish(Tworker& w) {
  const std::int64_t c = w.chunk;
  std::unique_lock<std::mutex> lock(mutex_);
  Tchunk& slot = Slot(c);
  assert(slot.id == c && !slot.done && "the slot holds this chunk until it is done");
  slot.ready_bytes += w.block->text.Collected().size();
  slot.ready.Push(std::move(w.block));
  if (writer_waiting_) writer_wake_.notify_one();
  slot.waiting = true;
  slot.wake.wait(lock, [&] {
    return stop_ || c > first_fault_ || c == writer_chunk_ || slot.ready_bytes < ready_cap_;
  });
  slot.waiting = false;
  // A chunk given up stops at once rather than at the end of its element.
  if (stop_ || c > first_fault_) throw Tabandoned{};
  w.block = TakeBlock();
}

std::int64_t Tcrew::Write(Console& console, OutStream& report) {
  Treplay replay(console, report, n_);
  // Without worker threads (a host that has none) the writer does their work
  // itself, chunk by chunk in table order, and nobody ever has to wait.
  const bool alone = threads_.empty();
  if (alone) FindWindows();
  // Waits under the lock until `arrived`, or raises the crew's fault.
  const auto wait_for = [this](std::unique_lock<std::mutex>& lock, const auto& arrived) {
    writer_waiting_ = true;
    writer_wake_.wait(lock, [&] { return arrived() || crew_fault_; });
    writer_waiting_ = false;
    if (!arrived()) std::rethrow_exception(crew_fault_);
  };
  {
    std::unique_lock<std::mutex> lock(mutex_);
    wait_for(lock, [&] { return planned_; });
  }
  std::unique_ptr<Tblock> spent;  // replayed; back to the pool at the next lock
  for (std::int64_t c = 0; c < chunk_count_; ++c) {
    Tchunk& slot = Slot(c);
    if (Tworker w; alone && Claim(w)) RunChunk(w);
    for (;;) {
      std::unique_ptr<Tblock> block;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (spent) pool_.Push(std::move(spent));
        wait_for(lock, [&] { return slot.id == c && (!slot.ready.Empty() || slot.done); });
        if (slot.ready.Empty()) break;
        block = slot.ready.Pop();
        slot.ready_bytes -= block->text.Collected().size();
      }
      replay.Block(*block);
      block->text.Clear();
      block->lines.clear();
      spent = std::move(block);
    }
    if (slot.fault) {
      replay.ProgressThrough(slot.fault_upper);
      std::rethrow_exception(slot.fault);
    }
    replay.ProgressThrough(starts_[c + 1] - 1);
    // One more chunk may be taken, and the next one's worker may go on.
    bool wake_claimer = false, wake_next = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      writer_chunk_ = c + 1;
      wake_claimer = claimers_waiting_ > 0;
      wake_next = Slot(c + 1).id == c + 1 && Slot(c + 1).waiting;
    }
    if (wake_claimer) claim_wake_.notify_one();
    if (wake_next) Slot(c + 1).wake.notify_one();
  }
  return replay.Found();
}

}  // namespace merantok::fast
