#include "file_list_window.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTransform>
#include <QVBoxLayout>

#include "batch/debug_log.h"
#include "batch/folders.h"
#include "dib_view.h"
#include "batch/exif.h"
#include "widgets/dialogs.h"

namespace kelmarin {
namespace {

constexpr int kThumbnailSide = 80;

}  // namespace

QImage TurnedThumbnail(const QImage& thumbnail, int rotation) {
  if (thumbnail.isNull() || rotation == 0) return thumbnail;
  return thumbnail.transformed(QTransform().rotate(90.0 * rotation));
}

class RunListModel : public QAbstractListModel {
 public:
  RunListModel(RunList& list, std::function<QImage(int)> thumbnail, QObject* parent)
      : QAbstractListModel(parent), list_(list), thumbnail_(std::move(thumbnail)) {}

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : list_.size(); }
  Qt::ItemFlags flags(const QModelIndex&) const override {
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= list_.size()) return {};
    const ListedPicture& e = list_.entries()[size_t(index.row())];
    switch (role) {
      case Qt::DisplayRole: return QFileInfo(e.path).fileName();
      case Qt::ToolTipRole: return e.path;
      case Qt::CheckStateRole: return e.excluded ? Qt::Unchecked : Qt::Checked;
      case Qt::DecorationRole: return Cell(index.row(), e);
      default: return {};
    }
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::CheckStateRole || !index.isValid()) return false;
    list_.entries()[size_t(index.row())].excluded = value.toInt() == Qt::Unchecked ? 1 : 0;
    Q_EMIT dataChanged(index, index);
    return true;
  }
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void Changed(int i) { Q_EMIT dataChanged(index(i), index(i)); }
  void ChangedAll() {
    if (list_.size() > 0) Q_EMIT dataChanged(index(0), index(list_.size() - 1));
  }

 private:
  // The thumbnail box: the picture turned by its mark, framed while the
  // picture takes part in the run.
  QPixmap Cell(int i, const ListedPicture& e) const {
    QImage cell(kThumbnailSide + 4, kThumbnailSide + 4, QImage::Format_RGB32);
    cell.fill(QColor(236, 236, 236));
    QPainter p(&cell);
    const QImage thumb = e.thumbnail_path.isEmpty() ? QImage() : TurnedThumbnail(thumbnail_(i), e.rotation);
    if (!thumb.isNull()) p.drawImage(2 + (kThumbnailSide - thumb.width()) / 2, 2 + (kThumbnailSide - thumb.height()) / 2, thumb);
    if (!e.excluded) {
      p.setPen(QPen(QColor(30, 30, 30), 1));
      p.drawRect(0, 0, cell.width() - 1, cell.height() - 1);
    }
    return QPixmap::fromImage(cell);
  }

  RunList& list_;
  std::function<QImage(int)> thumbnail_;
};

FileListWindow::FileListWindow(Dialogs& dialogs, QStringList extensions, SystemLoader system_loader,
                               QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), extensions_(std::move(extensions)),
      system_loader_(std::move(system_loader)) {
  setObjectName(QStringLiteral("FListForm"));
  setWindowTitle(QStringLiteral("縮小したい画像の一覧"));
  model_ = new RunListModel(list_, [this](int i) { return Thumbnail(i); }, this);
  view_ = new QListView(this);
  view_->setObjectName(QStringLiteral("BasePic1"));
  view_->verticalScrollBar()->setObjectName(QStringLiteral("VScroll1"));
  view_->setModel(model_);
  view_->setViewMode(QListView::IconMode);
  view_->setMovement(QListView::Static);
  view_->setResizeMode(QListView::Adjust);
  view_->setGridSize(QSize(kCellPixels, kCellPixels));
  view_->setIconSize(QSize(kThumbnailSide + 4, kThumbnailSide + 4));
  view_->setUniformItemSizes(true);
  view_->setWordWrap(false);
  view_->setTextElideMode(Qt::ElideMiddle);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  view_->verticalScrollBar()->setSingleStep(16);
  view_->verticalScrollBar()->setPageStep(64);
  view_->installEventFilter(this);
  view_->viewport()->installEventFilter(this);
  connect(view_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    const QModelIndex index = view_->indexAt(at);
    ShowCatalogueMenu(index.isValid() ? index.row() : -1, view_->viewport()->mapToGlobal(at));
  });
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(view_);
  pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));

  // PVwaitForm: the thumbnails' progress and the skip button.
  wait_ = new QWidget(this, Qt::Tool | Qt::WindowStaysOnTopHint);
  wait_->setObjectName(QStringLiteral("PVwaitForm"));
  wait_->setWindowTitle(QStringLiteral("内容確認用プレビュー作成中"));
  auto* rows = new QVBoxLayout(wait_);
  auto* text = new QLabel(QStringLiteral("只今、内容確認用のプレビュー画像を作成しています。しばらくお待ち下さい。"), wait_);
  text->setObjectName(QStringLiteral("Label1"));
  text->setWordWrap(true);
  wait_counter_ = new QLabel(QStringLiteral("0 / 0"), wait_);
  wait_counter_->setObjectName(QStringLiteral("Label2"));
  wait_counter_->setAlignment(Qt::AlignCenter);
  auto* skip = new QPushButton(QStringLiteral("プレビュー作成を省略"), wait_);
  skip->setObjectName(QStringLiteral("Command1"));
  skip->setShortcut(QKeySequence(Qt::Key_Escape));
  connect(skip, &QPushButton::clicked, this, &FileListWindow::SkipThumbnails);
  rows->addWidget(text);
  rows->addWidget(wait_counter_);
  rows->addWidget(skip, 0, Qt::AlignCenter);
  wait_->setFixedWidth(360);
  wait_->hide();
}

