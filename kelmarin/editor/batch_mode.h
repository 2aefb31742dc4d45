// Batch mode in the main window: the file list, the batch form beside it,
// and a run started from the form with its progress window.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

#include "common/command_line.h"

class QMdiSubWindow;

namespace kelmarin {

class BatchProgressWindow;
class BatchSettingsWindow;
class Dialogs;
class FileListWindow;
class MainWindow;
class WindowRun;
struct RunSettings;

// What batch mode asks of the editor around it.
struct BatchModeHooks {
  // The picture's windows wait while the list is shown.
  std::function<void()> hide_picture;
  // The list asked to be closed (from its own menu).
  std::function<void()> close_requested;
  // The custom filter editor on a stored filter or (empty) the working one.
  std::function<void(const QString&)> edit_filter;
  // The child windows placed again.
  std::function<void()> arrange;
};

class BatchMode {
 public:
  BatchMode(MainWindow& window, Dialogs& dialogs, BatchModeHooks hooks);
  ~BatchMode();
  BatchMode(const BatchMode&) = delete;
  BatchMode& operator=(const BatchMode&) = delete;

  // Shows the list with these folders and pictures (added to a list already
  // shown); false when nothing could be listed.
  bool Enter(const GatheredItems& items, std::optional<int> editor_mode);
  // Adds to the list shown.
  void Add(const GatheredItems& items);
  // Unloads the list and the form; the resize mode the form leaves behind.
  std::optional<int> Close();

  bool shown() const { return list_ != nullptr; }
  FileListWindow* file_list() const { return list_; }
  BatchSettingsWindow* batch_settings() const { return batch_; }

  bool RunInProgress() const;
  qint64 RunSavedCount() const;
  // Stops the run after the user agreed to exit during it.
  void StopRun();
  // The batch form keeps its run settings.
  void StoreSettings();
  // The list and the form in the main window's inner area.
  void Arrange(QSize inner, int min_list_width);

 private:
  // Runs the list with the batch form's settings (a nested event loop).
  void Run(const RunSettings& settings);

  MainWindow& window_;
  Dialogs& dialogs_;
  BatchModeHooks hooks_;
  FileListWindow* list_ = nullptr;
  QMdiSubWindow* list_frame_ = nullptr;
  BatchSettingsWindow* batch_ = nullptr;
  QMdiSubWindow* batch_frame_ = nullptr;
  BatchProgressWindow* run_progress_ = nullptr;
  QMdiSubWindow* run_progress_frame_ = nullptr;
  WindowRun* run_ = nullptr;
};

}  // namespace kelmarin
