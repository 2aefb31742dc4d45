/*
 * Wires the editor's windows together inside the main window's MDI area: picture view, navigator,
 * resize panel, tool selector, colour window, filter editor, progress strip and batch mode.
 * Editing decisions are passed to an EditSession, which calls back through this class's
 * SessionView overrides to redraw the views, set the undo buttons and update the caption. Opening
 * or pasting a picture clears the history and hands the pixels to the session. It then puts the
 * resize tool in charge and shows and lays out the windows. Toolbar buttons, shortcuts and the
 * quick menu drive undo, redo, save, copy, paste and quick resizes.
 */
#include "editor.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

#include "batch/debug_log.h"
#include "batch/folders.h"
#include "batch/jpeg_output.h"
#include "batch/load_picture.h"
#include "batch/settings.h"
#include "batch/settings_store.h"
#include "batch_mode.h"
#include "batch_settings_window.h"
#include "common/toolkit_picture.h"
#include "dib_view.h"
#include "file_list_window.h"
#include "main_window.h"
#include "navigator_window.h"
#include "op_records.h"
#include "picture_origin.h"
#include "picture_save.h"
#include "picture_window.h"
#include "qt_clipboard.h"
#include "questions.h"
#include "quick_menu.h"
#include "resize_panel.h"
#include "tool_panel.h"
#include "tool_selector.h"
#include "widgets/colour_window.h"
#include "widgets/dialogs.h"
#include "widgets/filter_editor.h"
#include "widgets/progress_strip.h"
#include "window_placement.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

// The toolkit's own reader, for the pictures the library leaves to it.
bool LoadWithToolkit(const QString& path, DibImage& out) {
  // The reader fills the DIB's header and pixel slots in place, and it receives the path as UTF-8
  // bytes.
  return ReadWithToolkit(path.toUtf8().constData(), out.header_slot(), out.pixels_slot());
}

// Lays the child windows out again whenever the main window's area changes.
class ArrangeOnResize : public QObject {
 public:
  explicit ArrangeOnResize(Editor& editor) : editor_(editor) {}
  // Returning false lets the resize go on to the viewport as usual.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) editor_.Arrange();
    return false;
  }

 private:
  Editor& editor_;
};

// Tells where a button was pressed, before it reports the click.
class PressWatch : public QObject {
 public:
  PressWatch(QObject* parent, std::function<void(QPoint)> on_press)
      : QObject(parent), on_press_(std::move(on_press)) {}
  // Records the press point and lets the event through, so that the button's later clicked signal
  // can read where it was pressed.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress)
      on_press_(static_cast<QMouseEvent*>(event)->position().toPoint());
    return false;
  }

 private:
  std::function<void(QPoint)> on_press_;
};

const QString kClipboardPicture = QStringLiteral("[クリップボードの画像]");

}  // namespace

