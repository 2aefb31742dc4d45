#include "editor.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QMouseEvent>
#include <QShortcut>
#include <QToolButton>

#include "batch/debug_log.h"
#include "batch/load_picture.h"
#include "dib_view.h"
#include "kelbatch/toolkit_picture.h"
#include "main_window.h"
#include "navigator_window.h"
#include "op_records.h"
#include "picture_window.h"
#include "questions.h"
#include "qt_clipboard.h"
#include "quick_menu.h"
#include "save_names.h"
#include "jpeg_save_window.h"
#include "batch/jpeg_output.h"
#include "batch/folders.h"
#include "widgets/dialogs.h"
#include "zanto.h"

namespace kelmarin {
namespace {

constexpr int kNavigatorWidth = 300;
constexpr int kNavigatorHeight = 220;

// Until the resize panel arrives, the current tool holds nothing pending.
class NoTool : public ToolWindow {
 public:
  bool MakeButtonEnabled() const override { return false; }
  void SetMakeButtonEnabled(bool) override {}
  void SetCancelButtonEnabled(bool) override {}
  void MakeButton_Click() override {}
  void CancelButton_Click() override {}
  QStringList StOpUndo() const override { return {}; }
  void LdOpUndo(const QStringList&) override {}
  bool ChkOpUndo(const QStringList&) const override { return false; }
};

// The toolkit's own reader, for the pictures the library leaves to it.
bool LoadWithToolkit(const QString& path, DibImage& out) {
  return ReadWithToolkit(path.toUtf8().constData(), out.header_slot(), out.pixels_slot());
}

// Lays the child windows out again whenever the main window's area changes.
class ArrangeOnResize : public QObject {
 public:
  explicit ArrangeOnResize(Editor& editor) : editor_(editor) {}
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

Editor::Editor(MainWindow& window, Dialogs& dialogs) : window_(window), dialogs_(dialogs) {
  view_ = new PictureWindow;
  navigator_ = new NavigatorWindow(*view_);
  view_frame_ = window_.mdi_area()->addSubWindow(view_, Qt::FramelessWindowHint);
  navigator_frame_ = window_.mdi_area()->addSubWindow(
      navigator_, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  navigator_frame_->setWindowTitle(QStringLiteral("ナビゲーター"));
  view_frame_->hide();
  navigator_frame_->hide();
  clipboard_ = std::make_unique<QtClipboard>();
  QObject::connect(window_.toolbar_button(1), &QToolButton::clicked,
                   [this] { Undo(std::exchange(undo_press_on_part_, false)); });
  QObject::connect(window_.toolbar_button(2), &QToolButton::clicked,
                   [this] { Redo(std::exchange(redo_press_on_part_, false)); });
  QObject::connect(window_.toolbar_button(3), &QToolButton::clicked, [this] { Save(); });
  QObject::connect(window_.toolbar_button(4), &QToolButton::clicked, [this] { Paste(); });
  QObject::connect(window_.toolbar_button(5), &QToolButton::clicked, [this] { Copy(); });
  struct Key {
    const char* keys;
    int button;
    std::function<void()> act;
  };
  const Key keys[] = {
      {"Ctrl+Z", 1, [this] { Undo(false); }},     {"Ctrl+Shift+Z", 1, [this] { Undo(true); }},
      {"Ctrl+Y", 2, [this] { Redo(false); }},     {"Ctrl+Shift+Y", 2, [this] { Redo(true); }},
      {"Ctrl+S", 3, [this] { Save(); }},          {"Ctrl+V", 4, [this] { Paste(); }},
      {"Ctrl+C", 5, [this] { Copy(); }},
  };
  for (const Key& k : keys) {
    auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(k.keys)), &window_);
    QObject::connect(shortcut, &QShortcut::activated, [this, k] {
      if (window_.toolbar_button(k.button)->isEnabled()) k.act();
    });
  }
  // The parts of the undo and redo buttons that go a whole picture back or
  // forward: the left end of undo, the right end of redo.
  window_.toolbar_button(1)->installEventFilter(new PressWatch(window_.toolbar_button(1),
      [this](QPoint at) { undo_press_on_part_ = at.x() <= 16 && at.y() <= 30; }));
  window_.toolbar_button(2)->installEventFilter(new PressWatch(window_.toolbar_button(2),
      [this](QPoint at) {
        const int w = window_.toolbar_button(2)->width();
        redo_press_on_part_ = at.x() >= w - 17 && at.y() <= 30;
      }));
  view_->set_on_mouse_pixel([this](QPoint pixel) { navigator_->ShowPixel(pixel); });
  view_->set_on_context_menu([this](QPoint at) { ShowQuickMenu(at); });
  arranger_ = std::make_unique<ArrangeOnResize>(*this);
  window_.mdi_area()->viewport()->installEventFilter(arranger_.get());
}

Editor::~Editor() { window_.mdi_area()->viewport()->removeEventFilter(arranger_.get()); }

bool Editor::OpenPicture(const QString& path) {
  Dbg().In(QStringLiteral("OpenMotoPic"));
  ClearHistory();
  Dbg().Line(QStringLiteral("アンドゥ用のテンポラリフォルダを初期化完了"));
  window_.ShowStatus(1001);
  view_->SetPicture({});  // the view shows the picture's own pixels
  picture_.Reset();
  DibImage loaded;
  if (LoadPicture(path, 0, LoadWithToolkit, loaded) != -1) {
    dialogs_.Message(&window_, {path + QStringLiteral("\r\n画像のオープンに失敗しました。"),
                                MessageIcon::Exclamation, MessageButtons::Ok});
    Dbg().Out(QStringLiteral("OpenMotoPic"), QStringLiteral("エラー"));
    return false;
  }
  picture_ = std::move(loaded);
  Dbg().Line(QStringLiteral("[LoadMemPic] = OUT = %1 x %2 x 24").arg(picture_.width()).arg(picture_.height()));
  window_.mutable_settings().Dir = QFileInfo(path).absolutePath() + u'/';
  Begin(path);
  window_.ShowStatus(0);
  Dbg().Out(QStringLiteral("OpenMotoPic"));
  return true;
}

void Editor::Begin(const QString& shown_path) {
  path_ = shown_path;
  history_->SaveSnapshot(picture_);
  Dbg().Line(QStringLiteral("アンドゥ保存完了"));
  edited_ = false;
  NoTool tool;
  SaveOpRecord(*history_, 0, tool, false);
  window_.toolbar_button(0)->setEnabled(true);
  window_.toolbar_button(3)->setEnabled(true);
  window_.toolbar_button(5)->setEnabled(true);
  UpdateUndoButtons();
  window_.setWindowTitle(PictureCaption(shown_path, picture_.width(), picture_.height()));
  ShowPicture();
}

bool Editor::ApplyOperation(int tool_no, const std::function<bool(DibImage&)>& op) {
  if (!picture_ || !op(picture_)) return false;
  if (history_) {
    history_->SaveSnapshot(picture_);
    NoTool none;
    SaveOpRecord(*history_, tool_no, tool_ ? *tool_ : static_cast<ToolWindow&>(none),
                 loading_record_);
  }
  edited_ = true;
  UpdateUndoButtons();
  Refresh();
  return true;
}

void Editor::UpdateUndoButtons() {
  window_.toolbar_button(1)->setEnabled(history_ && history_->can_undo());
  window_.toolbar_button(2)->setEnabled(history_ && history_->can_redo());
}

void Editor::Refresh() {
  // The view keeps its zoom and the spot it shows.
  view_->SetPicture(picture_ ? DibView(picture_) : QImage(), true);
  navigator_->Rebuild(navigator_->zoom_step());
}

void Editor::Restore(const std::optional<OpRecord>& record) {
  // LoadOpRecord: no new record while one is restored.
  loading_record_ = true;
  const bool other_picture = record && record->snapshot != history_->current_snapshot();
  auto load_snapshot = [&] {
    history_->set_current_snapshot(record->snapshot);
    std::optional<DibImage> loaded = history_->LoadSnapshot();
    // A missing snapshot leaves nothing open; the history cannot show it.
    // The old pixels live until the view has let go of them.
    DibImage old = std::exchange(picture_, loaded ? std::move(*loaded) : DibImage());
    Refresh();
    if (tool_ && picture_) tool_->IniScrollBar(picture_.width(), picture_.height());
  };
  if (record && !record->pending) {
    if (tool_) {
      tool_->SetCancelButtonEnabled(true);
      tool_->CancelButton_Click();
      tool_->SetMakeButtonEnabled(false);
      tool_->SetCancelButtonEnabled(false);
      tool_->LdOpUndoCheck();
    }
    if (other_picture) load_snapshot();
  } else if (record) {
    if (other_picture) load_snapshot();
    if (tool_) tool_->LdOpUndo(record->state);
  }
  loading_record_ = false;
  UpdateUndoButtons();
}

void Editor::Undo(bool to_previous_picture) {
  if (!history_ || !history_->can_undo()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Restore(to_previous_picture ? history_->BackToPreviousPicture() : history_->StepBack());
  QApplication::restoreOverrideCursor();
}

void Editor::Redo(bool to_next_picture) {
  if (!history_ || !history_->can_redo()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Restore(to_next_picture ? history_->ForwardToNextPicture() : history_->StepForward());
  QApplication::restoreOverrideCursor();
}

void Editor::Copy() {
  if (!picture_) return;
  window_.ShowStatus(1013);
  if (CopyBMP(clipboard_->get(), picture_.header(), picture_.pixels()) == -1) {
    window_.ShowStatus(1015);
  } else {
    dialogs_.Message(&window_, {QStringLiteral("クリップボードへのコピーに失敗しました。"),
                                MessageIcon::Critical, MessageButtons::Ok});
  }
}

void Editor::Paste() {
  if (window_.app_mode() == kBatchRun) return;
  if (!AskApplyPending() || AskSaveEdited(SaveQuestion::OpeningNew)) return;
  window_.ShowStatus(1012);
  ClearHistory();
  DibImage pasted;
  if (PasteBMP(clipboard_->get(), pasted.header_slot(), pasted.pixels_slot()) != -1) return;
  window_.set_app_mode(kEditing);
  view_->SetPicture({});
  picture_ = std::move(pasted);
  Begin(kClipboardPicture);
  window_.ShowStatus(1014);
}

bool Editor::AskSaveEdited(SaveQuestion wording) {
  if (window_.settings().SaveMes == 0 || !edited_ || !picture_) return false;
  const Answer a = dialogs_.Message(&window_, {SaveEditedQuestion(wording), MessageIcon::Question,
                                               MessageButtons::YesNoCancel});
  if (a == Answer::Cancel) return true;
  // Yes saves first; whatever the save did, the caller goes on.
  if (a == Answer::Yes) Save();
  return false;
}

void Editor::SetCurrentTool(int tool_no, ToolWindow* tool) {
  tool_no_ = tool_no;
  tool_ = tool;
}

void Editor::RecordToolState() {
  if (!history_ || !tool_) return;
  SaveOpRecord(*history_, tool_no_, *tool_, loading_record_);
  UpdateUndoButtons();
}

bool Editor::AskApplyPending() {
  if (loading_record_ || !tool_ || !tool_->MakeButtonEnabled()) return true;
  const Answer a = window_.settings().EditMes == 1
                       ? dialogs_.Message(&window_, {ApplyPendingQuestion(), MessageIcon::Question,
                                                     MessageButtons::YesNoCancel})
                       : Answer::No;
  if (a == Answer::Cancel) return false;
  if (a == Answer::Yes) {
    tool_->MakeButton_Click();
  } else {
    tool_->CancelButton_Click();
  }
  view_->update();
  return true;
}

bool Editor::ClipboardHasPicture() const { return QtClipboard::HasPicture(); }

void Editor::ClearHistory() {
  // The undo setting may have changed since the last picture (customizer).
  const bool enabled = window_.settings().EUndo != 0;
  if (!history_ || history_->enabled() != enabled)
    history_ = std::make_unique<UndoStore>(window_.undo_folder(), enabled);
  history_->Clear();
}

void Editor::ShowPicture() {
  view_frame_->show();
  navigator_frame_->show();
  Arrange();
  view_->SetPicture(DibView(picture_), true);
  const ViewWindow room = view_->window_size();
  int step = kZoomStep100;
  double zoom = 1;
  if (window_.settings().AutoZoom != 0) {
    step = FitZoomStep(picture_.width(), picture_.height(), room);
    zoom = FitZoomFactor(picture_.width(), picture_.height(), room);
  }
  view_->SetZoom(zoom);
  navigator_->Rebuild(step);
}

void Editor::Arrange() {
  QMdiArea* area = window_.mdi_area();
  const QSize inner = area->viewport()->size();
  view_frame_->setGeometry(0, 0, std::max(1, inner.width() - kNavigatorWidth), inner.height());
  navigator_frame_->setGeometry(inner.width() - kNavigatorWidth, 0, kNavigatorWidth,
                                std::max(kNavigatorHeight, navigator_frame_->sizeHint().height()));
}

QString Editor::AskSavePath() {
  Dbg().In(QStringLiteral("ShowSaveComDlg"));
  ProgramSettings& s = window_.mutable_settings();
  FileDialogRequest r;
  r.mode = 1;
  r.filter_descriptions = {QStringLiteral("ビットマップイメージ(*.bmp)"), QStringLiteral("JPEG/JFIF (*.jpg)")};
  r.filter_patterns = {QStringLiteral("*.bmp"), QStringLiteral("*.jpg")};
  r.filter_index = s.FFormat == 1 || s.FFormat == 2 ? s.FFormat : 2;
  r.type = s.DlgCustExt ? 1 : 3;
  r.initial_folder = ResolveStartFolders(s, window_.folders()).save;
  if (s.Mfn_Mode == 1) r.file_name = ProposedSaveName(path_, s.FnPreFix, s.FnPFPos);
  r.log_path = Dbg().path();
  r.centre = s.FDMovCent != 0;
  const FileDialogResult result = dialogs_.FileDialog(&window_, r);
  if (result.code == 0 || result.path.isEmpty()) {
    Dbg().Out(QStringLiteral("ShowSaveComDlg"), QStringLiteral("cancel"));
    return {};
  }
  const QString path = PathWithExtension(result.path, result.filter_index);
  if (QFileInfo::exists(path)) {
    const Answer a = dialogs_.Message(
        &window_, {path + QStringLiteral("\r\nこのファイルは既に存在します。\r\n\r\n上書きしますか？"),
                   MessageIcon::Exclamation, MessageButtons::YesNo,
                   QStringLiteral("ファイル名を付けて保存")});
    if (a != Answer::Yes) {
      Dbg().Out(QStringLiteral("ShowSaveComDlg"), QStringLiteral("cancel"));
      return {};
    }
  }
  Dbg().Out(QStringLiteral("ShowSaveComDlg"), QStringLiteral("FileSave"));
  return path;
}

bool Editor::Save() {
  if (!picture_) return false;
  window_.ShowStatus(1002);
  const QString path = AskSavePath();
  if (path.isEmpty()) {
    window_.ShowStatus(1004);
    return false;
  }
  ProgramSettings& s = window_.mutable_settings();
  const QByteArray name = path.toUtf8();
  bool saved = false;
  if (!SavesAsJpeg(path)) {
    window_.ShowStatus(1006);
    saved = SaveBMP(name.constData(), picture_.header(), picture_.pixels()) == -1;
    if (saved) {
      if (s.SavCompMes)
        dialogs_.Message(&window_, {QStringLiteral("画像の保存が完了しました。"), MessageIcon::Information,
                                    MessageButtons::Ok});
      s.FFormat = 1;
    } else {
      dialogs_.Message(&window_, {QStringLiteral("画像の保存処理中にエラーが発生しました。"),
                                  MessageIcon::Critical, MessageButtons::Ok});
    }
  } else {
    window_.ShowStatus(1005);
    const QString work = MakeWorkFolder(window_.folders().DataFolder);
    JpegSaveWindow dialog(&window_, picture_, path, path_, window_.store(), dialogs_, work);
    dialog.exec();
    RemoveWorkFolder(work);
    saved = dialog.saved();
    if (saved) s.FFormat = 2;
  }
  if (saved) s.SaveDir = QFileInfo(path).absolutePath() + u'/';
  window_.ShowStatus(1004);
  edited_ = false;
  return saved;
}

void Editor::ShowQuickMenu(QPoint at) {
  if (!picture_) return;
  const ProgramSettings& s = window_.settings();
  QMenu menu(&window_);
  QuickMenuActions actions;
  actions.resize = [this](int percent, int) { QuickResize(percent); };
  actions.last_size = [this, s] {
    if (s.DestPSrc != 0) {
      QuickResize(s.DestPSrc);
    } else {
      QuickResize(0, s.DestGrpX, s.DestGrpY);
    }
  };
  actions.to_batch_mode = [this] {
    const QString path = path_;
    window_.ClosePicture();
    window_.set_app_mode(kBatchList);
    GatheredItems items;
    items.files << path;
    EnterBatchList(items);
  };
  actions.start_multi_size = [this] { window_.StartMultiSize(); };
  BuildQuickMenu(menu, picture_.width(), picture_.height(),
                 {s.SrcGrpX, s.SrcGrpY, s.DestGrpX, s.DestGrpY, s.DestPSrc}, actions);
  QPointer<QWidget> overlay = view_->ShowOverlay();
  menu.exec(at);
  if (overlay) overlay->close();
}

bool Editor::QuickResize(int percent, int width, int height) {
  // Until the resize panel runs its chosen mode: area average when
  // shrinking, bilinear when enlarging.
  const int w = percent > 0 ? std::max(1, Round(percent / 100.0 * picture_.width())) : width;
  const int h = percent > 0 ? std::max(1, Round(percent / 100.0 * picture_.height())) : height;
  if (w <= 0 || h <= 0) return false;
  const bool enlarge = w > picture_.width() || h > picture_.height();
  window_.ShowStatus(1003);
  const bool done = ApplyOperation(0, [&](DibImage& p) {
    DibImage out;
    const auto resample = enlarge ? &DoKakuM2a : &DoZantoM1a;
    if (resample(p.header(), p.pixels(), out.header_slot(), out.pixels_slot(), p.width(),
                 p.height(), w, h, w, h, 0, 0, 255, 255, 255, nullptr, 1, 0) != -1)
      return false;
    p = std::move(out);
    return true;
  });
  window_.ShowStatus(done ? 1004 : 0);
  return done;
}

void Editor::EnterBatchList(const GatheredItems&) { window_.ShowStatus(1009); }

void Editor::ClosePicture() {
  view_->SetPicture({});
  picture_.Reset();
  path_.clear();
  navigator_->Rebuild(kZoomStep100);
  view_frame_->hide();
  navigator_frame_->hide();
  window_.setWindowTitle(kProgramTitle);
}

}  // namespace kelmarin