FileListWindow::~FileListWindow() {
  stop_->store(true);
  pool_.clear();
  pool_.waitForDone();
}

bool FileListWindow::ListFolder(const QString& folder, bool add) {
  if (!add) {
    list_.Clear();
    previous_count_ = 0;
  }
  const int added = list_.ListFolder(folder, extensions_);
  if (list_.size() == 0) {
    dialogs_.Message(this, {FolderWithoutPicturesMessage(folder), MessageIcon::Exclamation, MessageButtons::Ok});
    return false;
  }
  Q_EMIT CaptionChanged(RunListCaption(list_.size()));
  return added > 0 || add;
}

bool FileListWindow::AddGathered(const GatheredItems& items) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (const QString& file : items.files) list_.Append(file);
  for (const QString& folder : items.folders) list_.ListFolder(WithSeparator(folder), extensions_);
  QApplication::restoreOverrideCursor();
  if (list_.size() == 0) return false;
  Refresh();
  return true;
}

void FileListWindow::Refresh() {
  const int before = list_.size();
  list_.SortAndDedupe();
  list_.ReconcileThumbnails(previous_count_, before - previous_count_);
  previous_count_ = list_.size();
  model_->Reset();
  Q_EMIT CaptionChanged(RunListCaption(list_.size()));
  StartThumbnails();
}

QImage FileListWindow::Thumbnail(int i) const {
  if (i < 0 || i >= list_.size()) return {};
  return thumbnails_.value(list_.entries()[size_t(i)].thumbnail_path);
}

void FileListWindow::StartThumbnails() {
  stop_->store(false);
  asked_ = 0;
  made_ = 0;
  QStringList wanted;
  for (int i = 0; i < list_.size(); ++i) {
    ListedPicture& e = list_.entries()[size_t(i)];
    if (!list_.NeedsThumbnail(i)) continue;
    if (thumbnails_.contains(e.path)) {
      e.thumbnail_path = e.path;
      continue;
    }
    if (!wanted.contains(e.path)) wanted << e.path;
  }
  for (const QString& path : wanted) {
    ++pending_;
    ++asked_;
    const auto stop = stop_;
    const SystemLoader loader = system_loader_;
    const bool upright = upright_;
    pool_.start([this, path, stop, loader, upright] {
      QImage image;
      bool made = false;
      if (!stop->load()) {
        const DibImage thumbnail = MakeThumbnail(path, loader, upright);
        if (thumbnail) image = DibToImage(thumbnail);
        made = true;
      }
      QMetaObject::invokeMethod(this, [this, path, image, made] {
        --pending_;
        ++made_;
        if (made) Deliver(path, image);
        ShowProgress();
      }, Qt::QueuedConnection);
    });
  }
  ShowProgress();
}

