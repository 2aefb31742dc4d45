/*
 * Shows a list of pictures as a grid of thumbnail cells with check boxes. RunListModel exposes the
 * RunList to a QListView, and CatalogueCell paints and toggles each cell. Every entry keeps its
 * excluded flag, rotation and thumbnail_path in the shared list_. Listing fills list_ under a wait
 * form; Refresh then sorts, dedupes, resets the model and starts thumbnail tasks on a thread pool.
 * The tasks post their results back to the window thread, where they are cached by path. Mouse
 * moves on the viewport drive the hover overlay and, through a timer, the info tip. A context menu
 * sets rotations and selections.
 */
#include "file_list_window.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTransform>
#include <QVBoxLayout>
#include <limits>

#include "batch/debug_log.h"
#include "batch/exif.h"
#include "batch/folders.h"
#include "dib_view.h"
#include "widgets/dialogs.h"

namespace kelmarin {
namespace {

constexpr int kThumbnailSide = 80;
// Each tick asks tip_ticks_ whether to show, hide or keep waiting with the tip.
constexpr int kTipTick = 50;  // ms
// Frame drawn around a thumbnail while its picture is checked into the run.
const QColor kBoxBorder(30, 30, 30);

// The thumbnail centred in a box, turned by its mark; what the cell and the
// overlay both show.
void PaintThumbnail(QPainter& p, const QRect& box, const QImage& thumbnail, int rotation) {
  const QImage turned = TurnedThumbnail(thumbnail, rotation);
  if (turned.isNull()) return;
  p.save();
  p.setClipRect(box);
  // Centred by halving the spare room: a 60-pixel-wide image in an 80-pixel box starts 10 pixels
  // in. The clip keeps a larger turned image inside the box.
  p.drawImage(box.x() + (box.width() - turned.width()) / 2,
              box.y() + (box.height() - turned.height()) / 2, turned);
  p.restore();
}

}  // namespace

// rotation counts quarter turns, so 1, 2 and 3 turn by 90, 180 and 270 degrees. A null image or
// rotation 0 is returned unchanged.
QImage TurnedThumbnail(const QImage& thumbnail, int rotation) {
  if (thumbnail.isNull() || rotation == 0) return thumbnail;
  return thumbnail.transformed(QTransform().rotate(90.0 * rotation));
}

// Reads list_ by reference, so changes made elsewhere appear only after Reset, Changed or
// ChangedAll. Reset is its only row-count notice, so a caller that changes the list's size must
// call it. Rows map to entries by index: display is the file name, check state is the inverse of
// excluded, decoration comes through the thumbnail callback, and UserRole carries the rotation.
class RunListModel : public QAbstractListModel {
 public:
  RunListModel(RunList& list, std::function<QImage(int)> thumbnail, QObject* parent)
      : QAbstractListModel(parent), list_(list), thumbnail_(std::move(thumbnail)) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : list_.size();
  }
  Qt::ItemFlags flags(const QModelIndex&) const override {
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // A row past the end returns nothing, which covers views asking before a Reset catches up with
    // a shorter list.
    if (!index.isValid() || index.row() >= list_.size()) return {};
    const ListedPicture& e = list_.entries()[size_t(index.row())];
    switch (role) {
      case Qt::DisplayRole:
        return QFileInfo(e.path).fileName();
      case Qt::CheckStateRole:
        return e.excluded ? Qt::Unchecked : Qt::Checked;
      case Qt::DecorationRole:
        // An empty thumbnail_path means no thumbnail has been delivered yet, so the callback is
        // not called.
        return e.thumbnail_path.isEmpty() ? QImage() : thumbnail_(index.row());
      case Qt::UserRole:
        return e.rotation;
      default:
        return {};
    }
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::CheckStateRole || !index.isValid()) return false;
    // Unchecked becomes excluded = 1; any other check value includes the picture again.
    list_.entries()[size_t(index.row())].excluded = value.toInt() == Qt::Unchecked ? 1 : 0;
    Q_EMIT dataChanged(index, index);
    return true;
  }
  void Reset() {
    // Empty on purpose: list_ has already changed, and the reset makes every view reread all rows.
    beginResetModel();
    endResetModel();
  }
  void Changed(int i) { Q_EMIT dataChanged(index(i), index(i)); }
  void ChangedAll() {
    // An empty list emits nothing, since index(-1) would be invalid.
    if (list_.size() > 0) Q_EMIT dataChanged(index(0), index(list_.size() - 1));
  }

 private:
  RunList& list_;
  std::function<QImage(int)> thumbnail_;
};

