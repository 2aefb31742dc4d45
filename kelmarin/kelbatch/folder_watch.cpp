/*
 * Turns the system's inotify change notices for a set of folders into picture files that are ready
 * to take. Add registers a folder, and with recursive rules every folder below it, on one inotify
 * descriptor, keeping the watch descriptor to folder map and each folder's sub-folder path. Wait
 * polls that descriptor, reads the notices in batches and reports each picture to a SettleTracker
 * as written, finished or gone. The caller asks NextDue how long it may sleep, then TakeSettled
 * for the files that stayed quiet long enough.
 */
#include "folder_watch.h"

#include <dirent.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "batch/paths.h"
#include "options.h"

namespace kelmarin {

// Replacing the state restarts the quiet time at each write, and a write after a close puts the
// file back on the longer wait.
void SettleTracker::Written(const QString& path, int64_t now_ms) {
  waiting_[path] = {now_ms, false};
}

void SettleTracker::Finished(const QString& path, int64_t now_ms) {
  waiting_[path] = {now_ms, true};
}

// waiting_ is ordered by path, so the list comes out in name order; with after_close_ms 500, a
// file finished at 1000 is taken at any now_ms of 1500 or more.
QStringList SettleTracker::TakeSettled(int64_t now_ms) {
  QStringList settled;
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (DueAt(it->second) <= now_ms) {
      settled << it->first;
      it = waiting_.erase(it);
    } else {
      ++it;
    }
  }
  return settled;
}

// An overdue file counts as 0, so the caller polls without sleeping; a file due at 1500 gives 300
// at now_ms 1200.
int64_t SettleTracker::NextDue(int64_t now_ms) const {
  int64_t next = -1;
  for (const auto& [path, state] : waiting_) {
    const int64_t wait = std::max<int64_t>(0, DueAt(state) - now_ms);
    if (next < 0 || wait < next) next = wait;
  }
  return next;
}

