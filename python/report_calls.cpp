/*
 * Gives Python two ways into a report. Best runs one whole scan, with a sink and a top list for
 * each part, merges the lists and only then builds records. TreportReader scans on a thread of its
 * own: Tsink gathers lines into batches, Push queues them and waits while the queue is full, and
 * Next takes them out on Python's thread and makes the records. Both sides share the queue and the
 * end flag under one mutex and signal through one condition variable. Next is to be called until
 * it gives None before Verdict is asked.
 */
#include "python/report_calls.h"

#include <pybind11/stl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "python/interrupt.h"
#include "python/records.h"
#include "ranking/decimal.h"
#include "ranking/ranking.h"
#include "report_line/config_sink.h"
#include "report_line/report_reader.h"
#include "report_scan/report_scan.h"
#include "report_scan/verdict.h"
#include "tools/merantok-report/report_options.h"

namespace merantok::python {

namespace {

using report::EReportInput;
using report::TconfigSink;

// The reading was given up: Ctrl-C, or the reader let go.
class EReportStopped : public std::exception {
 public:
  const char* what() const noexcept override { return "the report's reading was stopped"; }
};

py::tuple VerdictTuple(const report::TreportVerdict& verdict) {
  py::list messages;
  for (const std::string& message : verdict.messages) messages.append(Text(message));
  return py::make_tuple(py::tuple(messages), verdict.status);
}

// Hands the lines on until told to stop.
class TwatchedSink : public TconfigSink {
 public:
  TwatchedSink(TconfigSink& inner, const std::atomic<bool>& stop) : inner_(inner), stop_(stop) {}
  void Config(const TconfigFields& fields, std::string_view line, std::uint64_t order) override {
    // An exception is the way out of the scan from inside a callback; relaxed order suffices, as
    // the flag guards no other data.
    if (stop_.load(std::memory_order_relaxed)) throw EReportStopped();
    inner_.Config(fields, line, order);
  }

 private:
  TconfigSink& inner_;
  const std::atomic<bool>& stop_;
};

// merantok-report's ARGS ("best", its options, "--", the file) to the best
// configurations and the verdict's messages and status, as the tool reads
// the report: in parts by several threads.
py::tuple Best(const std::vector<std::string>& args) {
  const std::vector<std::string_view> words(args.begin(), args.end());
  report::TreportOptions options;
  try {
    options = report::ParseArguments(words);
  } catch (const cli::EUsage& error) {
    throw py::value_error(error.what());
  }
  std::vector<report::Tranked> best;
  report::TreportVerdict verdict;
  bool refused = false;
  std::atomic<bool> stop{false};
  try {
    const report::Tinput input(options.file);
    report::TreportScan scan(input);
    report::TscanOutcome outcome;
    report::TvoutChoice vout;
    RunWatched(
        [&] {
          const report::Theader& header = scan.ReadHead();
          vout = report::ChooseVout(options.Vout, options.criteria.key, false, input.Name(), header,
                                    scan.ConfigsAhead());
          if (vout.refusal) {
            // Only a flag is set here, and the refusal becomes the verdict once RunWatched has
            // returned.
            refused = true;
            return;
          }
          report::Tcriteria criteria = options.criteria;
          criteria.Vout = vout.Vout;
          if (options.Ri) criteria.Ri = *options.Ri;
          const auto parts = static_cast<std::size_t>(report::TreportScan::Parallelism());
          std::vector<report::TtopList> lists(parts, report::TtopList(criteria, options.top));
          std::vector<TwatchedSink> watched;
          // sinks keeps pointers into watched, so the vector must not grow and move its elements
          // while it is filled.
          watched.reserve(parts);
          std::vector<TconfigSink*> sinks;
          for (report::TtopList& list : lists) sinks.push_back(&watched.emplace_back(list, stop));
          outcome = scan.ReadRest(sinks, false);
          // A bad outcome leaves best empty, so its verdict comes with no records.
          if (!outcome.bad) best = report::TtopList::Merge(lists, options.top);
        },
        stop);
    verdict = refused ? *vout.refusal : report::Verdict(input.Name(), outcome, vout, false);
  } catch (const EReportInput& error) {
    PyErr_SetString(PyExc_OSError, error.what());
    throw py::error_already_set();
  } catch (const report::EDecimalRange&) {
    verdict = {{options.file + ": numbers too long to compare exactly"}, report::kNotAReport};
    best.clear();
  }
  py::list records;
  for (const report::Tranked& entry : best) {
    records.append(Configuration(ReadReportLine(entry.line).config, entry.line));
  }
  return py::make_tuple(records, VerdictTuple(verdict));
}

// The lines of a report in order, read by a thread of their own a batch
// ahead of Python, so that memory holds a few batches whatever the size.
class TreportReader {
 public:
  // Four batches of 4096 lines make at most 16384 queued lines, besides the batch being filled or
  // waiting in Push.
  static constexpr std::size_t kBatch = 4096;
  static constexpr std::size_t kBatchesAhead = 4;

  explicit TreportReader(const std::string& file) : input_(file), scan_(input_) {
    // The head is read before the thread starts, so a failure here leaves no thread behind; the
    // copy lets Header work without touching the scan the thread is using.
    const report::Theader& header = scan_.ReadHead();
    header_ = header;
    reader_ = std::thread([this] { Read(); });
  }
  ~TreportReader() {
    {
      // Set under the mutex, so the stop cannot fall between Push's test and its wait and go
      // unnoticed.
      const std::lock_guard<std::mutex> guard(mutex_);
      stop_.store(true);
    }
    changed_.notify_all();
    if (reader_.joinable()) reader_.join();
  }
  TreportReader(const TreportReader&) = delete;
  TreportReader& operator=(const TreportReader&) = delete;

