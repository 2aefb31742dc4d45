// The main window MDIForm1: the program's life from start-up to exit, the
// command line, drops, the toolbar's program buttons and the status line.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "batch/folders.h"
#include "batch/settings.h"
#include "batch/settings_store.h"
#include "common/command_line.h"
#include "common/drop_names.h"
#include "common/picture_types.h"
#include "common/plugin_table.h"
#include "editor_seams.h"
#include "status_line.h"
#include "tool_table.h"

class QLabel;
class QLockFile;
class QMdiArea;
class QToolButton;

class QMimeData;

namespace kelmarin {

class CustomizerWatch;
class Dialogs;
class Editor;
class FocusCycle;
class SelectorTip;
class ToolbarFace;

struct MainWindowSetup {
  QString settings_path;         // the settings store
  FolderLookup folders;          // where the system says the folders are
  QStringList arguments;         // the command line, one item an argument
  EditorSeams* seams = nullptr;  // null: the frame's own
  Dialogs* dialogs = nullptr;    // null: the program's dialogs
};

enum AppModeValue { kEditing = 0, kBatchList = 1, kBatchRun = 2 };

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr int kToolbarButtons = 10;

  explicit MainWindow(MainWindowSetup setup);
  ~MainWindow() override;

  // The start-up sequence; shows the window and opens the command line.
  void Start();

  // The toolbar's actions.
  void OpenPictureDialog();  // button 0, QVT_Step1 up to the open
  void StartCustomizer();    // button 6
  void OpenHelp();           // button 7
  void ShowAbout();          // button 8
  // In batch mode the open button asks first: 1 a new list, 2 add to it,
  // 0 neither.
  int AskNewOrAdd();
  // Starts the multi-size program with the open picture.
  void StartMultiSize();

  // CloseForm1: back to the empty state.
  void ClosePicture();
  // One tick of the 500 ms timer.
  void Tick();
  // Shows a status message on the status line.
  void ShowStatus(Status status);
  // A tip written straight into the status line, not remembered.
  void ShowTip(const QString& tip);
  // The shortcut handler of every editor window; true when the key was taken.
  bool HandleKey(int qt_key, Qt::KeyboardModifiers modifiers);

  int app_mode() const { return app_mode_; }
  void set_app_mode(int mode) { app_mode_ = mode; }
  const QString& current_path() const { return current_path_; }
  // A picture that did not come from a path (a paste) names itself here.
  void set_current_path(const QString& path) { current_path_ = path; }
  const Folders& folders() const { return folders_; }
  // The undo folder of the editor's history.
  QString undo_folder() const { return folders_.DataFolder + QStringLiteral("temp/"); }
  const ProgramSettings& settings() const { return settings_; }
  ProgramSettings& mutable_settings() { return settings_; }
  QMdiArea* mdi_area() const { return mdi_; }
  EditorSeams* seams() const { return seams_; }
  // The window's own editor; null when the setup gave other seams.
  Editor* editor() const { return editor_; }
  SettingsStore& store() { return store_; }
  Dialogs& dialogs() { return *dialogs_; }
  const std::vector<PictureFilter>& picture_filters() const { return filters_; }
  const QStringList& extension_list() const { return extensions_; }
  const PluginTable& plugins() const { return plugins_; }
  const StatusLine& status_line() const { return status_; }
  DropBuffer& drop_buffer() { return drop_; }
  // A drop arriving on the window: how many files it holds.
  void NoteDrop(const QMimeData& data);
  bool second_instance() const { return second_instance_; }
  QToolButton* toolbar_button(int i) const { return buttons_[size_t(i)]; }
  QToolButton* toolbar_button(ToolbarButton b) const { return toolbar_button(static_cast<int>(b)); }
  ToolbarFace& toolbar_face() const { return *face_; }
  SelectorTip& selector_tip() const { return *tip_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void ReadSettings();
  // The toolbar's buttons in the large or the small size.
  void LayOutToolbar(bool mini);
  void PlaceWindow();
  void LoadPlugins();
  void CmdLineOpen();
  void DropFileOpen(bool several, GatheredItems gathered);
  void TakeDrop();
  bool QueryUnload();
  void Unload();
  void StorePlacement();
  void ClearUndoFolder();
  bool IsPicture(const QString& path) const;
  void SetButtonsForEmptyState();
  void Log(const QString& line) const;

  MainWindowSetup setup_;
  std::unique_ptr<EditorSeams> own_seams_;
  Editor* editor_ = nullptr;
  // Tab and Shift+Tab round the editor's windows (the editor's own seams).
  std::unique_ptr<FocusCycle> focus_cycle_;
  EditorSeams* seams_;
  Dialogs* dialogs_;
  SettingsStore store_;
  Folders folders_;
  ProgramSettings settings_;
  std::unique_ptr<QLockFile> instance_lock_;
  bool second_instance_ = false;
  int path_mode_ = 2;
  int app_mode_ = kEditing;
  QString current_path_;
  int selected_filter_ = 1;
  std::vector<PictureFilter> filters_;
  QStringList extensions_;
  PluginTable plugins_;
  DropBuffer drop_;
  bool drop_on_ = false;
  // The settings as this program last read or stored them: what differs
  // from them in memory is its own change.
  ProgramSettings stored_settings_;
  // The files of the last drop, whether the library's buffer took them all or not.
  qsizetype dropped_files_ = 0;
  StatusLine status_;
  QTimer timer_;
  std::unique_ptr<QProcess> customizer_;
  std::unique_ptr<CustomizerWatch> customizer_watch_;
  bool unloaded_ = false;

  QWidget* toolbar_ = nullptr;
  std::vector<QToolButton*> buttons_;
  ToolbarFace* face_ = nullptr;
  SelectorTip* tip_ = nullptr;
  QMdiArea* mdi_ = nullptr;
  QWidget* status_strip_ = nullptr;
  QLabel* status_label_ = nullptr;
};

}  // namespace kelmarin