// One cell of the catalogue: the thumbnail box, framed while the picture
// takes part in the run, and below it the check box with the file name.
class CatalogueCell : public QStyledItemDelegate {
 public:
  // The window is the delegate's parent, so the delegate is deleted with it.
  explicit CatalogueCell(FileListWindow& list) : QStyledItemDelegate(&list), list_(list) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    // Fixed square, the same as the view's grid size, so cells tile with no gaps.
    return {kCellPixels, kCellPixels};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The parts are computed from the cell's top-left corner alone, the same way Parts() does, so
    // hit tests line up with the painting.
    const CellParts parts = CatalogueCellParts(option.rect.topLeft());
    const bool in_run = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Drawn in OverlayRect of the thumbnail box, the same rectangle HoverOverlay::Cover gets, so
    // the overlay lies exactly over the painted thumbnail.
    PaintThumbnail(*p, OverlayRect(parts.thumbnail), index.data(Qt::DecorationRole).value<QImage>(),
                   index.data(Qt::UserRole).toInt());
    if (in_run) {
      p->setPen(QPen(kBoxBorder, 1));
      // Shrunk by one pixel so the 1-pixel pen stays inside the box.
      p->drawRect(parts.thumbnail.adjusted(0, 0, -1, -1));
    }
    QStyleOptionButton check;
    check.initFrom(option.widget);
    check.rect = parts.check_box;
    check.state =
        (option.state & ~QStyle::State_HasFocus) | (in_run ? QStyle::State_On : QStyle::State_Off);
    if (option.state & QStyle::State_HasFocus) check.state |= QStyle::State_HasFocus;
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    // The name gets the check box width minus the indicator, the spacing and 2 pixels. If
    // indicator and spacing take 17 of 120 pixels, the name has 101. Middle elision keeps both the
    // start of the name and its extension visible.
    const int indicator =
        style->pixelMetric(QStyle::PM_IndicatorWidth, &check, option.widget) +
        style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &check, option.widget);
    check.text =
        option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle,
                                      parts.check_box.width() - indicator - 2);
    style->drawControl(QStyle::CE_CheckBox, &check, p, option.widget);
  }

  bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    const CellParts parts = CatalogueCellParts(option.rect.topLeft());
    if (event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      if (mouse->button() == Qt::LeftButton &&
          (parts.thumbnail.contains(at) || parts.check_box.contains(at))) {
        list_.Toggle(index.row());
        return true;
      }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
      return true;  // two clicks toggle twice, not open anything
    } else if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Space || key == Qt::Key_Select) {
        list_.Toggle(index.row());
        return true;
      }
    }
    return false;
  }

 private:
  FileListWindow& list_;
};

// PicInfoTip: a small window with the file name in its caption strip, the
// folder broken into lines by characters, and the size, length and date.
class InfoTip : public QWidget {
 public:
  // A frameless tool-tip window that does not take activation or focus, so showing it leaves the
  // list's keyboard state alone.
  explicit InfoTip(QWidget* owner) : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("PicInfoTip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 225));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("Caption"));
    caption_->setAutoFillBackground(true);
    QPalette strip = caption_->palette();
    strip.setColor(QPalette::Window, QColor(0, 0, 128));
    strip.setColor(QPalette::WindowText, Qt::white);
    caption_->setPalette(strip);
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    caption_->setIndent(3);
    folder_ = new QLabel(this);
    folder_->setObjectName(QStringLiteral("Label1"));
    folder_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    info_ = new QLabel(this);
    info_->setObjectName(QStringLiteral("Label2"));
    info_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  }

