// Workers that load, resize and encode the pictures of a run ahead of it, so
// that a run uses several cores while every decision (questions, names,
// numbers, the log) stays with the run, in list order.
#pragma once

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "batch_run.h"
#include "spare_blocks.h"

namespace kelmarin {

class Prefetcher {
 public:
  // workers threads; at most that many pictures are decoded at once, and
  // none further ahead of the run than that. keep_previews: each output
  // keeps the middle of its picture (at most kPreviewSide square) for the
  // run's preview.
  // spares: the pixel blocks the decodes reuse, shared with the run (null:
  // the workers keep their own).
  Prefetcher(RunSettings settings, std::vector<RunEntry> entries, int workers,
             bool keep_previews = false, std::shared_ptr<SpareBlocks> spares = nullptr);
  static constexpr int32_t kPreviewSide = 2048;
  ~Prefetcher();  // stops the workers and removes their files
  Prefetcher(const Prefetcher&) = delete;
  Prefetcher& operator=(const Prefetcher&) = delete;

  // The prepared entry at index, waiting for it; null for excluded entries,
  // and null at once while a stop is asked for (the run then does the entry
  // itself, after its check point).
  std::shared_ptr<const PreparedEntry> Take(size_t index);

  // Asked from the workers between their steps and by Take while it waits:
  // true means a stop was asked for (an interrupt, the abort button), so the
  // workers drop what they are doing and take nothing new until it is false.
  void set_stop_check(std::function<bool()> check);

 private:
  struct Slot {
    enum State { Waiting, Working, Done } state = Waiting;
    std::shared_ptr<PreparedEntry> result;
  };

  void Work(int id);
  bool StopAsked() const;  // with mutex_ held
  std::shared_ptr<PreparedEntry> Prepare(size_t index, const QString& folder);

  const RunSettings settings_;
  const std::vector<RunEntry> entries_;
  const size_t window_;
  const bool keep_previews_;
  const std::shared_ptr<SpareBlocks> spares_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Slot> slots_;
  size_t next_ = 0;      // next index to hand to a worker
  size_t position_ = 0;  // the run's current index
  bool stop_ = false;
  std::function<bool()> stop_check_;
  std::vector<QString> folders_;
  std::vector<std::thread> threads_;
};

}  // namespace kelmarin
