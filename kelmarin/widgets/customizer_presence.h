// Whether a customizer is running on a settings store, across processes.
// KELMARIN re-reads its settings once no customizer runs any more; a
// customizer marks itself with a lock file beside the store it edits, one
// per running customizer, which the system releases when the process ends,
// however it ends.
#pragma once

#include <QString>
#include <memory>
#include <utility>

class QLockFile;

namespace kelmarin {

// True while a customizer holds its mark for the store at settings_path.
// Marks left by customizers that no longer run are removed.
bool CustomizerRunning(const QString& settings_path);

// Follows the customizer from the main window's timer: Closed() is true
// once, on the first tick after every customizer seen running has gone. A
// customizer the program started itself counts as running while its process
// runs, so that the ticks before it has made its mark do not count as its end.
class CustomizerWatch {
 public:
  explicit CustomizerWatch(QString settings_path) : settings_path_(std::move(settings_path)) {}
  bool Closed(bool own_process_running = false);

 private:
  QString settings_path_;
  bool seen_ = false;
};

// Held by the customizer while its main window lives.
class CustomizerPresence {
 public:
  explicit CustomizerPresence(const QString& settings_path);
  ~CustomizerPresence();
  CustomizerPresence(const CustomizerPresence&) = delete;
  CustomizerPresence& operator=(const CustomizerPresence&) = delete;

  // False when the mark could not be made (the store's folder cannot be
  // written); the customizer works all the same.
  bool held() const;

 private:
  std::unique_ptr<QLockFile> lock_;
};

}  // namespace kelmarin