  // Fills the tip for path; its height follows the second label.
  void Fill(const QString& path, bool upright) {
    const QFileInfo file(path);
    const QFontMetrics caption_metrics(caption_->font());
    // 120 / 15 is 8, so the labels sit 4 pixels in from each side; with a 200-pixel tip, inner
    // would be 192.
    const int inner = kInfoTipWidth - 120 / 15;
    caption_->setText(
        caption_metrics.elidedText(file.fileName(), Qt::ElideMiddle, kInfoTipWidth - 6));
    caption_->setGeometry(0, 0, kInfoTipWidth, caption_metrics.height() + 4);
    const QFontMetrics m(folder_->font());
    // The folder, with its trailing separator, is wrapped by character to the inner width, with
    // kFolderLines given as the line count. The label is always three lines tall, however many
    // lines the wrap returns.
    const QStringList lines =
        WrapByCharacter(QDir::toNativeSeparators(file.absolutePath() + u'/'), inner, kFolderLines,
                        [&m](const QString& s) { return m.horizontalAdvance(s); });
    folder_->setText(lines.join(u'\n'));
    const int left = (kInfoTipWidth - inner) / 2;
    folder_->setGeometry(left, caption_->height() + 2, inner, kFolderLines * m.lineSpacing());
    info_->setText(PictureInfoText(path, upright));
    const int info_top = folder_->geometry().bottom() + 4;
    info_->setGeometry(left, info_top, inner, 3 * m.lineSpacing() + 2);
    // The height runs to the info label's bottom plus the same 8 pixels used for the side margins.
    setFixedSize(kInfoTipWidth, info_->geometry().bottom() + 1 + 120 / 15);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Only the grey border is painted here; the background comes from the palette through
    // autofill.
    QPainter p(this);
    p.setPen(QColor(100, 100, 100));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  static constexpr int kFolderLines = 3;
  QLabel* caption_;
  QLabel* folder_;
  QLabel* info_;
};

// ShortCutPic: laid over the thumbnail under the mouse, showing the same
// picture; a left click is a click on the thumbnail, a right click shows the
// tip and the "カタログ" menu.
class HoverOverlay : public QWidget {
 public:
  // A child of the viewport, so the viewport coordinates used by Hover and Parts place it
  // directly. It stays hidden until Cover is called.
  HoverOverlay(FileListWindow& list, QWidget* viewport) : QWidget(viewport), list_(list) {
    setObjectName(QStringLiteral("ShortCutPic"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    hide();
  }

  int entry() const { return entry_; }
  void Cover(int entry, const QRect& box) {
    entry_ = entry;
    setGeometry(box);
    show();
    // raise puts the overlay above the cells it covers.
    raise();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    // The entry may have left the list since Cover; then only the base colour is shown.
    if (entry_ < 0 || entry_ >= list_.list().size()) return;
    const ListedPicture& e = list_.list().entries()[size_t(entry_)];
    if (!e.thumbnail_path.isEmpty()) PaintThumbnail(p, rect(), list_.Thumbnail(entry_), e.rotation);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (entry_ < 0) return;
    if (event->button() == Qt::LeftButton) {
      // The overlay takes the mouse over the thumbnail, so a left click here does what a click on
      // the cell would: make it current and toggle it.
      list_.SetCurrent(entry_);
      list_.Toggle(entry_);
    } else if (event->button() == Qt::RightButton) {
      // Copied first, because Cover can rewrite entry_ while the tip is shown and the menu's loop
      // runs.
      const int entry = entry_;
      list_.ShowTip(entry);
      list_.ShowCatalogueMenu(entry, event->globalPosition().toPoint());
    }
  }

 private:
  FileListWindow& list_;
  int entry_ = -1;
};

// Builds the model with a callback into Thumbnail, and the delegate that calls back into Toggle.
// Key presses are filtered on the view and mouse moves on the viewport. The constructor also
// builds the hidden wait form shown during listing and thumbnail making.
FileListWindow::FileListWindow(Dialogs& dialogs, QStringList extensions, SystemLoader system_loader,
                               QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs),
      extensions_(std::move(extensions)),
      system_loader_(std::move(system_loader)) {
  setObjectName(QStringLiteral("FListForm"));
  setWindowTitle(QStringLiteral("縮小したい画像の一覧"));
  model_ = new RunListModel(
      list_, [this](int i) { return Thumbnail(i); }, this);
  view_ = new QListView(this);
  view_->setObjectName(QStringLiteral("BasePic1"));
  view_->verticalScrollBar()->setObjectName(QStringLiteral("VScroll1"));
  view_->setModel(model_);
  view_->setItemDelegate(new CatalogueCell(*this));
  view_->setViewMode(QListView::IconMode);
  view_->setMovement(QListView::Static);
  view_->setResizeMode(QListView::Adjust);
  // The grid matches the cell size and spacing is 0, so visualRect corners match the geometry
  // CatalogueCellParts assumes.
  view_->setGridSize(QSize(kCellPixels, kCellPixels));
  view_->setSpacing(0);
  view_->setUniformItemSizes(true);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  view_->setMouseTracking(true);
  view_->verticalScrollBar()->setSingleStep(16);
  view_->verticalScrollBar()->setPageStep(64);
  view_->installEventFilter(this);
  view_->viewport()->installEventFilter(this);
  connect(view_, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    const QModelIndex index = view_->indexAt(at);
    // A click on empty space passes -1, which disables the per-picture items in the menu.
    ShowCatalogueMenu(index.isValid() ? index.row() : -1, view_->viewport()->mapToGlobal(at));
  });
  // Scrolling hides the tip and the overlay; the tip counts again.
  connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    HideTip();
    Unhover();
  });
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(view_);
  // At least one worker, even when the ideal count comes back below 1.
  pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));

  tip_ = new InfoTip(this);
  overlay_ = new HoverOverlay(*this, view_->viewport());
  tip_timer_.setInterval(kTipTick);
  connect(&tip_timer_, &QTimer::timeout, this, &FileListWindow::TipTick);

  // PVwaitForm: the listing, then the thumbnails with their counter and the
  // skip button.
  wait_ = new QWidget(this, Qt::Tool | Qt::WindowStaysOnTopHint);
  wait_->setObjectName(QStringLiteral("PVwaitForm"));
  auto* rows = new QVBoxLayout(wait_);
  wait_text_ = new QLabel(wait_);
  wait_text_->setObjectName(QStringLiteral("Label1"));
  wait_text_->setWordWrap(true);
  wait_counter_ = new QLabel(QStringLiteral("0 / 0"), wait_);
  wait_counter_->setObjectName(QStringLiteral("Label2"));
  wait_counter_->setAlignment(Qt::AlignCenter);
  wait_skip_ = new QPushButton(QStringLiteral("プレビュー作成を省略"), wait_);
  wait_skip_->setObjectName(QStringLiteral("Command1"));
  // Escape skips the remaining thumbnails, like the button.
  wait_skip_->setShortcut(QKeySequence(Qt::Key_Escape));
  connect(wait_skip_, &QPushButton::clicked, this, &FileListWindow::SkipThumbnails);
  // Hidden while listing, the counter and the button keep their room: the
  // form keeps its size from one state to the other.
  for (QWidget* w : {static_cast<QWidget*>(wait_counter_), static_cast<QWidget*>(wait_skip_)}) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
  }
  rows->setContentsMargins(16, 14, 16, 14);
  rows->setSpacing(10);
  rows->addWidget(wait_text_);
  rows->addWidget(wait_counter_);
  rows->addWidget(wait_skip_, 0, Qt::AlignCenter);
  wait_->setFixedWidth(380);
  wait_->hide();
}

