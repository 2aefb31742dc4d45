// Workers that load, resize and encode the pictures of a run ahead of it, so
// that a run uses several cores while every decision (questions, names,
// numbers, the log) stays with the run, in list order.
#pragma once

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "batch_run.h"
#include "settings_store.h"

namespace kelmarin {

class Prefetcher {
 public:
  // workers threads; at most that many pictures are decoded at once, and
  // none further ahead of the run than that.
  Prefetcher(RunSettings settings, const SettingsStore& store, std::vector<RunEntry> entries,
             int workers);
  ~Prefetcher();  // stops the workers and removes their files
  Prefetcher(const Prefetcher&) = delete;
  Prefetcher& operator=(const Prefetcher&) = delete;

  // The prepared entry at index, waiting for it; null for excluded entries.
  std::shared_ptr<const PreparedEntry> Take(size_t index);

 private:
  struct Slot {
    enum State { Waiting, Working, Done } state = Waiting;
    std::shared_ptr<PreparedEntry> result;
  };

  void Work(int id);
  std::shared_ptr<PreparedEntry> Prepare(size_t index, const QString& folder, SettingsStore& store);

  const RunSettings settings_;
  const SettingsStore store_;  // each worker copies it: resize modes write to it
  const std::vector<RunEntry> entries_;
  QStringList modes_;
  const size_t window_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Slot> slots_;
  size_t next_ = 0;      // next index to hand to a worker
  size_t position_ = 0;  // the run's current index
  bool stop_ = false;
  std::vector<QString> folders_;
  std::vector<std::thread> threads_;
};

}  // namespace kelmarin
