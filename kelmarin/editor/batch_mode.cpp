/*
 * Keeps batch mode's windows in the main window's MDI area. Enter builds the file list and the
 * batch form once each as frameless subwindows and reuses them on later calls. Add feeds more
 * items to the list, and Close deletes both frames and returns the form's resize mode. The form's
 * start callback leads to Run, which copies the list's entries into RunEntry records, places a
 * progress subwindow made on first use, and drives a WindowRun that lives on Run's stack. run_
 * points at that run only while its nested loop turns, so RunInProgress, RunSavedCount and StopRun
 * see a run only from calls made inside that loop.
 */
#include "batch_mode.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

#include "batch/folders.h"
#include "batch/settings.h"
#include "batch_progress_window.h"
#include "batch_settings_window.h"
#include "common/toolkit_picture.h"
#include "file_list_window.h"
#include "main_window.h"
#include "run_progress.h"
#include "window_placement.h"
#include "window_run.h"

namespace kelmarin {
namespace {

// The toolkit's own reader, for the pictures the library leaves to it.
bool LoadWithToolkit(const QString& path, DibImage& out) {
  // The path goes to the toolkit reader as UTF-8, with the image's header and pixel slots, and its
  // bool result is returned unchanged.
  return ReadWithToolkit(path.toUtf8().constData(), out.header_slot(), out.pixels_slot());
}

}  // namespace

BatchMode::BatchMode(MainWindow& window, Dialogs& dialogs, BatchModeHooks hooks)
    : window_(window), dialogs_(dialogs), hooks_(std::move(hooks)) {}

BatchMode::~BatchMode() {
  // The windows call back into batch mode: they go first.
  delete batch_frame_;
  delete run_progress_frame_;
  delete list_frame_;
}

bool BatchMode::Enter(const GatheredItems& items, std::optional<int> editor_mode) {
  // A list already shown takes what is dropped on it in addition.
  const bool adding = list_ != nullptr;
  if (!list_) {
    // LoadWithToolkit is handed to the list as its reader, and the list's upright setting follows
    // the photo auto-orient setting.
    list_ = new FileListWindow(dialogs_, window_.extension_list(), LoadWithToolkit);
    list_->set_upright(window_.settings().photo.auto_orient);
    // Queued: the request comes from the list's own menu, which must return
    // before the list is deleted.
    QObject::connect(
        list_, &FileListWindow::CloseRequested, list_, [this] { hooks_.close_requested(); },
        Qt::QueuedConnection);
    QObject::connect(list_, &FileListWindow::CaptionChanged,
                     [this](const QString& caption) { window_.setWindowTitle(caption); });
    list_frame_ = window_.mdi_area()->addSubWindow(list_, Qt::FramelessWindowHint);
  }
  // The form is built and opened only once; later Enter calls keep its current values and ignore
  // editor_mode.
  if (!batch_) {
    batch_ = new BatchSettingsWindow(window_.store(), window_.mutable_settings(), window_.folders(),
                                     dialogs_);
    batch_->set_on_start([this](const RunSettings& settings) { Run(settings); });
    batch_->set_first_entry([this] {
      // The first listed picture's path, or an empty string when there is no list or no entry;
      // Start uses it to name the folder for a multi-size run.
      return list_ && list_->list().size() > 0 ? list_->list().entries()[0].path : QString();
    });
    batch_->set_on_status([this](int n) { window_.ShowStatus(Status(n)); });
    batch_->set_on_edit_filter([this](const QString& name) { hooks_.edit_filter(name); });
    batch_frame_ = window_.mdi_area()->addSubWindow(batch_, Qt::FramelessWindowHint);
    batch_->Open(editor_mode);
  }
  hooks_.hide_picture();
  const ProgramSettings& s = window_.settings();
  // The form hides only in link mode with the hiding setting at 1; in every other case it is shown
  // again, even if it was hidden before.
  batch_frame_->setVisible(!(s.link_mode && s.link_hides_batch_form == 1));
  window_.set_app_mode(kBatchList);
  list_frame_->show();
  hooks_.arrange();
  window_.ShowStatus(Status::AddingToList);
  // Only a new list fed exactly one folder and no files takes this path. For example, one folder
  // dropped on an empty window is listed with ListFolder, while a folder plus a file, or any drop
  // on a list already shown, goes through AddGathered.
  if (!adding && items.files.isEmpty() && items.folders.size() == 1) {
    // One folder: a new list of its pictures, or the message that it has none.
    const bool listed = list_->ListFolder(WithSeparator(items.folders[0]), false);
    if (listed) list_->Refresh();
    return listed;
  }
  return list_->AddGathered(items);
}

void BatchMode::Add(const GatheredItems& items) {
  window_.ShowStatus(Status::AddingToList);
  list_->AddGathered(items);
  window_.ShowStatus(Status::BatchHint);
}

std::optional<int> BatchMode::Close() {
  if (list_frame_) {
    delete list_frame_;
    list_frame_ = nullptr;
    list_ = nullptr;
  }
  std::optional<int> mode;
  if (batch_frame_) {
    // The form is asked for its mode first (it stores its settings and hides) and then deleted
    // with its frame; with no form the result stays empty.
    mode = batch_->Close();
    delete batch_frame_;
    batch_frame_ = nullptr;
    batch_ = nullptr;
  }
  return mode;
}

void BatchMode::Arrange(QSize inner, int min_list_width) {
  if (!list_frame_) return;
  // The form's size hint counts only while the form is visible; a hidden form leaves the whole
  // room to the list.
  const bool form_shown = batch_frame_ && batch_frame_->isVisible();
  const BatchWindowPlaces places = ArrangeBatchWindows(
      inner, form_shown ? std::optional<QSize>(batch_->sizeHint()) : std::nullopt, min_list_width);
  if (form_shown) batch_frame_->setGeometry(places.form);
  list_frame_->setGeometry(places.list);
}

void BatchMode::Run(const RunSettings& settings) {
  // Without a list, or while a run is already going (a second start from inside the nested loop),
  // nothing happens.
  if (!list_ || run_) return;
  std::vector<RunEntry> entries;
  for (const ListedPicture& p : list_->list().entries())
    entries.push_back({p.path, p.excluded, p.rotation, list_->list().SubFolderOf(p.path)});
  if (!run_progress_) {
    run_progress_ = new BatchProgressWindow;
    // A title bar without buttons: its title names the folders of the run.
    run_progress_frame_ = window_.mdi_area()->addSubWindow(
        run_progress_, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    run_progress_frame_->hide();
  }
  const QSize inner = window_.mdi_area()->viewport()->size();
  // Placed again on each run from the inner area, the form's width and the window's present
  // geometry.
  run_progress_frame_->setGeometry(ProgressWindowPlace(
      inner.width(), inner.height(), batch_frame_->width(), run_progress_frame_->geometry()));
  WindowRunSetup setup;
  setup.main_window = &window_;
  setup.progress = run_progress_;
  setup.dialogs = &dialogs_;
  setup.store = &window_.store();
  setup.save_folder = window_.settings().last_save_folder;
  // While the run lasts, the list hides and the form and the Open button are disabled, so the list
  // cannot change under the run.
  setup.on_begin = [this] {
    window_.set_app_mode(kBatchRun);
    list_frame_->hide();
    batch_->setEnabled(false);
    window_.toolbar_button(ToolbarButton::Open)->setEnabled(false);
    run_progress_frame_->show();
  };
  setup.on_end = [this] {
    run_progress_frame_->hide();
    window_.set_app_mode(kBatchList);
    // list_frame_ and batch_ are checked here, because Close may have cleared them while the run's
    // loop was turning.
    if (list_frame_) list_frame_->show();
    if (batch_) batch_->setEnabled(true);
    window_.toolbar_button(ToolbarButton::Open)->setEnabled(true);
  };
  setup.on_status = [this](int n) { window_.ShowStatus(Status(n)); };
  WindowRun run(settings, std::move(entries), setup);
  // run_ points at a stack object and is cleared as soon as Run() returns, so it never outlives
  // run.
  run_ = &run;
  run.Run();
  run_ = nullptr;
}

// Outside a run these report false and 0.
bool BatchMode::RunInProgress() const { return run_ && run_->running(); }
qint64 BatchMode::RunSavedCount() const { return run_ ? run_->saved() : 0; }

void BatchMode::StopRun() {
  if (run_) run_->StopForExit();
}

void BatchMode::StoreSettings() {
  if (batch_) batch_->StoreSettings();
}

}  // namespace kelmarin
