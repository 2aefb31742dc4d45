// The editor behind the main window: the picture window, the navigator, the
// tool windows and the toolbar's editing buttons. It shows the editing
// session (the picture, its history, the questions), hosts the tool panels
// and keeps batch mode beside it.
#pragma once

#include <QPoint>
#include <functional>
#include <memory>

#include "batch/custom_filters.h"
#include "batch/dib_image.h"
#include "batch/filter_kernel.h"
#include "batch/resize_dispatch.h"
#include "batch_mode.h"
#include "edit_session.h"
#include "editor_seams.h"
#include "picture_origin.h"
#include "status_line.h"
#include "tool_host.h"
#include "tool_table.h"
#include "tool_window.h"
#include "undo_store.h"

class QMdiSubWindow;
struct zanto_surface;
class QTimer;
class QObject;

namespace kelmarin {

class Dialogs;
class MainWindow;
class NavigatorWindow;
class PictureWindow;
class ColourWindow;
class FilterEditor;
class OperationProgress;
class ResizePanel;
class ToolPanel;
class SettingsStore;
class ToolSelector;
struct ProgramSettings;

class Editor : public EditorSeams,
               public SessionView,
               public ToolHost,
               public PictureWindowAccess,
               public ResizeAccess {
 public:
  Editor(MainWindow& window, Dialogs& dialogs);
  ~Editor() override;

  bool OpenPicture(const QString& path) override;
  void EnterBatchList(const GatheredItems& items) override;
  void AddToBatchList(const GatheredItems& items) override;
  void CloseBatchList() override;
  class FileListWindow* file_list() const {
    return batch_mode_->file_list();
  }
  class BatchSettingsWindow* batch_settings() const {
    return batch_mode_->batch_settings();
  }
  bool RunInProgress() const override;
  qint64 RunSavedCount() const override;
  void StopRun() override;
  void ClosePicture() override;

  bool picture_open() const { return session_->picture_open(); }
  bool PictureOpen() const override { return picture_open(); }
  const DibImage& picture() const override { return session_->picture(); }
  // Where the open picture came from and what has been done to it since.
  const PictureOrigin& origin() const { return session_->origin(); }
  bool edited() const { return session_->edited(); }
  UndoStore* history() const override { return session_->history(); }
  // The path the picture is shown under.
  const QString& path() const { return session_->path(); }
  EditSession& session() const { return *session_; }
  // Where the history asks for free disk space (tests: a disk that fills).
  void set_drive_space_query(DriveSpaceQuery query);
  PictureWindow* picture_window() const { return view_; }
  NavigatorWindow* navigator() const { return navigator_; }
  ResizePanel* resize_panel() const { return panel_; }
  // The panel of tools 5 to 13 while one of them is chosen.
  ToolPanel* tool_panel() const { return tool_panel_; }
  // The colour window for the current tool, from a starting colour; its OK
  // goes to the resize panel's margin or the tool panel's ColourChosen.
  void OpenColourWindow(Rgb start) override;
  ToolSelector* selector() const { return selector_; }
  int tool_no() const { return session_->tool_no(); }
  MainWindow& main_window() const { return window_; }
  SettingsStore& store() const override;
  const ProgramSettings& settings() const override;
  ProgramSettings& mutable_settings() const override;
  Dialogs& dialogs() const override { return dialogs_; }
  void ShowStatus(Status status) override;
  // The working and last loaded custom filters, and the kernel the filter
  // steps leave behind.
  FilterSlots& filter_slots() override { return slots_; }
  FilterKernel& filter_kernel() override { return kernel_; }
  // The navigator's whole view again (a new preview), keeping the zoom.
  void RebuildNavigator();
  // The operation progress strip while a long operation runs (caption
  // number 0 to 8); the library draws into the surface. Null: no strip.
  using ProgressScope = kelmarin::ProgressScope;
  ProgressScope BeginProgress(int caption) override;
  void set_progress_provider(std::function<ProgressScope(int)> f) {
    progress_provider_ = std::move(f);
  }
  OperationProgress* progress_strip() const { return progress_; }
  ColourWindow* colour_window() const { return colour_; }
  // The custom filter editor on a stored filter or (empty) the working one.
  FilterEditor* OpenFilterEditor(const QString& name);
  FilterEditor* filter_editor() const { return filter_editor_; }

  // Selecting a tool from the selector, the keys or a record.
  void SelectTool(int tool_no) override;
  // What the keys of the editor's windows do.
  bool HandleShortcut(const Shortcut& shortcut) override;

  // Save (toolbar button 3): the save dialog, then BMP or JPEG by the
  // chosen name. False when nothing was saved.
  bool Save() override;
  // An applied operation on the picture (a tool's run, the instant tools):
  // the pixels change, a snapshot and a record of the current tool are
  // stored. False when op failed.
  // whole_picture: the result is the whole picture scaled or turned, nothing
  // cut, added or painted (what a file's Exif preview may still show).
  bool ApplyOperation(const std::function<bool(DibImage&)>& op,
                      bool whole_picture = false) override;
  // Undo and redo by one step, or to the previous or next picture.
  void Undo(bool to_previous_picture);
  void Redo(bool to_next_picture);
  void Copy();
  // The quick shrink menu at a screen position.
  void ShowQuickMenu(QPoint at);
  // A fixed scale (percent) or size, until the resize panel takes it over.
  bool QuickResize(int percent, int width = 0, int height = 0);
  void Paste();

  bool AskSaveEdited(SaveQuestion wording) override;
  bool AskApplyPending() override;
  // The tool window in charge (null: none holds anything pending).
  void SetCurrentTool(int tool_no, ToolWindow* tool);
  // A settled change of the tool's settings: a record when the state differs.
  void RecordToolState() override;

  // What the tool panels ask of the editor (ToolHost and its two faces).
  PictureWindowAccess& picture_view() override { return *this; }
  ResizeAccess& resize_access() override { return *this; }
  void ShowPreview(QSize size, PreviewDraw draw) override;
  void DropPreview() override;
  void ClearPreview() override;
  void RepaintViews() override;
  const ViewLayout& view_layout() const override;
  QWidget* picture_box() const override;
  void SetPictureCursor(Qt::CursorShape shape) override;
  void LayOutWindows() override { Arrange(); }
  void ShowTip(const QString& tip) override;
  void ShowPictureSize() override;
  bool colour_window_open() const override;
  void SetMarginColour(Rgb colour) override;
  void LockToolbar(bool locked) override;
  bool ClipboardHasPicture() const override;
  void StoreSettings(SettingsStore& store) override;
  void SettingsRead() override;

  // The child windows' places in the main window's area.
  void Arrange();

 private:
  void ShowPicture();
  // ClearUndoFolder at every open and paste.
  void ClearHistory();
  // Shows a record's picture when it names another snapshot than the one on
  // screen, and the toolbar's undo and redo states.
  void UpdateUndoButtons();
  // What the session tells its windows.
  void PictureChanged() override;
  void HistoryChanged() override;
  void PictureSizeChanged() override;
  // After new pixels: the view, the navigator.
  void Refresh();
  // The four instant tools; false when the library could not turn it.
  bool InstantTool(int tool_no);
  // The picture open: the selector and the resize panel shown.
  void ShowToolWindows(bool on);
  // Closes the panel of tools 5 to 13.
  void UnloadToolPanel();
  // The selector in the style the settings ask for.
  void MakeSelector();
  // A picture just opened or pasted: the first snapshot and record, caption.
  void Begin(DibImage opened, PictureOrigin origin, const QString& shown_path);

  MainWindow& window_;
  Dialogs& dialogs_;
  std::unique_ptr<EditSession> session_;
  bool filter_editor_open_ = false;
  PictureWindow* view_ = nullptr;
  NavigatorWindow* navigator_ = nullptr;
  QMdiSubWindow* view_frame_ = nullptr;
  QMdiSubWindow* navigator_frame_ = nullptr;
  std::unique_ptr<QObject> arranger_;
  std::unique_ptr<class QtClipboard> clipboard_;
  bool undo_press_on_part_ = false, redo_press_on_part_ = false;
  ResizePanel* panel_ = nullptr;
  ToolPanel* tool_panel_ = nullptr;
  std::unique_ptr<BatchMode> batch_mode_;
  // The resize mode the editor used, handed to the batch form.
  std::optional<int> editor_mode_;
  QMdiSubWindow* tool_panel_frame_ = nullptr;
  ToolSelector* selector_ = nullptr;
  QMdiSubWindow* panel_frame_ = nullptr;
  QMdiSubWindow* selector_frame_ = nullptr;
  FilterSlots slots_;
  FilterKernel kernel_;
  std::function<ProgressScope(int)> progress_provider_;
  OperationProgress* progress_ = nullptr;
  ColourWindow* colour_ = nullptr;
  FilterEditor* filter_editor_ = nullptr;
  int32_t combo_flag_ = 0;
  // The toolbar's buttons as they were before LockToolbar.
  std::vector<bool> toolbar_states_;
  std::unique_ptr<QTimer> combo_timer_;
};

}  // namespace kelmarin
