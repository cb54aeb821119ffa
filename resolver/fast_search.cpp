#include "resolver/fast_search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "resolver/divider_search.h"
#include "resolver/float_bits.h"
#include "resolver/number_format.h"
#include "resolver/report.h"

namespace merantok {

namespace {

// Which lower elements can pass for an upper element.
//
// With every value, Vin, Vout and Rload positive, the unloaded output
// Vin * R / (R + Rupper), the loaded output (R || Rload) in place of R, and the
// internal resistance Rupper || R all rise with the lower element's value R.
// So the lower elements that the voltage tests (and the internal-resistance
// tests) reject lie at the two ends of the elements sorted by value, and the
// ones left between are the only ones evaluated.
//
// A lower element is skipped only when its exact quantity lies beyond the
// threshold by the relative margin kMargin. The stored quantities the tests
// compare (Vo, Voload, Ri) are within 2^-21 of their exact values: each is
// one float store (2^-24 while it stays a normal float) of a few extended
// operations (2^-64 each), and Voload moves at most in proportion to the
// stored Rpar it is computed from. The screening itself is evaluated in
// extended precision to within 2^-60, and the deviations the tests compute
// from the stored values are extended too. An element skipped with a margin
// of 2^-16 is therefore rejected by the exact evaluation as well. Since the
// exact quantity is monotone, every element beyond the boundary the screening
// found is rejected too, even though the screening's own rounding is not
// monotone; the boundary searches keep that boundary element one the
// screening rejected.
constexpr Ext kMargin = 1.0L / 65536;

// Bounds that keep every stored quantity a normal float: above this no
// product the skipped tests compute can come near the float range, below the
// other a stored result could become subnormal and lose its relative
// precision.
constexpr Ext kHuge = 0x1p120L;
constexpr Ext kTiny = 0x1p-120L;

constexpr Ext kInfinity = std::numeric_limits<Ext>::infinity();

// Beyond this share of the table a window's elements are found by scanning
// the table rather than by sorting the window.
constexpr std::int32_t kScanShare = 16;

struct Tscreen {
  bool active = false;  // false: every combination is evaluated
  Ext Vin = 0, Rload = 0;
  Ext VoHigh = 0;  // unloaded outputs at or above are certainly rejected
  Ext VoLow = 0;   // loaded outputs at or below are certainly rejected
  Ext RiHigh = kInfinity, RiLow = -kInfinity;
  std::vector<float> sorted_values;  // ascending
  std::vector<std::int32_t> sorted_index;
  std::vector<float> values;  // by table index
};

bool Normal(float x) { return std::isfinite(x) && x > 0; }

// Sorts keys by their upper 32 bits, keeping the order of equal ones: three
// counting passes of 11 bits.
void SortByHighWord(std::vector<std::uint64_t>& keys) {
  constexpr int kDigitBits = 11;
  constexpr std::uint64_t kDigitMask = (std::uint64_t{1} << kDigitBits) - 1;
  std::vector<std::uint64_t> sorted(keys.size());
  for (int shift = 32; shift < 64; shift += kDigitBits) {
    std::array<std::size_t, kDigitMask + 1> start{};
    for (const std::uint64_t key : keys) ++start[(key >> shift) & kDigitMask];
    std::size_t sum = 0;
    for (std::size_t& first : start) {
      const std::size_t count = first;
      first = sum;
      sum += count;
    }
    for (const std::uint64_t key : keys) sorted[start[(key >> shift) & kDigitMask]++] = key;
    keys.swap(sorted);
  }
}

// Decides what may be skipped. A combination is skipped only when it is
// certain to be rejected before anything in its evaluation can fault, so
// wherever a zero, a negative value or an extreme magnitude could make a
// skipped combination fault or pass, nothing is skipped.
Tscreen PlanScreen(const Txset& MainTable, const Tsearch& search) {
  Tscreen screen;
  const Tdesign& d = search.design;
  const std::int32_t n = MainTable.count;
  if (n == 0) return screen;
  if (!Normal(d.Vin) || !Normal(d.Vout) || !Normal(d.Rload)) return screen;
  if (!(d.Accuracy > 0 && d.Accuracy < 1)) return screen;

  float min_value = std::numeric_limits<float>::max(), max_value = 0;
  float min_power = std::numeric_limits<float>::max(), max_power = 0;
  bool powers_positive = true;
  for (std::int32_t j = 0; j < n; ++j) {
    const Tcell& cell = MainTable.cells[j];
    if (!Normal(cell.value)) return screen;
    min_value = std::min(min_value, cell.value);
    max_value = std::max(max_value, cell.value);
    powers_positive = powers_positive && Normal(cell.powerR);
    min_power = std::min(min_power, cell.powerR);
    max_power = std::max(max_power, cell.powerR);
  }

  // The smallest Vo, Rpar and Voload any combination stores.
  const Ext Vin = X(d.Vin), Rload = X(d.Rload);
  const Ext low = X(min_value), high = X(max_value);
  const Ext Vo_min = Vin * low / (low + high);
  const Ext Rpar_min = low * Rload / (low + Rload);
  const Ext Voload_min = Vin * Rpar_min / (Rpar_min + high);
  if (Vo_min < kTiny || Rpar_min < kTiny || Voload_min < kTiny || high > kHuge) return screen;

  screen.active = true;
  screen.Vin = Vin;
  screen.Rload = Rload;
  screen.VoHigh = X(d.Vout) * (1 + X(d.Accuracy)) * (1 + kMargin);
  screen.VoLow = X(d.Vout) * (1 - X(d.Accuracy)) * (1 - kMargin);

  // The internal-resistance tests come after the current and the two
  // dissipations, which could overflow; they narrow the window only when the
  // largest current and dissipation any combination stores stay far from the
  // float range.
  if (powers_positive) {
    const Ext Id_max = Vin / (2 * low);
    const Ext P_max = std::max(Id_max * Id_max * X(max_power), Vin * Vin / X(min_power));
    if (low / 2 >= kTiny && Id_max <= kHuge && P_max <= kHuge && max_power <= kHuge) {
      // A maximum at or below 0 rejects every (positive) internal resistance;
      // a minimum at or below 0 rejects none.
      if (!std::isnan(d.RiMax)) screen.RiHigh = d.RiMax > 0 ? X(d.RiMax) * (1 + kMargin) : 0;
      if (d.RiMin > 0) screen.RiLow = X(d.RiMin) * (1 - kMargin);
    }
  }

  // Positive floats order as their bit patterns; ties keep table order.
  std::vector<std::uint64_t> keys(static_cast<std::size_t>(n));
  screen.values.resize(static_cast<std::size_t>(n));
  for (std::int32_t j = 0; j < n; ++j) {
    const float value = MainTable.cells[j].value;
    screen.values[j] = value;
    keys[j] = std::uint64_t{FloatBits(value)} << 32 | std::uint32_t(j);
  }
  SortByHighWord(keys);
  screen.sorted_values.resize(keys.size());
  screen.sorted_index.resize(keys.size());
  for (std::size_t p = 0; p < keys.size(); ++p) {
    screen.sorted_values[p] = BitsFloat(static_cast<std::uint32_t>(keys[p] >> 32));
    screen.sorted_index[p] = static_cast<std::int32_t>(keys[p] & 0xFFFFFFFFu);
  }
  return screen;
}

// Certainly rejected as too high: the unloaded output or the internal
// resistance at or above its widened threshold. Written without division;
// every term is positive, so each side is within a few roundings.
bool RejectedHigh(const Tscreen& s, Ext R, Ext Rupper) {
  return s.Vin * R >= s.VoHigh * (R + Rupper) || Rupper * R >= s.RiHigh * (Rupper + R);
}

// Certainly rejected as too low: the loaded output, Vin * Rpar / (Rpar +
// Rupper) with Rpar = R * Rload / (R + Rload), or the internal resistance at
// or below its widened threshold.
bool RejectedLow(const Tscreen& s, Ext R, Ext Rupper) {
  const Ext RRload = R * s.Rload;
  return s.Vin * RRload <= s.VoLow * (RRload + Rupper * (R + s.Rload)) ||
         Rupper * R <= s.RiLow * (Rupper + R);
}

struct Twindow {
  std::int32_t first, last;  // positions in value order, last excluded
};

Twindow Window(const Tscreen& s, float upper_value) {
  const Ext Rupper = X(upper_value);
  const float* values = s.sorted_values.data();
  // `high` only ever moves onto a position found rejected, so everything from
  // it on is rejected.
  std::int32_t low = 0, high = static_cast<std::int32_t>(s.sorted_values.size());
  while (low < high) {
    const std::int32_t mid = low + (high - low) / 2;
    if (RejectedHigh(s, X(values[mid]), Rupper)) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  const std::int32_t last = high;
  // Likewise the position before `low` is always one found rejected.
  low = 0;
  while (low < high) {
    const std::int32_t mid = low + (high - low) / 2;
    if (RejectedLow(s, X(values[mid]), Rupper)) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return {low, last};
}

// The bytes WriteConfigLine asks its stream for, beyond the two names. The
// writer asks for the same, so the report's buffer is flushed where the
// exhaustive search flushes it.
constexpr std::size_t kConfigLineRoom = 6 * kFixedRoom + 96;

std::size_t ConfigLineRoom(const Tcell& upper, const Tcell& lower) {
  return upper.name.size() + lower.name.size() + kConfigLineRoom;
}

// One accepted combination's report line within a block's text.
struct Tline {
  std::int32_t upper;
  std::uint32_t length;
  std::uint32_t room;
};

// Report text a worker hands to the writer in one piece.
struct Tblock {
  OutStream text;
  std::vector<Tline> lines;
};

// Unwinds a worker out of a chunk that is no longer wanted.
struct Tabandoned {};

// A run of upper elements evaluated by one worker.
struct Tchunk {
  std::int64_t id = -1;
  std::deque<std::unique_ptr<Tblock>> ready;  // in order, not yet replayed
  std::size_t ready_bytes = 0;
  bool done = false;
  std::exception_ptr fault;
  std::int32_t fault_upper = 0;
  // Its worker sleeps here while the chunk is ahead of the writer and full.
  std::condition_variable wake;
  bool waiting = false;
};

constexpr std::size_t kDefaultBlockBytes = std::size_t{1} << 17;
// What a report line takes at most, about: chunks are cut for their lines to
// fill a few blocks even when every combination evaluated is accepted.
constexpr std::int64_t kLineBytes = 128;
constexpr std::int64_t kChunkBlocks = 2;
// The work of an upper element besides its evaluations, in evaluations.
constexpr std::int64_t kUpperCost = 32;
// Every worker gets at least this many chunks, for balance at the end.
constexpr std::int64_t kChunksPerWorker = 16;
// Upper elements whose windows a worker finds at a time, before the chunks.
constexpr std::int32_t kWindowBatch = 1024;
// A chunk ahead of the writer stops once it holds this many blocks' worth
// of text the writer has not taken yet.
constexpr std::size_t kReadyBlocks = 4;

// Where each chunk of upper elements starts, and n at the end. Chunks hold
// about equal numbers of evaluations, so that each takes about as long and
// makes at most a few blocks of text.
std::vector<std::int32_t> ChunkStarts(const std::vector<Twindow>& windows, std::int32_t n,
                                      unsigned threads, std::int32_t fixed_uppers,
                                      std::size_t block_bytes) {
  std::vector<std::int32_t> starts;
  const auto cost = [&](std::int32_t i) -> std::int64_t {
    return (windows.empty() ? n : windows[i].last - windows[i].first) + kUpperCost;
  };
  const std::int64_t target =
      std::max<std::int64_t>(1, kChunkBlocks * static_cast<std::int64_t>(block_bytes) / kLineBytes);
  const std::int64_t max_uppers =
      fixed_uppers > 0 ? fixed_uppers
                       : std::max<std::int64_t>(1, n / (std::int64_t{threads} * kChunksPerWorker));
  std::int64_t load = 0;
  std::int32_t uppers = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    if (uppers == 0) starts.push_back(i);
    load += cost(i);
    ++uppers;
    if (uppers >= max_uppers || (fixed_uppers == 0 && load >= target)) {
      load = 0;
      uppers = 0;
    }
  }
  starts.push_back(n);
  return starts;
}

// Writes the blocks' report lines, a "*" per line and the progress lines
// to the report and the console with the effect of the exhaustive search's
// writes: the same bytes, and every buffer flush where its writes flush, so
// that a failing write fails at the same byte. Runs of lines between flushes
// are copied whole. A stream's buffer is taken to hold kBufferSize bytes;
// a buffer can only be larger, and then every flush this predicts is made by
// the same call the exhaustive search makes, which does what it does there.
class Treplay {
 public:
  Treplay(Console& console, OutStream& report, std::int32_t n)
      : console_(console),
        report_(report),
        n_(n),
        report_room_(Capacity(report)),
        console_room_(Capacity(console.Out())) {}

  void Block(const Tblock& block);
  // The progress lines of every upper element up to this one.
  void ProgressThrough(std::int32_t upper);
  std::int64_t Found() const { return Found_; }

 private:
  static std::size_t Capacity(const OutStream& out) {
    return out.InMemory() ? std::numeric_limits<std::size_t>::max() : OutStream::kBufferSize;
  }

  Console& console_;
  OutStream& report_;
  const std::int32_t n_;
  const std::size_t report_room_;
  const std::size_t console_room_;
  std::int32_t progress_next_ = 0;  // the next upper element whose progress is due or not
  float LastProgress_ = 0;
  std::int64_t Found_ = 0;
};

void Treplay::ProgressThrough(std::int32_t upper) {
  for (; progress_next_ <= upper; ++progress_next_) {
    if (!ProgressDue(progress_next_, n_, LastProgress_)) continue;
    WriteProgressLine(console_.Out(), progress_next_, n_);
    console_.Show();
  }
}

void Treplay::Block(const Tblock& block) {
  OutStream& shown = console_.Out();
  const char* text = block.text.Collected().data();  // the next line's text
  const char* pending = text;                        // report text not yet copied
  std::size_t stars = 0;                             // "*" not yet written
  // What the two buffers hold once everything pending is in.
  std::size_t report_used = report_.Collected().size();
  std::size_t shown_used = shown.Collected().size();
  const auto catch_up = [&] {
    if (text != pending) {
      const auto size = static_cast<std::size_t>(text - pending);
      char* room = report_.Room(size);
      std::memcpy(room, pending, size);
      report_.Commit(room + size);
      pending = text;
    }
    if (stars > 0) {
      char* room = shown.Room(stars);
      std::memset(room, '*', stars);
      shown.Commit(room + stars);
      stars = 0;
    }
  };
  for (const Tline& line : block.lines) {
    if (line.upper >= progress_next_) {
      catch_up();
      ProgressThrough(line.upper);
      shown_used = shown.Collected().size();
    }
    if (line.room > report_room_ - report_used) {
      // This line's request flushes the report buffer.
      catch_up();
      char* room = report_.Room(line.room);
      std::memcpy(room, text, line.length);
      report_.Commit(room + line.length);
      text += line.length;
      pending = text;
      report_used = report_.Collected().size();
    } else {
      text += line.length;
      report_used += line.length;
    }
    if (shown_used == console_room_) {
      // This "*" flushes the console buffer.
      catch_up();
      shown.Put('*');
      shown_used = shown.Collected().size();
    } else {
      ++stars;
      ++shown_used;
    }
  }
  catch_up();
  console_.Show();
  Found_ += static_cast<std::int64_t>(block.lines.size());
}

// The workers, the writer and what they share. Workers take chunks in table
// order, a bounded window of them ahead of the writer; the writer replays
// each chunk's text as it comes.
class Tcrew {
 public:
  Tcrew(const Txset& table, const Tsearch& search, const Tscreen& screen, unsigned workers,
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

  ~Tcrew() { Stop(); }

  // Starts up to `workers` threads; returns how many run.
  unsigned Start(unsigned workers) {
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

  // Replays every chunk in order; rethrows the first fault in table order
  // after the text written before it.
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
  std::vector<Tchunk> slots_;
  std::vector<std::unique_ptr<Tblock>> pool_;
  std::vector<std::thread> threads_;
};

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
  if (pool_.empty()) {
    auto block = std::make_unique<Tblock>();
    // The whole block at once rather than by doubling.
    block->text.Room(block_bytes_ + kConfigLineRoom);
    return block;
  }
  std::unique_ptr<Tblock> block = std::move(pool_.back());
  pool_.pop_back();
  return block;
}

void Tcrew::Work() {
  FindWindows();
  Tworker w;
  while (Claim(w)) RunChunk(w);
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
  slot.ready.clear();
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
    for (; i < last && !Abandoned(c); ++i) Upper(w, i);
  } catch (const Tabandoned&) {
  } catch (...) {
    fault = std::current_exception();
  }
  bool wake_writer = false, wake_workers = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    Tchunk& slot = Slot(c);
    if (w.block && !w.block->lines.empty()) {
      slot.ready_bytes += w.block->text.Collected().size();
      slot.ready.push_back(std::move(w.block));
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
  WriteConfigLine(text, upper, lower, d.Vo, d.Voload, d.Id, d.Ri, d.SpreadUp, d.SpreadDown);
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
  slot.ready_bytes += w.block->text.Collected().size();
  slot.ready.push_back(std::move(w.block));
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
  {
    std::unique_lock<std::mutex> lock(mutex_);
    writer_waiting_ = true;
    writer_wake_.wait(lock, [&] { return planned_; });
    writer_waiting_ = false;
  }
  std::unique_ptr<Tblock> spent;  // replayed; back to the pool at the next lock
  for (std::int64_t c = 0; c < chunk_count_; ++c) {
    Tchunk& slot = Slot(c);
    if (Tworker w; alone && Claim(w)) RunChunk(w);
    for (;;) {
      std::unique_ptr<Tblock> block;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (spent) pool_.push_back(std::move(spent));
        writer_waiting_ = true;
        writer_wake_.wait(lock, [&] { return slot.id == c && (!slot.ready.empty() || slot.done); });
        writer_waiting_ = false;
        if (slot.ready.empty()) break;
        block = std::move(slot.ready.front());
        slot.ready.pop_front();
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

}  // namespace

std::int64_t SearchDividersFast(const Txset& MainTable, const Tsearch& search, Console& console,
                                OutStream& report, const TfastTuning& tuning) {
  const std::int32_t n = MainTable.count;
  if (n == 0) return 0;
  unsigned threads = tuning.threads;
  if (threads == 0) {
    // One worker per core but the one the writer needs.
    const unsigned cores = std::thread::hardware_concurrency();
    threads = cores > 1 ? cores - 1 : 1;
  }
  threads = static_cast<unsigned>(std::min<std::int64_t>(threads, n));
  const std::size_t block_bytes = tuning.block_bytes > 0 ? tuning.block_bytes : kDefaultBlockBytes;

  const Tscreen screen = PlanScreen(MainTable, search);
  Tcrew crew(MainTable, search, screen, threads, std::max(tuning.chunk_uppers, 0), block_bytes);
  if (!tuning.alone) crew.Start(threads);
  return crew.Write(console, report);
}

std::int64_t SearchDividersFast(const Txset& MainTable, const Tsearch& search, Console& console,
                                OutStream& report, unsigned threads) {
  TfastTuning tuning;
  tuning.threads = threads;
  return SearchDividersFast(MainTable, search, console, report, tuning);
}

std::int64_t SearchDividersFast(const Txset& MainTable, const Tsearch& search, Console& console,
                                OutStream& report) {
  return SearchDividersFast(MainTable, search, console, report, TfastTuning{});
}

}  // namespace merantok
