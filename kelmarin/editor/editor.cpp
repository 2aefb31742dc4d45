#include "editor.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

#include "batch/debug_log.h"
#include "batch/load_picture.h"
#include "main_window.h"
#include "navigator_window.h"
#include "op_records.h"
#include "picture_window.h"
#include "questions.h"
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
  QFile file;
  if (!OpenRegularFile(path, file)) return false;
  QImage image = QImageReader(&file).read();
  if (image.isNull()) return false;
  image = image.convertToFormat(QImage::Format_BGR888);
  int32_t stride = 0;
  if (CreateFullColorBitmap(out.header_slot(), out.pixels_slot(), image.width(), image.height(),
                            &stride, nullptr) != -1)
    return false;
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(out.pixels() + int64_t(image.height() - 1 - y) * stride, image.constScanLine(y),
                size_t(image.width()) * 3);
  return true;
}

// The picture as the view draws it: rows top-down.
QImage ToViewImage(const DibImage& dib) {
  QImage image(dib.width(), dib.height(), QImage::Format_BGR888);
  for (int y = 0; y < dib.height(); ++y)
    std::memcpy(image.scanLine(y), dib.pixels() + int64_t(dib.height() - 1 - y) * dib.stride(),
                size_t(dib.width()) * 3);
  return image;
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
  arranger_ = std::make_unique<ArrangeOnResize>(*this);
  window_.mdi_area()->viewport()->installEventFilter(arranger_.get());
}

Editor::~Editor() { window_.mdi_area()->viewport()->removeEventFilter(arranger_.get()); }

bool Editor::OpenPicture(const QString& path) {
  Dbg().In(QStringLiteral("OpenMotoPic"));
  if (!history_) {
    history_ = std::make_unique<UndoStore>(window_.folders().DataFolder + QStringLiteral("temp/"),
                                           window_.settings().EUndo != 0);
  }
  history_->Clear();
  Dbg().Line(QStringLiteral("アンドゥ用のテンポラリフォルダを初期化完了"));
  window_.ShowStatus(1001);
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
  history_->SaveSnapshot(picture_);
  Dbg().Line(QStringLiteral("アンドゥ保存完了"));
  edited_ = false;
  window_.mutable_settings().Dir = QFileInfo(path).absolutePath() + u'/';
  NoTool tool;
  SaveOpRecord(*history_, 0, tool, false);
  window_.toolbar_button(0)->setEnabled(true);
  window_.toolbar_button(3)->setEnabled(true);
  window_.toolbar_button(1)->setEnabled(false);
  window_.toolbar_button(2)->setEnabled(false);
  window_.toolbar_button(5)->setEnabled(true);
  window_.setWindowTitle(PictureCaption(path, picture_.width(), picture_.height()));
  window_.ShowStatus(0);
  ShowPicture();
  Dbg().Out(QStringLiteral("OpenMotoPic"));
  return true;
}

void Editor::ShowPicture() {
  view_frame_->show();
  navigator_frame_->show();
  Arrange();
  view_->SetPicture(ToViewImage(picture_));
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
                                kNavigatorHeight);
}

void Editor::EnterBatchList(const GatheredItems&) { window_.ShowStatus(1009); }

void Editor::ClosePicture() {
  picture_.Reset();
  view_->SetPicture({});
  navigator_->Rebuild(kZoomStep100);
  view_frame_->hide();
  navigator_frame_->hide();
  window_.setWindowTitle(kProgramTitle);
}

}  // namespace kelmarin
