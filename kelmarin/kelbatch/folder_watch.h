// kelbatch --watch: folders watched for pictures that arrive or are
// replaced, each taken once its writer is done with it.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace kelmarin {

// How long a changed file must stay quiet before it is taken.
struct SettleTimes {
  // After its writer closed it, or after it was moved into place whole: a
  // writer that opens it again at once to add more is still waited for.
  int64_t after_close_ms = 500;
  // Without a close seen (a writer that keeps it open, or one the system
  // does not report): its size unchanged for this long.
  int64_t without_close_ms = 10000;
};

// Decides when a changing file is complete. The times come from the caller,
// so the rules are tested without waiting.
class SettleTracker {
 public:
  explicit SettleTracker(SettleTimes times = {}) : times_(times) {}
  // Made or written to: not complete yet.
  void Written(const QString& path, int64_t now_ms);
  // Closed after writing, or moved in whole.
  void Finished(const QString& path, int64_t now_ms);
  // Removed or moved away: nothing to take.
  void Forget(const QString& path) { waiting_.erase(path); }
  // The files quiet long enough, in name order; they are forgotten.
  QStringList TakeSettled(int64_t now_ms);
  // Milliseconds until the next file may settle; -1 when none waits.
  int64_t NextDue(int64_t now_ms) const;
  bool empty() const { return waiting_.empty(); }

 private:
  struct State {
    int64_t last_ms = 0;
    bool finished = false;
  };
  int64_t DueAt(const State& s) const {
    return s.last_ms + (s.finished ? times_.after_close_ms : times_.without_close_ms);
  }
  SettleTimes times_;
  std::map<QString, State> waiting_;
};

// Which files and folders a watch looks at.
struct WatchRules {
  bool recursive = false;
  // Folders never watched, by canonical path: where the run writes.
  QStringList skip_folders;
  // A sub-folder name never watched (--same-folder=NAME).
  QString skip_name;
  QStringList plugin_suffixes;
};

// The system's change notices for a set of folders (and with rules.recursive
// their sub-folders, new ones included; a folder reached again through a
// link is watched once). Only picture files count.
class FolderWatch {
 public:
  explicit FolderWatch(WatchRules rules);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Starts watching a folder given on the command line; false with the
  // reason in problem. Unreadable sub-folders are passed over and named in
  // unreadable().
  bool Add(const QString& folder, QString& problem);
  // Waits up to timeout_ms for notices and hands what they say to tracker.
  // False when the notices cannot be read any more.
  bool Wait(int timeout_ms, SettleTracker& tracker, int64_t now_ms);
  // The folder of a watched picture below the folder given (names joined by
  // "/"), empty for the folder given itself.
  QString SubFolderOf(const QString& path) const;
  const QStringList& unreadable() const { return unreadable_; }
  size_t folder_count() const { return folders_.size(); }

 private:
  struct Folder {
    QString path;        // without a trailing separator
    QString sub_folder;  // below the folder given
  };
  // Watches folder and, recursively, what is below it. The pictures already
  // there go to tracker (when given): finished when the folder was moved in
  // whole, else written, since their close may have come before the watch.
  void Watch(const QString& folder, const QString& sub_folder, SettleTracker* tracker,
             int64_t now_ms, bool whole);
  bool Skipped(const QString& folder, const QString& name) const;

  WatchRules rules_;
  int fd_ = -1;
  std::map<int, Folder> folders_;  // by watch descriptor
  std::set<std::pair<uint64_t, uint64_t>> seen_;
  std::map<QString, QString> sub_folder_of_;  // folder path to its sub-folder
  QStringList unreadable_;
};

}  // namespace kelmarin