namespace {

// IN_ONLYDIR makes inotify_add_watch fail when the path is not a folder.
constexpr uint32_t kFolderEvents =
    IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR;

QString Joined(const QString& folder, const QString& name) {
  return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

}  // namespace

FolderWatch::FolderWatch(WatchRules rules)
    : rules_(std::move(rules)), fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FolderWatch::~FolderWatch() {
  if (fd_ >= 0) ::close(fd_);
}

bool FolderWatch::Add(const QString& folder, QString& problem) {
  if (fd_ < 0) {
    problem = QStringLiteral("the system gives no change notices: ") +
              QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  const QFileInfo info(folder);
  if (!info.isDir()) {
    problem = folder + QStringLiteral(" is not a folder");
    return false;
  }
  // A folder already watched adds nothing to either list and is not a failure; only a top folder
  // that adds no watch but a new unreadable entry is.
  const size_t before = folders_.size();
  const qsizetype unreadable_before = unreadable_.size();
  Watch(info.absoluteFilePath(), QString(), nullptr, 0, false);
  if (folders_.size() == before && unreadable_.size() > unreadable_before) {
    problem = QStringLiteral("cannot watch ") + folder;
    return false;
  }
  return true;
}

bool FolderWatch::Skipped(const QString& folder, const QString& name) const {
  if (!rules_.skip_name.isEmpty() && name == rules_.skip_name) return true;
  // The canonical path lets a link or a relative form match skip_folders; a path that cannot be
  // resolved is empty and never skipped.
  const QString real = QFileInfo(Joined(folder, name)).canonicalFilePath();
  return !real.isEmpty() && rules_.skip_folders.contains(real);
}

void FolderWatch::Watch(const QString& top, const QString& top_sub, SettleTracker* tracker,
                        int64_t now_ms, bool whole) {
  // Depth-first with an explicit stack, as the tree scan, so a deep tree
  // cannot exhaust the call stack.
  std::vector<Folder> stack{{top, top_sub}};
  while (!stack.empty()) {
    const Folder at = std::move(stack.back());
    stack.pop_back();
    const QByteArray native = QFile::encodeName(at.path);
    struct stat st;
    // stat follows links, so the device and inode pair is the folder's own and a link to a watched
    // folder is skipped below.
    if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    // A folder reached again through a link is watched once.
    if (!seen_.insert({uint64_t(st.st_dev), uint64_t(st.st_ino)}).second) continue;
    const int wd = inotify_add_watch(fd_, native.constData(), kFolderEvents);
    if (wd < 0) {
      unreadable_ << at.path;
      continue;
    }
    folders_[wd] = at;
    sub_folder_of_[at.path] = at.sub_folder;
    DIR* dir = ::opendir(native.constData());
    if (!dir) {
      unreadable_ << at.path;
      continue;
    }
    std::vector<Folder> below;
    while (const dirent* e = ::readdir(dir)) {
      const QString name = QFile::decodeName(e->d_name);
      if (name == u"." || name == u"..") continue;
      const QString path = Joined(at.path, name);
      struct stat entry;
      const bool is_dir =
          ::stat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISDIR(entry.st_mode);
      if (is_dir) {
        if (rules_.recursive && !Skipped(at.path, name))
          below.push_back({path, at.sub_folder.isEmpty() ? name : at.sub_folder + u'/' + name});
      } else if (tracker && IsPictureName(name, rules_.plugin_suffixes) &&
                 !IsOwnTemporaryName(name)) {
        // The pictures already in a new folder may have been closed before its watch existed, so
        // they cannot wait for a close notice.
        if (whole)
          tracker->Finished(path, now_ms);
        else
          tracker->Written(path, now_ms);
      }
    }
    ::closedir(dir);
    // Pushed in reverse so the first folder read is the first one popped.
    for (auto it = below.rbegin(); it != below.rend(); ++it) stack.push_back(std::move(*it));
  }
}

bool FolderWatch::Wait(int timeout_ms, SettleTracker& tracker, int64_t now_ms) {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  const int ready = ::poll(&p, 1, timeout_ms);
  // Any poll error other than EINTR ends the watch.
  if (ready < 0) return errno == EINTR;  // a signal: the caller looks at it
  if (ready == 0) return true;
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    // The descriptor is non-blocking, so EAGAIN means every queued notice has been read.
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    if (n == 0) return true;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      // The offset moves on before any check, so each continue goes to the next notice.
      at += ssize_t(sizeof(inotify_event) + e->len);
      if (e->mask & IN_Q_OVERFLOW) continue;
      const auto folder = folders_.find(e->wd);
      // A removed watch sends IN_IGNORED with no name; its descriptor is dropped so folder_count
      // stays true.
      if (folder == folders_.end() || e->len == 0) {
        if (e->mask & IN_IGNORED) folders_.erase(e->wd);
        continue;
      }
      const QString name = QFile::decodeName(e->name);
      const QString path = Joined(folder->second.path, name);
      if (e->mask & IN_ISDIR) {
        if (rules_.recursive && (e->mask & (IN_CREATE | IN_MOVED_TO)) &&
            !Skipped(folder->second.path, name)) {
          const QString& sub = folder->second.sub_folder;
          // A folder moved in arrives whole and its pictures take the short wait; a created one
          // may still be filling.
          Watch(path, sub.isEmpty() ? name : sub + u'/' + name, &tracker, now_ms,
                (e->mask & IN_MOVED_TO) != 0);
        }
        continue;
      }
      if (!IsPictureName(name, rules_.plugin_suffixes) || IsOwnTemporaryName(name)) continue;
      // Removal is checked first, so a notice carrying both removal and write bits only forgets
      // the file.
      if (e->mask & (IN_DELETE | IN_MOVED_FROM))
        tracker.Forget(path);
      else if (e->mask & (IN_CLOSE_WRITE | IN_MOVED_TO))
        tracker.Finished(path, now_ms);
      else if (e->mask & (IN_CREATE | IN_MODIFY))
        tracker.Written(path, now_ms);
    }
  }
}

QString FolderWatch::SubFolderOf(const QString& path) const {
  const qsizetype slash = path.lastIndexOf(u'/');
  // The picture's folder is its path up to the last slash; a path without one is looked up whole.
  const auto it = sub_folder_of_.find(slash > 0 ? path.left(slash) : path);
  return it == sub_folder_of_.end() ? QString() : it->second;
}

}  // namespace kelmarin