void FileListWindow::Deliver(const QString& path, const QImage& thumbnail) {
  // A picture whose thumbnail cannot be made keeps an empty box.
  thumbnails_.insert(path, thumbnail);
  for (int i = 0; i < list_.size(); ++i) {
    ListedPicture& e = list_.entries()[size_t(i)];
    if (e.path == path) {
      e.thumbnail_path = path;
      model_->Changed(i);
    }
  }
}

void FileListWindow::ShowProgress() {
  wait_counter_->setText(QStringLiteral("%1 / %2").arg(made_).arg(asked_));
  if (pending_ > 0 && !wait_->isVisible() && isVisible()) {
    wait_->adjustSize();
    const QPoint centre = mapToGlobal(rect().center());
    wait_->move(centre - QPoint(wait_->width() / 2, wait_->height() / 2));
    wait_->show();
  }
  if (pending_ == 0) {
    wait_->hide();
    Q_EMIT ThumbnailsDone();
  }
}

void FileListWindow::SkipThumbnails() { stop_->store(true); }

void FileListWindow::WaitForThumbnails() {
  pool_.waitForDone();
  QApplication::sendPostedEvents(this);
  QApplication::processEvents();
}

void FileListWindow::ShowCatalogueMenu(int i, QPoint at) {
  QMenu menu(QStringLiteral("カタログ"), this);
  static const char* const kItems[] = {
      "(↑)回転しない(&U)",           "(→)右方向に回転(&R)",          "(↓)下方向に回転(&D)",
      "(←)左方向に回転(&L)",         "すべての画像の回転を取り消す(&C)", "すべての画像を右に90度回転(&I)",
      "すべての画像を左に90度回転(&E)", "すべての画像を選択(&A)",         "すべての画像を非選択(&K)",
      "すべての画像のチェックを反転する(&V)", "一覧の取り消し(&N)"};
  std::vector<QAction*> actions;
  for (int k = 0; k < 11; ++k) {
    if (k == 4 || k == 7 || k == 10) menu.addSeparator();
    QAction* a = menu.addAction(QString::fromUtf8(kItems[k]));
    if (k < 4) {
      a->setCheckable(true);
      a->setEnabled(i >= 0);
      a->setChecked(i >= 0 && list_.entries()[size_t(i)].rotation == k);
    }
    actions.push_back(a);
  }
  QAction* chosen = run_menu_ ? run_menu_(menu, at) : menu.exec(at);
  for (int k = 0; k < 11; ++k)
    if (chosen && chosen == actions[size_t(k)]) CatalogueCommand(k, i);
}

void FileListWindow::CatalogueCommand(int item, int entry) {
  if (item < 4) {
    if (entry < 0 || entry >= list_.size()) return;
    list_.entries()[size_t(entry)].rotation = item;
    model_->Changed(entry);
    return;
  }
  switch (item) {
    case 4: list_.ClearRotations(); break;
    case 5: list_.RotateAllRight(); break;
    case 6: list_.RotateAllLeft(); break;
    case 7: list_.SelectAll(true); break;
    case 8: list_.SelectAll(false); break;
    case 9: list_.InvertSelection(); break;
    case 10: Q_EMIT CloseRequested(); return;
  }
  model_->ChangedAll();
}

int FileListWindow::current() const {
  const QModelIndex i = view_->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void FileListWindow::SetCurrent(int i) {
  if (i < 0 || i >= list_.size()) return;
  view_->setCurrentIndex(model_->index(i));
  view_->scrollTo(model_->index(i));
}

int FileListWindow::TypeAhead(QChar c) {
  const int next = list_.NextStartingWith(c, current() < 0 ? list_.size() - 1 : current());
  if (next >= 0) SetCurrent(next);
  return next;
}

bool FileListWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // A character that may begin a file name moves to the next such picture.
    if (text.size() == 1 && text[0].isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        text[0] != u' ' && !QStringLiteral("\\/:*?\"<>|").contains(text[0])) {
      TypeAhead(text[0]);
      return true;
    }
  }
  if (watched == view_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    // A click on the thumbnail itself toggles the picture's check box.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = view_->indexAt(mouse->position().toPoint());
    if (index.isValid() && mouse->button() == Qt::LeftButton &&
        mouse->position().y() < view_->visualRect(index).top() + kThumbnailSide + 6) {
      ListedPicture& e = list_.entries()[size_t(index.row())];
      e.excluded = e.excluded ? 0 : 1;
      model_->Changed(index.row());
    }
  }
  return false;
}

}  // namespace kelmarin