FileListWindow::~FileListWindow() {
  // Tasks not yet started are removed, and any running task is waited for. Tasks hold their own
  // copy of stop_, so the flag outlives any task that reads it.
  stop_->store(true);
  pool_.clear();
  pool_.waitForDone();
}

QWidget* FileListWindow::info_tip() const { return tip_; }
QWidget* FileListWindow::overlay() const { return overlay_; }

void FileListWindow::ShowWaitForm(WaitState state) {
  // The two states share one form. The counter and skip button appear only while thumbnails are
  // being made, and the form is centred on this window's screen or else the primary one.
  const bool listing = state == WaitState::Listing;
  wait_->setWindowTitle(listing ? QStringLiteral("縮小対象のファイルをリストアップ中")
                                : QStringLiteral("内容確認用プレビュー作成中"));
  wait_text_->setText(
      listing ? QStringLiteral(
                    "只今、縮小対象のファイルをリストアップしています。しばらくお待ち下さい。")
              : QStringLiteral(
                    "只今、内容確認用のプレビュー画像を作成しています。しばらくお待ち下さい。"));
  wait_counter_->setVisible(!listing);
  wait_skip_->setVisible(!listing);
  wait_skip_->setEnabled(!listing);
  wait_->adjustSize();
  const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
  if (on) {
    const QPoint centre = on->availableGeometry().center();
    wait_->move(centre - QPoint(wait_->width() / 2, wait_->height() / 2));
  }
  wait_->show();
  wait_->raise();
  // Listing keeps the window thread busy: paint the form before it starts.
  if (listing) wait_->repaint();
}