  py::dict Header() const {
    py::list remarks;
    for (const std::string& remark : header_.remarks) remarks.append(Text(remark));
    py::dict header;
    header["remarks"] = py::tuple(remarks);
    header["title"] = Text(header_.title);
    header["vin"] = Text(header_.Vin);
    header["vout"] = Text(header_.Vout);
    header["load"] = Text(header_.Rload);
    return header;
  }

  // The next batch as records; None after the last.
  py::object Next() {
    std::vector<std::string> batch;
    bool got = false;
    TsignalWatch watch;
    {
      // Declared before the lock, so the mutex is let go before the GIL is taken back, and this
      // thread never waits for the GIL while holding the mutex.
      const py::gil_scoped_release unlocked;
      std::unique_lock<std::mutex> lock(mutex_);
      for (;;) {
        if (!queue_.empty()) {
          batch = std::move(queue_.front());
          queue_.pop_front();
          got = true;
          break;
        }
        // Looked at after the queue, so batches left when the scan ends are still handed out.
        if (done_) break;
        // The time limit lets the loop look for a signal every 30 ms or so while no batch comes.
        changed_.wait_for(lock, std::chrono::milliseconds(30));
        if (queue_.empty() && !done_ && watch.Raised()) break;
      }
    }
    changed_.notify_all();
    if (watch.WasRaised()) throw py::error_already_set();
    if (!got) {
      // No lock is needed: without a batch or a signal, done_ was seen true under the mutex, and
      // the thread writes failure_ no more after that.
      if (failure_) {
        const std::exception_ptr failure = failure_;
        failure_ = nullptr;
        try {
          std::rethrow_exception(failure);
        } catch (const EReportInput& error) {
          PyErr_SetString(PyExc_OSError, error.what());
          throw py::error_already_set();
        }
      }
      return py::none();
    }
    py::list records;
    for (const std::string& line : batch) {
      records.append(Configuration(ReadReportLine(line).config, line));
    }
    return records;
  }

  // The verdict's messages and status, once every line is read.
  py::tuple Verdict() const {
    // outcome_ is read without the mutex, which holds only once Next has seen done_.
    return VerdictTuple(report::Verdict(input_.Name(), outcome_, {}, false));
  }

 private:
  // Runs on the reading thread. A full batch goes out at once; the last, shorter one only when
  // Read calls Hand after the scan.
  class Tsink : public TconfigSink {
   public:
    explicit Tsink(TreportReader& reader) : reader_(reader) {}
    // The line only: its fields are read again when Python takes it.
    void Config(const TconfigFields&, std::string_view line, std::uint64_t) override {
      batch_.emplace_back(line);
      if (batch_.size() == kBatch) Hand();
    }
    void Hand() {
      if (!batch_.empty()) reader_.Push(std::move(batch_));
      batch_.clear();
    }

   private:
    TreportReader& reader_;
    std::vector<std::string> batch_;
  };

  void Push(std::vector<std::string> batch) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queue_.size() < kBatchesAhead || stop_.load(); });
    if (stop_.load()) throw EReportStopped();
    queue_.push_back(std::move(batch));
    lock.unlock();
    changed_.notify_all();
  }

  // The thread's whole run: no exception may leave it, as that would end the process. A stop is
  // dropped silently, since only the destructor asks for one.
  void Read() {
    std::exception_ptr failure;
    report::TscanOutcome outcome;
    try {
      Tsink sink(*this);
      TconfigSink* sinks[] = {&sink};
      outcome = scan_.ReadRest(sinks, false);
      sink.Hand();
    } catch (const EReportStopped&) {
    } catch (...) {
      failure = std::current_exception();
    }
    {
      // Written together, so whoever sees done_ under the mutex sees the outcome and failure that
      // go with it.
      const std::lock_guard<std::mutex> guard(mutex_);
      outcome_ = outcome;
      failure_ = failure;
      done_ = true;
    }
    changed_.notify_all();
  }

  // Order matters: scan_ is built from input_, so input_ comes first.
  report::Tinput input_;
  report::TreportScan scan_;
  report::Theader header_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<std::string>> queue_;
  bool done_ = false;
  std::atomic<bool> stop_{false};
  std::exception_ptr failure_;
  report::TscanOutcome outcome_;
  std::thread reader_;
};

// The constructor opens the file and reads the head, so an unreadable report raises OSError when
// the Python object is made.
std::unique_ptr<TreportReader> OpenReport(const std::string& file) {
  try {
    return std::make_unique<TreportReader>(file);
  } catch (const EReportInput& error) {
    PyErr_SetString(PyExc_OSError, error.what());
    throw py::error_already_set();
  }
}

}  // namespace

void BindReport(py::module_& module) {
  py::class_<TreportReader>(module, "_ReportReader",
                            "A report's configurations in order, a batch at a time.")
      .def(py::init(&OpenReport), py::arg("file"))
      .def("header", &TreportReader::Header)
      .def("next_batch", &TreportReader::Next, "The next lines as records; None after the last.")
      .def("verdict", &TreportReader::Verdict, "(messages, status) once every line is read.");
  module.def("best", &Best, py::arg("args"),
             "merantok-report ARGS: (records, (messages, status)).");
}

}  // namespace merantok::python
