#include "customizer_presence.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <atomic>

namespace kelmarin {
namespace {

const QString kMarkPattern = QStringLiteral("kelcust-*.lock");

QString MarkFolder(const QString& settings_path) { return QFileInfo(settings_path).absolutePath(); }

}  // namespace

bool CustomizerRunning(const QString& settings_path) {
  const QDir folder(MarkFolder(settings_path));
  const QStringList marks = folder.entryList({kMarkPattern}, QDir::Files | QDir::Hidden);
  for (const QString& name : marks) {
    QLockFile mark(folder.filePath(name));
    // Never stale by age: a customizer may stay open for days.
    mark.setStaleLockTime(0);
    // Taking a mark succeeds only when its process has gone (tryLock then
    // removes the stale file); the unlock deletes what it took.
    if (!mark.tryLock(0) && mark.error() == QLockFile::LockFailedError) return true;
  }
  return false;
}

bool CustomizerWatch::Closed(bool own_process_running) {
  const bool running = own_process_running || CustomizerRunning(settings_path_);
  const bool closed = seen_ && !running;
  seen_ = running;
  return closed;
}

CustomizerPresence::CustomizerPresence(const QString& settings_path) {
  const QString folder = MarkFolder(settings_path);
  if (!QDir().mkpath(folder)) return;
  // One mark per process, so that two customizers do not share one.
  static std::atomic<int> serial{0};
  const QString name =
      QStringLiteral("kelcust-%1-%2.lock").arg(QCoreApplication::applicationPid()).arg(serial++);
  auto lock = std::make_unique<QLockFile>(folder + u'/' + name);
  lock->setStaleLockTime(0);
  if (lock->tryLock(0)) lock_ = std::move(lock);
}

CustomizerPresence::~CustomizerPresence() = default;

bool CustomizerPresence::held() const { return lock_ != nullptr; }

}  // namespace kelmarin