void FileListWindow::HideWaitForm() { wait_->hide(); }

namespace {

// The listing state of PVwaitForm with the hourglass, for one listing.
class ListingScope {
 public:
  explicit ListingScope(FileListWindow& list) : list_(list) {
    if (list_.isVisible()) list_.ShowWaitForm(FileListWindow::WaitState::Listing);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~ListingScope() {
    QApplication::restoreOverrideCursor();
    list_.wait_form()->hide();
  }
  ListingScope(const ListingScope&) = delete;
  ListingScope& operator=(const ListingScope&) = delete;

 private:
  FileListWindow& list_;
};

}  // namespace

bool FileListWindow::ListFolder(const QString& folder, bool add) {
  // The listing sits in its own scope, so the form and cursor are gone before any message box
  // appears.
  int added = 0, unlisted = 0;
  {
    ListingScope listing(*this);
    // Without add, the list and the count Refresh uses to find new entries both start again from
    // zero.
    if (!add) {
      list_.Clear();
      previous_count_ = 0;
    }
    added = list_.ListFolder(folder, extensions_, &unlisted);
  }
  if (unlisted > 0)
    dialogs_.Message(
        this, {UnlistedNamesMessage(unlisted), MessageIcon::Exclamation, MessageButtons::Ok});
  // An empty list is reported as a folder with no pictures, even in add mode when something was
  // listed before.
  if (list_.size() == 0) {
    dialogs_.Message(
        this, {FolderWithoutPicturesMessage(folder), MessageIcon::Exclamation, MessageButtons::Ok});
    return false;
  }
  Q_EMIT CaptionChanged(RunListCaption(list_.size()));
  // Unlike the other listing calls, this one neither calls Refresh nor starts thumbnails.
  return added > 0 || add;
}

bool FileListWindow::AddGathered(const GatheredItems& items) {
  int unlisted = 0;
  {
    ListingScope listing(*this);
    // Files are appended as given, with no extension filter; only folders are filtered by
    // extensions_.
    for (const QString& file : items.files) list_.Append(file);
    for (const QString& folder : items.folders)
      list_.ListFolder(WithSeparator(folder), extensions_, &unlisted);
  }
  if (unlisted > 0)
    dialogs_.Message(
        this, {UnlistedNamesMessage(unlisted), MessageIcon::Exclamation, MessageButtons::Ok});
  // Fails only when the whole list is empty, not when this call added nothing.
  if (list_.size() == 0) return false;
  Refresh();
  return true;
}

bool FileListWindow::AddTree(const QString& folder) {
  int added = 0, unlisted = 0;
  QStringList unreadable;
  {
    ListingScope listing(*this);
    added = list_.ListTree(WithSeparator(folder), extensions_, &unlisted, &unreadable);
  }
  if (unlisted > 0)
    dialogs_.Message(
        this, {UnlistedNamesMessage(unlisted), MessageIcon::Exclamation, MessageButtons::Ok});
  if (!unreadable.isEmpty())
    dialogs_.Message(this, {UnreadableFoldersMessage(int(unreadable.size())),
                            MessageIcon::Exclamation, MessageButtons::Ok});
  // Succeeds only when this call added pictures from the tree.
  if (added == 0) {
    dialogs_.Message(this, {FolderWithoutPicturesMessage(WithSeparator(folder)),
                            MessageIcon::Exclamation, MessageButtons::Ok});
    return false;
  }
  Refresh();
  return true;
}

void FileListWindow::Refresh() {
  // Entries past previous_count_ are the new ones: with 10 listed before and 15 now,
  // ReconcileThumbnails gets (10, 5). previous_count_ then takes the size after dedupe.
  const int before = list_.size();
  list_.SortAndDedupe();
  list_.ReconcileThumbnails(previous_count_, before - previous_count_);
  previous_count_ = list_.size();
  // Rows may move in the sort, so the overlay and tip are dropped before the model reset.
  Unhover();
  HideTip();
  model_->Reset();
  Q_EMIT CaptionChanged(RunListCaption(list_.size()));
  StartThumbnails();
}

QImage FileListWindow::Thumbnail(int i) const {
  if (i < 0 || i >= list_.size()) return {};
  // Looks up the cache by thumbnail_path; a key that is missing gives a null image.
  return thumbnails_.value(list_.entries()[size_t(i)].thumbnail_path);
}

void FileListWindow::StartThumbnails() {
  // asked_ and made_ start again for this batch; pending_ keeps counting tasks still out from
  // earlier batches.
  stop_->store(false);
  asked_ = 0;
  made_ = 0;
  QStringList wanted;
  QSet<QString> seen;
  for (int i = 0; i < list_.size(); ++i) {
    ListedPicture& e = list_.entries()[size_t(i)];
    if (!list_.NeedsThumbnail(i)) continue;
    // A cached path is reused at once. A path already in flight or already asked in this pass is
    // not asked again, so duplicate entries cost one task.
    if (thumbnails_.contains(e.path)) {
      e.thumbnail_path = e.path;
      continue;
    }
    // One on its way already comes to this entry too when it arrives.
    if (in_flight_.contains(e.path) || seen.contains(e.path)) continue;
    seen.insert(e.path);
    wanted << e.path;
  }
  for (const QString& path : wanted) {
    ++pending_;
    ++asked_;
    in_flight_.insert(path);
    const auto stop = stop_;
    // The maker and its loader and upright setting are captured when the task is queued, so later
    // changes to these fields do not affect queued work.
    const ThumbnailMaker maker =
        maker_ ? maker_ : [loader = system_loader_, upright = upright_](const QString& p) {
          return MakeThumbnail(p, loader, upright);
        };
    pool_.start([this, path, stop, maker] {
      QImage image;
      bool made = false;
      // A task that finds stop set does nothing and reports made = false; one that has already
      // started always finishes.
      if (!stop->load()) {
        const DibImage thumbnail = maker(path);
        // The conversion to QImage happens on the worker thread. A failed maker gives a null image
        // that still counts as made.
        if (thumbnail) image = DibToImage(thumbnail);
        made = true;
      }
      // Results come back queued on the window thread, so the counters, cache and model change
      // only there.
      QMetaObject::invokeMethod(
          this,
          [this, path, image, made] {
            --pending_;
            // made_ counts answers, skipped ones included: if 5 are asked and the rest are skipped
            // after 2, the counter still reaches 5 / 5.
            ++made_;
            Deliver(path, image, made);
            ShowProgress();
          },
          Qt::QueuedConnection);
    });
  }
  ShowProgress();
}

void FileListWindow::Deliver(const QString& path, const QImage& thumbnail, bool made) {
  in_flight_.remove(path);
  // Skipped: the entry stays without a thumbnail and may be asked again.
  if (!made) return;
  // A picture whose thumbnail cannot be made keeps an empty box.
  thumbnails_.insert(path, thumbnail);
  // Every entry with this path gets the thumbnail, since StartThumbnails asked only once for
  // duplicates.
  for (int i = 0; i < list_.size(); ++i) {
    ListedPicture& e = list_.entries()[size_t(i)];
    if (e.path == path && e.thumbnail_path != path) {
      e.thumbnail_path = path;
      model_->Changed(i);
    }
  }
  // The overlay repaints because it may be showing this same thumbnail.
  if (overlay_->isVisible()) overlay_->update();
}

void FileListWindow::ShowProgress() {
  wait_counter_->setText(QStringLiteral("%1 / %2").arg(made_).arg(asked_));
  // The form opens only while work is pending and this window is shown. Each call made with
  // nothing pending hides the form and emits ThumbnailsDone, including the call at the end of a
  // start that asked for nothing.
  if (pending_ > 0 && !wait_->isVisible() && isVisible()) ShowWaitForm(WaitState::Thumbnails);
  if (pending_ == 0) {
    HideWaitForm();
    Q_EMIT ThumbnailsDone();
  }
}

// Only tasks that have not started yet see the flag; the flag stays set until the next
// StartThumbnails.
void FileListWindow::SkipThumbnails() { stop_->store(true); }

void FileListWindow::WaitForThumbnails() {
  // After the pool goes idle, the queued results are delivered at once, so the cache and counters
  // are current when this returns.
  pool_.waitForDone();
  QApplication::sendPostedEvents(this);
  QApplication::processEvents();
}

void FileListWindow::ShowCatalogueMenu(int i, QPoint at) {
  QMenu menu(QStringLiteral("カタログ"), this);
  static const char* const kItems[] = {"(↑)回転しない(&U)",
                                       "(→)右方向に回転(&R)",
                                       "(↓)下方向に回転(&D)",
                                       "(←)左方向に回転(&L)",
                                       "すべての画像の回転を取り消す(&C)",
                                       "すべての画像を右に90度回転(&I)",
                                       "すべての画像を左に90度回転(&E)",
                                       "すべての画像を選択(&A)",
                                       "すべての画像を非選択(&K)",
                                       "すべての画像のチェックを反転する(&V)",
                                       "フォルダをサブフォルダごと追加(&F)...",
                                       "一覧の取り消し(&N)"};
  std::vector<QAction*> actions;
  // Items are built in enum order and kItems is indexed by the same k, so the string order must
  // follow CatalogueItem up to CloseList.
  for (int k = 0; k <= int(CatalogueItem::CloseList); ++k) {
    const auto item = CatalogueItem(k);
    if (item == CatalogueItem::ClearTurns || item == CatalogueItem::SelectAll ||
        item == CatalogueItem::AddTree || item == CatalogueItem::CloseList)
      menu.addSeparator();
    QAction* a = menu.addAction(QString::fromUtf8(kItems[k]));
    // The four turn items are checkable, and the one whose value equals the entry's rotation is
    // checked. They are disabled when no entry was clicked.
    if (item <= CatalogueItem::TurnLeft) {
      a->setCheckable(true);
      a->setEnabled(i >= 0);
      a->setChecked(i >= 0 && list_.entries()[size_t(i)].rotation == k);
    }
    actions.push_back(a);
  }
  // The tip would cover the menu's first items.
  HideTip();
  QAction* chosen = dialogs_.RunMenu(menu, at);
  // Hidden again after the menu closes, which also restarts the tip count.
  HideTip();
  for (size_t k = 0; k < actions.size(); ++k)
    if (chosen && chosen == actions[k]) CatalogueCommand(CatalogueItem(k), i);
}

void FileListWindow::CatalogueCommand(CatalogueItem item, int entry) {
  // The turn items store their own enum value as the entry's rotation.
  if (item <= CatalogueItem::TurnLeft) {
    if (entry < 0 || entry >= list_.size()) return;
    list_.entries()[size_t(entry)].rotation = int(item);
    model_->Changed(entry);
    if (overlay_->isVisible()) overlay_->update();
    return;
  }
  switch (item) {
    case CatalogueItem::ClearTurns:
      list_.ClearRotations();
      break;
    case CatalogueItem::AllRight:
      list_.RotateAllRight();
      break;
    case CatalogueItem::AllLeft:
      list_.RotateAllLeft();
      break;
    case CatalogueItem::SelectAll:
      list_.SelectAll(true);
      break;
    case CatalogueItem::SelectNone:
      list_.SelectAll(false);
      break;
    case CatalogueItem::InvertSelection:
      list_.InvertSelection();
      break;
    case CatalogueItem::AddTree: {
      // The folder dialog starts in the clicked entry's folder, or the first entry's folder when
      // none was clicked, or the home folder when the list is empty.
      const QString start = list_.size() > 0
                                ? QFileInfo(list_.entries()[size_t(std::max(entry, 0))].path).path()
                                : QDir::homePath();
      const FolderDialogResult chosen = dialogs_.FolderDialog(
          this, start, QStringLiteral("サブフォルダごと追加するフォルダを選択して下さい。"), false);
      // Returns early, because AddTree refreshes and resets the model itself.
      if (chosen.code == kFolderChosen && !chosen.path.isEmpty()) AddTree(chosen.path);
      return;
    }
    case CatalogueItem::CloseList:
      Q_EMIT CloseRequested();
      return;
    default:
      break;
  }
  model_->ChangedAll();
  if (overlay_->isVisible()) overlay_->update();
}

void FileListWindow::Toggle(int i) {
  if (i < 0 || i >= list_.size()) return;
  ListedPicture& e = list_.entries()[size_t(i)];
  // excluded flips between 0 and 1 whatever nonzero value it held.
  e.excluded = e.excluded ? 0 : 1;
  model_->Changed(i);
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
  // The search starts from the current row, or from the last row when none is current. A result of
  // -1 leaves the selection as it was.
  const int next = list_.NextStartingWith(c, current() < 0 ? list_.size() - 1 : current());
  if (next >= 0) SetCurrent(next);
  return next;
}

CellParts FileListWindow::Parts(int i) const {
  // An empty CellParts, for a bad index or a cell with no geometry, is what ShowTip tests before
  // placing the tip.
  if (i < 0 || i >= list_.size()) return {};
  const QRect cell = view_->visualRect(model_->index(i));
  if (!cell.isValid()) return {};
  return CatalogueCellParts(cell.topLeft());
}

void FileListWindow::ShowTip(int i) {
  const CellParts parts = Parts(i);
  // Nothing is shown for a cell that has no geometry in the view.
  if (parts.check_box.isEmpty()) return;
  tip_->Fill(list_.entries()[size_t(i)].path, upright_);
  const QRect check(view_->viewport()->mapToGlobal(parts.check_box.topLeft()),
                    parts.check_box.size());
  const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
  // With no screen found, the bottom limit is unbounded.
  const int bottom = on ? on->availableGeometry().bottom() : std::numeric_limits<int>::max();
  tip_->move(InfoTipPlace(check, tip_->height(), bottom));
  tip_->show();
  tip_->raise();
}

void FileListWindow::HideTip() {
  tip_->hide();
  tip_ticks_.Restart();
}

void FileListWindow::TipTick() {
  // Called every kTipTick while the window is shown; hovered_ is -1 when the mouse is over no
  // cell.
  switch (tip_ticks_.Tick(hovered_)) {
    case InfoTipTimer::Act::Show:
      ShowTip(hovered_);
      break;
    case InfoTipTimer::Act::Hide:
      tip_->hide();
      break;
    case InfoTipTimer::Act::Wait:
      break;
  }
}

void FileListWindow::Hover(QPoint at) {
  const QModelIndex index = view_->indexAt(at);
  // hovered_ is set for anywhere in the cell, so the tip can appear over the check box; the
  // overlay covers only the thumbnail.
  hovered_ = index.isValid() ? index.row() : -1;
  const CellParts parts = Parts(hovered_);
  if (hovered_ >= 0 && parts.thumbnail.contains(at)) {
    // Cover runs only when the overlay is hidden or moving to another entry, so mouse moves inside
    // one thumbnail do not redo its geometry.
    if (!overlay_->isVisible() || overlay_->entry() != hovered_)
      overlay_->Cover(hovered_, OverlayRect(parts.thumbnail));
  } else {
    overlay_->hide();
  }
}

void FileListWindow::Unhover() {
  hovered_ = -1;
  overlay_->hide();
}

void FileListWindow::changeEvent(QEvent* event) {
  // Leaving the window hides the tip and restarts its count.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow()) HideTip();
  QWidget::changeEvent(event);
}

void FileListWindow::showEvent(QShowEvent* event) {
  // The tip timer runs only while the window is shown.
  tip_timer_.start();
  QWidget::showEvent(event);
}

void FileListWindow::hideEvent(QHideEvent* event) {
  tip_timer_.stop();
  HideTip();
  Unhover();
  QWidget::hideEvent(event);
}

bool FileListWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // A character that may begin a file name moves to the next such picture.
    if (text.size() == 1 && text[0].isPrint() &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && text[0] != u' ' &&
        !QStringLiteral("\\/:*?\"<>|").contains(text[0])) {
      TypeAhead(text[0]);
      return true;
    }
  }
  if (watched == view_->viewport()) {
    if (event->type() == QEvent::MouseMove)
      Hover(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (event->type() == QEvent::Leave) Unhover();
  }
  // Mouse events are never consumed, so the view keeps its own handling.
  return false;
}

}  // namespace kelmarin