Editor::Editor(MainWindow& window, Dialogs& dialogs)
    : window_(window),
      dialogs_(dialogs),
      session_(std::make_unique<EditSession>(*this, dialogs, &window)) {
  // The navigator is built on the view it mirrors, so the view has to exist first.
  view_ = new PictureWindow;
  navigator_ = new NavigatorWindow(*view_);
  view_frame_ = window_.mdi_area()->addSubWindow(view_, Qt::FramelessWindowHint);
  navigator_frame_ = window_.mdi_area()->addSubWindow(
      navigator_, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  navigator_frame_->setWindowTitle(QStringLiteral("ナビゲーター"));
  view_frame_->hide();
  navigator_frame_->hide();
  clipboard_ = std::make_unique<QtClipboard>();
  panel_ = new ResizePanel(*this);
  panel_frame_ = window_.mdi_area()->addSubWindow(panel_, Qt::FramelessWindowHint);
  panel_frame_->hide();
  // The selector has to exist before the resize panel is made tool 0 in charge.
  MakeSelector();
  SetCurrentTool(0, panel_);
  progress_ = new OperationProgress(&window_);
  progress_->hide();
  colour_ = new ColourWindow(&window_);
  // The colour window reads the open picture through this getter, which gives null when no picture
  // is open.
  colour_->SetPictureSource(
      [this]() -> const DibImage* { return picture_open() ? &picture() : nullptr; });
  // An accepted colour becomes the resize panel's margin while the resize tool is in charge;
  // otherwise it goes to the other tool panel, if one exists.
  QObject::connect(colour_, &ColourWindow::ColourAccepted, [this](int r, int g, int b) {
    if (tool_no() == kResizeTool) {
      panel_->SetMargin({r, g, b});
    } else if (tool_panel_) {
      tool_panel_->ColourChosen(r, g, b);
    }
  });
  // Closing the colour window stops colour picking in the view and puts the usual status back.
  QObject::connect(colour_, &ColourWindow::Closed, [this] {
    view_->set_on_pick(nullptr);
    window_.ShowStatus(Status::ComeBack);
  });
  panel_->set_on_pick_margin([this](Rgb start) { OpenColourWindow(start); });
  panel_->set_on_edit_filter([this](const QString& name) { OpenFilterEditor(name); });
  // The mode list's right click, noticed by the library's hook and taken up
  // by a 300 ms timer.
  combo_timer_ = std::make_unique<QTimer>();
  combo_timer_->setInterval(300);
  QObject::connect(combo_timer_.get(), &QTimer::timeout, [this] {
    // The library hook sets combo_flag_ on a right click; each tick clears it and opens the mode
    // menu at the cursor, so at most one menu opens per tick.
    if (!combo_flag_) return;
    combo_flag_ = 0;
    panel_->ShowModeMenu(QCursor::pos());
  });
  // std::exchange reads where the last press landed and clears it, so a click without a recorded
  // press on the part undoes or redoes one step.
  QObject::connect(window_.toolbar_button(ToolbarButton::Undo), &QToolButton::clicked,
                   [this] { Undo(std::exchange(undo_press_on_part_, false)); });
  QObject::connect(window_.toolbar_button(ToolbarButton::Redo), &QToolButton::clicked,
                   [this] { Redo(std::exchange(redo_press_on_part_, false)); });
  QObject::connect(window_.toolbar_button(ToolbarButton::Save), &QToolButton::clicked,
                   [this] { Save(); });
  QObject::connect(window_.toolbar_button(ToolbarButton::Paste), &QToolButton::clicked,
                   [this] { Paste(); });
  QObject::connect(window_.toolbar_button(ToolbarButton::Copy), &QToolButton::clicked,
                   [this] { Copy(); });
  // The parts of the undo and redo buttons that go a whole picture back or
  // forward: the left end of undo, the right end of redo.
  window_.toolbar_button(ToolbarButton::Undo)
      ->installEventFilter(
          new PressWatch(window_.toolbar_button(ToolbarButton::Undo), [this](QPoint at) {
            // WholePicturePart decides from the toolbar size setting, the button and the press
            // point whether the press fell on the whole-picture part.
            undo_press_on_part_ = WholePicturePart(window_.settings().small_toolbar,
                                                   int(ToolbarButton::Undo), at.x(), at.y());
          }));
  window_.toolbar_button(ToolbarButton::Redo)
      ->installEventFilter(
          new PressWatch(window_.toolbar_button(ToolbarButton::Redo), [this](QPoint at) {
            redo_press_on_part_ = WholePicturePart(window_.settings().small_toolbar,
                                                   int(ToolbarButton::Redo), at.x(), at.y());
          }));
  view_->set_on_mouse_pixel([this](QPoint pixel) { navigator_->ShowPixel(pixel); });
  view_->set_on_context_menu([this](QPoint at) { ShowQuickMenu(at); });
  BatchModeHooks hooks;
  // Batch mode hides the picture along with every tool window and the navigator.
  hooks.hide_picture = [this] {
    ShowToolWindows(false);
    view_frame_->hide();
    navigator_frame_->hide();
  };
  hooks.close_requested = [this] { CloseBatchList(); };
  hooks.edit_filter = [this](const QString& name) { OpenFilterEditor(name); };
  hooks.arrange = [this] { Arrange(); };
  batch_mode_ = std::make_unique<BatchMode>(window_, dialogs_, std::move(hooks));
  arranger_ = std::make_unique<ArrangeOnResize>(*this);
  // The filter is installed only after batch_mode_ exists, because Arrange reads it without a
  // check.
  window_.mdi_area()->viewport()->installEventFilter(arranger_.get());
}

Editor::~Editor() {
  window_.mdi_area()->viewport()->removeEventFilter(arranger_.get());
  // The combo hook is on only while the timer runs, so it is switched off here only in that case.
  if (combo_timer_->isActive()) ComboHookOFF();
  // The windows call back into the editor: they go first.
  batch_mode_.reset();
  // Deleting a frame also deletes the panel or view inside it, since the widget is the frame's
  // child.
  delete tool_panel_frame_;
  delete panel_frame_;
  delete selector_frame_;
  delete navigator_frame_;
  delete view_frame_;
}

SettingsStore& Editor::store() const { return window_.store(); }
const ProgramSettings& Editor::settings() const { return window_.settings(); }
ProgramSettings& Editor::mutable_settings() const { return window_.mutable_settings(); }
void Editor::RebuildNavigator() { navigator_->Rebuild(navigator_->zoom_step()); }

void Editor::OpenColourWindow(Rgb start) {
  // At the selector's left edge, as high as the main window's area.
  const QPoint corner = window_.mdi_area()->mapToGlobal(QPoint(selector_frame_->x(), 0));
  // x is the selector's left edge minus the colour window's preferred width, so the window ends
  // where the selector begins.
  const QRect place(corner.x() - colour_->sizeHint().width(), corner.y(), 0,
                    window_.mdi_area()->height());
  // While the colour window is open, a colour picked in the view goes to it.
  view_->set_on_pick([this](QColor c) { colour_->PickColour(c.red(), c.green(), c.blue()); });
  window_.ShowStatus(Status::ChooseMargin);
  colour_->Open(start, ColourUse::Editor, place);
}

Editor::ProgressScope Editor::BeginProgress(int caption) {
  // A provider, when one is set, replaces the progress strip; otherwise the scope's deleter ends
  // the strip.
  if (progress_provider_) return progress_provider_(caption);
  progress_->Begin(caption);
  return ProgressScope(progress_->surface(), [this](zanto_surface*) { progress_->End(); });
}

FilterEditor* Editor::OpenFilterEditor(const QString& name) {
  // The editor is made once and kept; later calls only refresh its preview source and open it
  // again.
  if (!filter_editor_) {
    filter_editor_ = new FilterEditor(window_.store(), slots_, dialogs_, &window_);
    // Changed filters refill the mode list and select the index that the editor reports.
    QObject::connect(filter_editor_, &FilterEditor::FiltersChanged, [this](int select) {
      panel_->SetModeCombo();
      panel_->SelectMode(select);
    });
    // While the editor is open the picture and its tools wait.
    auto enable = [this](bool on) {
      // Opened disables and Closed enables. On enabling, the undo, redo, paste, save and copy
      // buttons follow the current state instead of all being switched on.
      filter_editor_open_ = !on;
      panel_->setEnabled(on);
      view_->setEnabled(on);
      selector_->setEnabled(on);
      for (int i = 0; i < kToolbarButtonCount; ++i) window_.toolbar_button(i)->setEnabled(on);
      if (on) {
        UpdateUndoButtons();
        window_.toolbar_button(ToolbarButton::Paste)->setEnabled(ClipboardHasPicture());
        window_.toolbar_button(ToolbarButton::Save)->setEnabled(picture_open());
        window_.toolbar_button(ToolbarButton::Copy)->setEnabled(picture_open());
      }
    };
    QObject::connect(filter_editor_, &FilterEditor::Opened, [enable] { enable(false); });
    QObject::connect(filter_editor_, &FilterEditor::Closed, [enable] { enable(true); });
  }
  if (picture()) {
    // The preview uses the panel's scale percent, each side at least 1: scale 50 on 1000x600 gives
    // 500x300.
    const double scale = panel_->state().scale() / 100.0;
    filter_editor_->SetPreviewSource(&picture(),
                                     QSize(std::max(1, Round(picture().width() * scale)),
                                           std::max(1, Round(picture().height() * scale))));
  }
  // Null when the filter editor did not open.
  if (!filter_editor_->Open(name)) return nullptr;
  return filter_editor_;
}

bool Editor::OpenPicture(const QString& path) {
  Dbg().In(QStringLiteral("OpenMotoPic"));
  // The history is cleared before reading, so even a failed open leaves no history of the old
  // picture.
  ClearHistory();
  Dbg().Line(QStringLiteral("アンドゥ用のテンポラリフォルダを初期化完了"));
  window_.ShowStatus(Status::Loading);
  // The view lets go of the old pixels before the session drops them.
  view_->SetPicture({});  // the view shows the picture's own pixels
  session_->DropPicture();
  // Paths have no short forms here.
  Dbg().Line(QStringLiteral("パス名短縮変換未実行（パス名は短い）"));
  Dbg().In(QStringLiteral("LoadPic"));
  Dbg().In(QStringLiteral("LoadMemPic"));
  DibImage loaded;
  PictureOrigin origin;
  // Any result other than kDone counts as a failure: a message is shown, and the session is left
  // without a picture.
  if (OpenOriginal(path, window_.settings().photo, LoadWithToolkit, loaded, origin) !=
      zanto::kDone) {
    Dbg().Out(QStringLiteral("LoadMemPic"), QStringLiteral("失敗"));
    Dbg().Out(QStringLiteral("LoadPic"), QStringLiteral("エラー"));
    dialogs_.Message(&window_, {path + QStringLiteral("\r\n画像のオープンに失敗しました。"),
                                MessageIcon::Exclamation, MessageButtons::Ok});
    Dbg().Out(QStringLiteral("OpenMotoPic"), QStringLiteral("エラー"));
    return false;
  }
  Dbg().Line(
      QStringLiteral("[LoadMemPic] = OUT = %1 x %2 x 24").arg(loaded.width()).arg(loaded.height()));
  Dbg().Line(QStringLiteral("画像のロード完了"));
  Dbg().Out(QStringLiteral("LoadPic"));
  // The folder is stored with a trailing slash.
  window_.mutable_settings().last_open_folder = QFileInfo(path).absolutePath() + u'/';
  Dbg().Line(QStringLiteral("パス名取得変換処理完了:") + window_.settings().last_open_folder);
  Begin(std::move(loaded), std::move(origin), path);
  window_.ShowStatus(Status::ResizeHint);
  Dbg().Out(QStringLiteral("OpenMotoPic"));
  return true;
}

void Editor::Begin(DibImage opened, PictureOrigin origin, const QString& shown_path) {
  session_->Begin(std::move(opened), std::move(origin), shown_path);
  Dbg().Line(QStringLiteral("アンドゥ保存完了"));
  // Every newly opened or pasted picture starts in the resize tool.
  if (tool_no() != kResizeTool) SelectTool(kResizeTool);
  // The panel learns the new size before the opening record is written, so that record holds the
  // panel as set up for this picture.
  panel_->IniScrollBar(picture().width(), picture().height());
  Dbg().Line(QStringLiteral("ReSizeFormスクロールバー初期化完了"));
  session_->RecordOpening();
  Dbg().Line(QStringLiteral("Opアンドゥ保存完了"));
  window_.toolbar_button(ToolbarButton::Open)->setEnabled(true);
  window_.toolbar_button(ToolbarButton::Save)->setEnabled(true);
  window_.toolbar_button(ToolbarButton::Copy)->setEnabled(true);
  UpdateUndoButtons();
  window_.setWindowTitle(PictureCaption(shown_path, picture().width(), picture().height()));
  navigator_->ForgetPixel();
  ShowPicture();
  panel_->LoadSySize();
}

bool Editor::ApplyOperation(const std::function<bool(DibImage&)>& op, bool whole_picture) {
  return session_->Apply(op, whole_picture);
}

void Editor::UpdateUndoButtons() {
  // The toolbar waits while the filter editor is open, even for records
  // written meanwhile.
  const UndoStore* history = session_->history();
  const bool usable = history && !filter_editor_open_;
  window_.toolbar_button(ToolbarButton::Undo)->setEnabled(usable && history->can_undo());
  window_.toolbar_button(ToolbarButton::Redo)->setEnabled(usable && history->can_redo());
}

void Editor::Refresh() {
  // The view keeps its zoom and the spot it shows.
  view_->SetPicture(picture_open() ? DibView(picture()) : QImage(), true);
  // The navigator is rebuilt at the zoom step it already had.
  navigator_->Rebuild(navigator_->zoom_step());
}

void Editor::Undo(bool to_previous_picture) {
  UndoStore* history = session_->history();
  // Checking first means a click with no step to take never shows the wait cursor.
  if (!history || !history->can_undo()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  session_->Undo(to_previous_picture);
  QApplication::restoreOverrideCursor();
}

void Editor::Redo(bool to_next_picture) {
  UndoStore* history = session_->history();
  if (!history || !history->can_redo()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  session_->Redo(to_next_picture);
  QApplication::restoreOverrideCursor();
}

void Editor::PictureChanged() { Refresh(); }
void Editor::HistoryChanged() { UpdateUndoButtons(); }
void Editor::PictureSizeChanged() {
  // The caption shows the path with the new width and height.
  window_.setWindowTitle(PictureCaption(path(), picture().width(), picture().height()));
}

void Editor::Copy() {
  if (!picture_open()) return;
  window_.ShowStatus(Status::Copying);
  // The clipboard receives the DIB's header and pixels as they are.
  if (CopyBMP(clipboard_->get(), picture().header(), picture().pixels()) == zanto::kDone) {
    window_.ShowStatus(Status::Copied);
  } else {
    dialogs_.Message(&window_, {QStringLiteral("クリップボードへのコピーに失敗しました。"),
                                MessageIcon::Critical, MessageButtons::Ok});
  }
}

void Editor::Paste() {
  // Nothing is pasted while a batch is running.
  if (window_.app_mode() == kBatchRun) return;
  // A picture pasted in batch mode ends the list (once it has been read).
  if (!AskApplyPending() || AskSaveEdited(SaveQuestion::OpeningNew)) return;
  window_.ShowStatus(Status::Pasting);
  // Read first: a clipboard picture that cannot be read leaves the open
  // picture, its history and the list as they were.
  DibImage pasted;
  if (PasteBMP(clipboard_->get(), pasted.header_slot(), pasted.pixels_slot()) != zanto::kDone ||
      !pasted) {
    dialogs_.Message(&window_, {QStringLiteral("クリップボードの画像を読み込めませんでした。"),
                                MessageIcon::Exclamation, MessageButtons::Ok});
    window_.ShowStatus(Status::ComeBack);
    return;
  }
  // Only after a good read is the batch list closed and the history cleared.
  if (window_.app_mode() == kBatchList) CloseBatchList();
  ClearHistory();
  window_.set_app_mode(kEditing);
  view_->SetPicture({});
  window_.set_current_path(kClipboardPicture);
  Begin(std::move(pasted), {}, kClipboardPicture);
  window_.ShowStatus(Status::Pasted);
}

bool Editor::AskSaveEdited(SaveQuestion wording) {
  // The question is asked unless the ask_save_changes setting is 0.
  return session_->AskSaveEdited(wording, window_.settings().ask_save_changes != 0);
}

void Editor::SetCurrentTool(int tool_no, ToolWindow* tool) {
  session_->SetCurrentTool(tool_no, tool);
}

void Editor::RecordToolState() { session_->RecordToolState(); }

bool Editor::AskApplyPending() {
  // Only the setting value 1 asks; with any other value the pending result is dropped without a
  // question.
  const PendingOutcome outcome =
      session_->AskApplyPending(window_.settings().ask_apply_pending == 1);
  if (outcome == PendingOutcome::Cancelled) return false;
  // Once a pending result has been applied or dropped, the view is repainted.
  if (outcome != PendingOutcome::NothingPending) view_->update();
  return true;
}

bool Editor::ClipboardHasPicture() const { return QtClipboard::HasPicture(); }

void Editor::StoreSettings(SettingsStore& store) {
  // Exit closes the batch form, which keeps its run settings as it closes.
  batch_mode_->StoreSettings();
  // Batch mode stores its own settings first, then the resize panel writes its settings to store.
  panel_->StoreSettings(store);
}

void Editor::SettingsRead() {
  panel_->SettingsRead();
  // Style 1 means buttons; when the style is unchanged, the existing selector is kept.
  if (selector_->style() == (window_.settings().selector_as_buttons == 1 ? 1 : 0)) return;
  // Another selector style: the selector is made again in its place.
  MakeSelector();
  Arrange();
}

void Editor::MakeSelector() {
  // Visibility is read before the old frame is deleted, so the new selector is shown or hidden as
  // the old one was.
  const bool shown = selector_frame_ && selector_frame_->isVisible();
  delete selector_frame_;
  selector_ = new ToolSelector(window_.settings().selector_as_buttons);
  selector_->set_on_select([this](int n) { SelectTool(n); });
  selector_->set_on_tip([this](const QString& tip) {
    if (tip.isEmpty()) {
      window_.ShowStatus(Status::ComeBack);
    } else {
      window_.ShowTip(tip);
    }
  });
  // The new selector marks the tool that is now in charge.
  selector_->ShowTool(tool_no());
  selector_frame_ = window_.mdi_area()->addSubWindow(selector_, Qt::FramelessWindowHint);
  selector_frame_->setVisible(shown);
}

void Editor::ClearHistory() {
  // The undo setting may have changed since the last picture (customizer).
  session_->ClearHistory(window_.undo_folder(), window_.settings().undo_enabled != 0);
}

void Editor::set_drive_space_query(DriveSpaceQuery query) {
  session_->set_drive_space_query(std::move(query), window_.undo_folder(),
                                  window_.settings().undo_enabled != 0);
}

void Editor::ShowToolWindows(bool on) {
  selector_frame_->setVisible(on);
  if (tool_panel_frame_) tool_panel_frame_->setVisible(on);
  // The resize panel shows only while tool 0 is in charge, and only then does the mode-list hook
  // run.
  panel_frame_->setVisible(on && tool_no() == 0);
  if (on && tool_no() == 0) {
    // The hook goes on only when the timer is not yet running and off only when it stops, so each
    // ON is paired with one OFF.
    if (!combo_timer_->isActive()) ComboHookON(panel_->mode_list(), 0, &combo_flag_);
    combo_timer_->start();
  } else if (combo_timer_->isActive()) {
    combo_timer_->stop();
    ComboHookOFF();
  }
}

void Editor::ShowPicture() {
  view_frame_->show();
  navigator_frame_->show();
  ShowToolWindows(true);
  Dbg().Line(QStringLiteral("ReSizeFormの表示と配置完了"));
  Arrange();
  Dbg().In(QStringLiteral("PicWndSizeIni"));
  view_->SetPicture(DibView(picture()), true);
  Dbg().Out(QStringLiteral("PicWndSizeIni"));
  Dbg().Line(QStringLiteral("Form2サイズ調整完了"));
  Dbg().In(QStringLiteral("SetDefZoom"));
  const ViewWindow room = view_->window_size();
  int step = kZoomStep100;
  double zoom = 1;
  // With auto_zoom on, the step and factor fit the picture into the view's room; otherwise the
  // zoom stays at 100%.
  if (window_.settings().auto_zoom != 0) {
    step = FitZoomStep(picture().width(), picture().height(), room);
    zoom = FitZoomFactor(picture().width(), picture().height(), room);
    Dbg().Out(QStringLiteral("SetDefZoom"), QStringLiteral("自動調整"));
  } else {
    Dbg().Out(QStringLiteral("SetDefZoom"), QStringLiteral("100%固定"));
  }
  view_->SetZoom(zoom);
  Dbg().Line(QStringLiteral("表示倍率初期値セット完了"));
  Dbg().Line(QStringLiteral("Form2表示更新完了"));
  navigator_->Rebuild(step);
  Dbg().Line(QStringLiteral("全体表示用ビットマップ作成完了"));
  Dbg().Line(QStringLiteral("全体表示領域計算完了"));
  Dbg().Line(QStringLiteral("各子ウィンドウ整列完了"));
}

void Editor::Arrange() {
  // The windows are still being made.
  if (!panel_ || !selector_ || !panel_frame_) return;
  const QSize inner = window_.mdi_area()->viewport()->size();
  // While a batch list is shown outside editing, batch mode lays out its own windows in cells.
  if (batch_mode_->shown() && window_.app_mode() != kEditing) {
    batch_mode_->Arrange(inner, kCellPixels);
    return;
  }
  EditorWindowSizes sizes;
  sizes.inner = inner;
  sizes.resize_panel = panel_->sizeHint();
  sizes.selector_height = selector_->height();
  if (tool_panel_) sizes.tool_panel_height = tool_panel_->sizeHint().height();
  sizes.navigator_height = navigator_frame_->sizeHint().height();
  // Too small a window keeps the places it had.
  const std::optional<EditorWindowPlaces> places = ArrangeEditorWindows(sizes);
  if (!places) return;
  selector_frame_->setGeometry(places->selector);
  panel_frame_->setGeometry(places->resize_panel);
  if (tool_panel_frame_) tool_panel_frame_->setGeometry(places->tool_panel);
  navigator_frame_->setGeometry(places->navigator);
  view_frame_->setGeometry(places->picture);
}

bool Editor::Save() {
  if (!picture_open()) return false;
  PictureSave save;
  save.parent = &window_;
  save.dialogs = &dialogs_;
  save.settings = &window_.mutable_settings();
  save.folders = &window_.folders();
  save.store = &window_.store();
  save.picture = &picture();
  save.origin = &origin();
  save.shown_path = path();
  save.status = [this](Status status) { window_.ShowStatus(status); };
  const bool saved = SavePicture(save);
  if (saved) session_->MarkSaved();  // a failed save still has edits to ask about
  return saved;
}

void Editor::ShowQuickMenu(QPoint at) {
  if (!picture_open()) return;
  const ProgramSettings& s = window_.settings();
  QMenu menu(&window_);
  QuickMenuActions actions;
  actions.resize = [this](int percent, int) { QuickResize(percent); };
  // s was copied when the menu was built, so the last size used is the one stored at that moment.
  actions.last_size = [this, s] {
    if (s.last_shrink_percent != 0) {
      QuickResize(s.last_shrink_percent);
    } else {
      QuickResize(0, s.last_shrink_result_w, s.last_shrink_result_h);
    }
  };
  actions.to_batch_mode = [this] {
    // The path is copied first, then becomes the batch list's only file once the picture is
    // closed.
    const QString shown = path();
    window_.ClosePicture();
    window_.set_app_mode(kBatchList);
    GatheredItems items;
    items.files << shown;
    EnterBatchList(items);
  };
  actions.start_multi_size = [this] { window_.StartMultiSize(); };
  BuildQuickMenu(menu, picture().width(), picture().height(),
                 {s.last_shrink_source_w, s.last_shrink_source_h, s.last_shrink_result_w,
                  s.last_shrink_result_h, s.last_shrink_percent},
                 actions);
  // The overlay is closed after the menu returns, unless it is already gone, in which case the
  // QPointer is null.
  QPointer<QWidget> overlay = view_->ShowOverlay();
  dialogs_.RunMenu(menu, at);
  if (overlay) overlay->close();
}

bool Editor::QuickResize(int percent, int width, int height) {
  // Until the resize panel runs its chosen mode: area average when
  // shrinking, bilinear when enlarging.
  const std::optional<QuickResizeTarget> target =
      QuickResizeSize(picture().width(), picture().height(), percent, width, height);
  if (!target) return false;
  const int w = target->width, h = target->height;
  window_.ShowStatus(Status::Resizing);
  // whole_picture is true, so a quick resize never marks the origin as reshaped.
  const bool done = ApplyOperation(
      [&](DibImage& p) {
        DibImage out;
        // Both resamplers take the same arguments, and only enlarge decides which one runs.
        const auto resample = target->enlarge ? &DoKakuM2a : &DoZantoM1a;
        if (resample(p.header(), p.pixels(), out.header_slot(), out.pixels_slot(), p.width(),
                     p.height(), w, h, w, h, 0, 0, 255, 255, 255, nullptr, 1, 0) != zanto::kDone)
          return false;
        // The picture is replaced only when resampling succeeds, and the panel's scroll bars then
        // follow the new size.
        p = std::move(out);
        panel_->IniScrollBar(p.width(), p.height());
        return true;
      },
      true);
  window_.ShowStatus(done ? Status::Resized : Status::ResizeHint);
  return done;
}

void Editor::EnterBatchList(const GatheredItems& items) {
  Dbg().Line(QStringLiteral("【QVT_StepA】開始"));
  // The edited mark is cleared, so leaving for the batch list asks no save question.
  session_->MarkSaved();
  if (!batch_mode_->Enter(items, editor_mode_)) {
    // After a failed Enter the list is closed, and the open dialog, when wanted, is queued with a
    // zero timer so it opens after this call returns.
    CloseBatchList();
    // As after a start without pictures: the open dialog when it is wanted.
    if (window_.settings().open_dialog_at_start == 1)
      QTimer::singleShot(0, &window_, [w = &window_] { w->OpenPictureDialog(); });
    return;
  }
  window_.ShowStatus(Status::BatchHint);
  Dbg().Line(QStringLiteral("【QVT_StepA】終了"));
}

bool Editor::RunInProgress() const { return batch_mode_->RunInProgress(); }
qint64 Editor::RunSavedCount() const { return batch_mode_->RunSavedCount(); }
void Editor::StopRun() { batch_mode_->StopRun(); }

void Editor::AddToBatchList(const GatheredItems& items) {
  // With no batch list shown, adding items starts a new list.
  if (!batch_mode_->shown()) return EnterBatchList(items);
  batch_mode_->Add(items);
}

void Editor::CloseBatchList() {
  // The resize mode goes back to the resize panel.
  if (const std::optional<int> mode = batch_mode_->Close()) panel_->SelectMode(*mode);
  window_.set_app_mode(kEditing);
  window_.ShowStatus(Status::ChoosePicture);
  window_.setWindowTitle(kProgramTitle);
  // If another tool was in charge, the resize panel is put back in charge.
  if (tool_no() != 0) SetCurrentTool(0, panel_);
}

bool Editor::HandleShortcut(const Shortcut& k) {
  using A = KeyAction;
  switch (k.action) {
    case A::Button:
      // Only buttons 1 to 5 are handled; any other number is left to the caller.
      if (k.button < 1 || k.button > 5) return false;
      // A disabled button still takes the key but does nothing.
      if (window_.toolbar_button(k.button)->isEnabled()) window_.toolbar_button(k.button)->click();
      return true;
    case A::UndoPicture:
      if (window_.toolbar_button(ToolbarButton::Undo)->isEnabled()) Undo(true);
      return true;
    case A::RedoPicture:
      if (window_.toolbar_button(ToolbarButton::Redo)->isEnabled()) Redo(true);
      return true;
    case A::SelectTool:
      // The selector waits while the filter editor is open.
      if (selector_->isEnabled()) SelectTool(k.tool);
      return true;
    case A::FocusTool:
      // Tool 0 focuses the resize panel only while it is enabled and shown; other tools focus
      // their start control.
      if (tool_no() == 0) {
        if (panel_->isEnabled() && panel_->isVisible()) panel_->setFocus();
      } else if (tool_panel_) {
        tool_panel_->StartFocus()->setFocus();
      }
      return true;
    case A::Zoom100:
      if (picture()) navigator_->SelectZoomStep(kZoomStep100);
      return true;
    case A::FitPicture:
      // The fit is measured on the view's shown size rather than on the picture's own size.
      if (picture())
        navigator_->SelectZoomStep(FitZoomStep(view_->shown_size().width(),
                                               view_->shown_size().height(), view_->window_size()));
      return true;
    case A::ZoomIn:
    case A::ZoomOut: {
      // For example, step 3 with ZoomIn asks for step 4, and steps outside 0..kZoomStepCount-1 are
      // ignored.
      const int step = navigator_->zoom_step() + (k.action == A::ZoomIn ? 1 : -1);
      if (picture_open() && step >= 0 && step < kZoomStepCount) navigator_->SelectZoomStep(step);
      return true;
    }
    case A::Magnifier:
      navigator_->SetMagnifierOn(!navigator_->magnifier_on());
      return true;
    case A::ToggleSizeResume: {
      ProgramSettings& s = window_.mutable_settings();
      // The size-resume setting flips, and the status line shows its new state.
      s.size_resume = !s.size_resume;
      window_.ShowStatus(s.size_resume ? Status::SizeResumeOn : Status::SizeResumeOff);
      return true;
    }
    default:
      return false;
  }
}

void Editor::ClosePicture() {
  // The view lets go first, then the session drops the pixels and the path, and the navigator goes
  // back to the 100% step.
  view_->SetPicture({});
  session_->Close();
  navigator_->Rebuild(kZoomStep100);
  view_frame_->hide();
  navigator_frame_->hide();
  ShowToolWindows(false);
  if (tool_panel_frame_) tool_panel_frame_->hide();
  window_.setWindowTitle(kProgramTitle);
}

}  // namespace kelmarin
