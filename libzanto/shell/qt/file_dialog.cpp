// The library's open and save dialog: the toolkit's file dialog with the
// library's panel below it (folder button, preview switch, the file's
// description and a 160-pixel thumbnail).
#include <QCheckBox>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QRegularExpression>
#include <QTransform>
#include <QListView>
#include <QLocale>
#include <QSplitter>
#include <QTreeView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/block.h"
#include "shell/qt/module.h"
#include "shell/shell_logic.h"
#include "zanto.h"

namespace zanto::shell {
namespace {

constexpr int kThumbnail = 160;
constexpr int kInfoTextMax = 4700;

// Set by the programs from their "AutoOrient".
std::atomic<bool> g_upright{false};

// A picture as it stands: the turn and mirroring the toolkit reads from its
// Exif orientation, in the toolkit's own order (mirror, then a quarter turn).
QImage Upright(QImage image, QImageIOHandler::Transformations t) {
  if (t == QImageIOHandler::TransformationRotate270) return image.transformed(QTransform().rotate(270));
  image = image.mirrored(t.testFlag(QImageIOHandler::TransformationMirror),
                         t.testFlag(QImageIOHandler::TransformationFlip));
  if (t.testFlag(QImageIOHandler::TransformationRotate90)) image = image.transformed(QTransform().rotate(90));
  return image;
}

// "( 640x480x24 )" with the two sides exchanged.
QString SidesExchanged(QString size_text) {
  static const QRegularExpression sides(QStringLiteral("(\\d+)x(\\d+)"));
  const QRegularExpressionMatch m = sides.match(size_text);
  if (!m.hasMatch()) return size_text;
  return size_text.replace(m.capturedStart(), m.capturedLength(), m.captured(2) + u'x' + m.captured(1));
}

// One line per step into the caller's log file, opened and closed each time
// so that the program's own lines interleave.
class DialogLog {
 public:
  explicit DialogLog(const char* path) : path_(path && *path ? QString::fromUtf8(path) : QString()) {}
  void operator()(const QString& line) const {
    if (path_.isEmpty()) return;
    QFile f(path_);
    if (f.open(QIODevice::Append | QIODevice::Text)) f.write((line + u'\n').toUtf8());
  }

 private:
  QString path_;
};

// "JPEG/JFIF (*.JPG;*.JPEG)" with "*.JPG;*.JPEG" as the toolkit's filter
// "JPEG/JFIF (*.JPG *.JPEG)": the toolkit reads the patterns from the last
// brackets, space-separated.
QString ToolkitFilter(const FilterPair& pair) {
  QString description = QString::fromUtf8(pair.description.c_str());
  const qsizetype bracket = description.lastIndexOf(u'(');
  if (bracket > 0) description = description.left(bracket).trimmed();
  QString patterns = QString::fromUtf8(pair.patterns.c_str());
  patterns.replace(u';', u' ');
  return description + QStringLiteral(" (") + patterns + u')';
}

QImage ToQImage(const void* header, const void* pixels) {
  int32_t w = 0, h = 0;
  std::memcpy(&w, static_cast<const char*>(header) + 4, 4);
  std::memcpy(&h, static_cast<const char*>(header) + 8, 4);
  QImage image(w, h, QImage::Format_BGR888);
  const int stride = (w * 3 + 3) & ~3;
  for (int y = 0; y < h; ++y)
    std::memcpy(image.scanLine(y), static_cast<const uchar*>(pixels) + int64_t(h - 1 - y) * stride,
                size_t(w) * 3);
  return image;
}

// The toolkit's file list writes dates and sizes in the system's locale and
// some types in English; the programs speak Japanese whatever the system's
// language, so the list does too.
class JapaneseColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() == 0) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    const bool folder = files->isDir(source);
    switch (index.column()) {
      case 1:
        return folder ? QString() : japanese.formattedDataSize(files->size(source), 1, QLocale::DataSizeTraditionalFormat);
      case 2: {
        if (folder) return QStringLiteral("ファイル フォルダー");
        const QString suffix = files->fileInfo(source).suffix().toUpper();
        return suffix.isEmpty() ? QStringLiteral("ファイル") : suffix + QStringLiteral(" ファイル");
      }
      case 3:
        return japanese.toString(files->lastModified(source), QStringLiteral("yyyy/MM/dd HH:mm"));
      default:
        return QIdentityProxyModel::data(index, role);
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const char* const kNames[] = {"名前", "サイズ", "種類", "更新日時"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
      return QString::fromUtf8(kNames[section]);
    return QIdentityProxyModel::headerData(section, orientation, role);
  }
};

// The detail view's columns, and the places beside them, as wide as what
// they hold once a folder is listed.
void FitColumnsToContents(QFileDialog& dialog) {
  auto* files = dialog.findChild<QFileSystemModel*>();
  auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
  auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
  if (!files || !details) return;
  QObject::connect(files, &QFileSystemModel::directoryLoaded, details, [details, places, splitter] {
    for (int column = 0; column < 4; ++column) details->resizeColumnToContents(column);
    if (!places || !splitter || splitter->count() < 2) return;
    QList<int> sizes = splitter->sizes();
    const int wanted = places->sizeHintForColumn(0) + 2 * places->frameWidth() + 8;
    if (sizes[0] >= wanted || sizes[1] <= wanted - sizes[0]) return;
    sizes[1] -= wanted - sizes[0];
    sizes[0] = wanted;
    splitter->setSizes(sizes);
  });
}

class ThumbnailView : public QWidget {
 public:
  ThumbnailView() {
    setObjectName(QStringLiteral("Thumbnail"));
    setFixedSize(kThumbnail + 10, kThumbnail);
  }
  void Set(QImage image) {
    image_ = std::move(image);
    setProperty("shown", image_.size());
    update();
  }
  const QImage& image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (image_.isNull()) return;
    QPainter p(this);
    p.drawImage(5 + (kThumbnail - image_.width()) / 2, (kThumbnail - image_.height()) / 2, image_);
  }

 private:
  QImage image_;
};

class Panel : public QWidget {
 public:
  Panel(QFileDialog& dialog, int32_t type, bool save, bool preview, const DialogLog& log)
      : dialog_(dialog), log_(log) {
    setObjectName(QStringLiteral("ZantoPanel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (type == 0 || type == 1) {
      auto* left = new QVBoxLayout;
      thumbnail_ = new ThumbnailView;
      check_ = new QCheckBox(QStringLiteral("プレビューを表示(&P)"));
      check_->setObjectName(QStringLiteral("PreviewCheck"));
      check_->setChecked(preview);
      left->addWidget(thumbnail_);
      left->addWidget(check_);
      row->addLayout(left);
      info_ = new QPlainTextEdit;
      info_->setObjectName(QStringLiteral("InfoText"));
      info_->setReadOnly(true);
      info_->setMinimumWidth(50);
      info_->setFixedHeight(kThumbnail);
      row->addWidget(info_, 1, Qt::AlignTop);
      QObject::connect(check_, &QCheckBox::toggled, this, [this] {
        last_.clear();
        Refresh(selection_);
      });
      QObject::connect(&dialog, &QFileDialog::currentChanged, this, [this](const QString& path) {
        selection_ = path;
        Refresh(path);
      });
    } else {
      row->addStretch(1);
    }
    if (type != 3) {
      folder_ = new QPushButton(QStringLiteral("フォルダごと指定(&A)"));
      folder_->setObjectName(QStringLiteral("FolderButton"));
      folder_->setAutoDefault(false);
      row->addWidget(folder_, 0, Qt::AlignTop);
      if (save || type == 1) folder_->hide();
      QObject::connect(folder_, &QPushButton::clicked, this, [this] {
        folder_used_ = true;
        folder_path_ = dialog_.directory().absolutePath();
        log_(QStringLiteral("folder button: ") + folder_path_);
        dialog_.reject();
      });
    }
  }

  bool folder_used() const { return folder_used_; }
  const QString& folder_path() const { return folder_path_; }
  bool preview_checked() const { return check_ && check_->isChecked(); }

 private:
  void Refresh(const QString& path) {
    if (!info_) return;
    if (!last_.isEmpty() && path.compare(last_, Qt::CaseInsensitive) == 0) return;
    thumbnail_->Set({});
    const QFileInfo file(path);
    if (path.isEmpty() || !file.fileName().contains(u'.') || !file.exists()) {
      info_->clear();
      return;
    }
    const QByteArray name = path.toUtf8();
    const QImageIOHandler::Transformations turn =
        g_upright ? QImageReader(path).transformation() : QImageIOHandler::TransformationNone;
    char size_text[64] = {}, date_text[64] = {}, comment[4800] = {};
    int32_t length = 0;
    if (GetPicXYD(name.constData(), 0, size_text, date_text, comment, &length) != 0) {
      info_->clear();
    } else {
      const QString size = QString::fromUtf8(size_text);
      QString text = QStringLiteral("サイズ：%1  %2 bytes\n更新日時：%3\nコメント： %4")
                         .arg(turn.testFlag(QImageIOHandler::TransformationRotate90) ? SidesExchanged(size) : size)
                         .arg(length)
                         .arg(QString::fromUtf8(date_text), QString::fromUtf8(comment));
      info_->setPlainText(text.left(kInfoTextMax));
    }
    if (!check_->isChecked()) return;
    last_ = path;
    void* header = nullptr;
    void* pixels = nullptr;
    if (LoadPicFile(name.constData(), 0, &header, &pixels, kThumbnail) != -1) return;
    int32_t w = 0, h = 0;
    std::memcpy(&w, static_cast<char*>(header) + 4, 4);
    std::memcpy(&h, static_cast<char*>(header) + 8, 4);
    const int tw = h < w ? kThumbnail : std::max(1, int(double(kThumbnail) / h * w));
    const int th = h < w ? std::max(1, int(double(kThumbnail) / w * h)) : kThumbnail;
    void* small_header = nullptr;
    void* small_pixels = nullptr;
    if (DoReSizeM0(header, pixels, &small_header, &small_pixels, w, h, tw, th, 0, 0) == -1) {
      thumbnail_->Set(Upright(ToQImage(small_header, small_pixels), turn));
      BlockFree(small_header);
      BlockFree(small_pixels);
    }
    BlockFree(header);
    BlockFree(pixels);
  }

  QFileDialog& dialog_;
  const DialogLog& log_;
  ThumbnailView* thumbnail_ = nullptr;
  QCheckBox* check_ = nullptr;
  QPlainTextEdit* info_ = nullptr;
  QPushButton* folder_ = nullptr;
  QString selection_, last_, folder_path_;
  bool folder_used_ = false;
};

// Centres the dialog over its owner once it has its size.
class CentreOnShow : public QObject {
 public:
  CentreOnShow(QWidget* owner) : owner_(owner) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) MoveCentre(watched, owner_, 0);
    return false;
  }

 private:
  QWidget* owner_;
};

}  // namespace

int32_t FileDialog(bool wide, void* owner, int32_t mode, char* file_name, int32_t capacity,
                   const char* filters, int32_t* filter_index, const char* initial_folder,
                   int32_t* preview, int32_t type, const char* log_path, int32_t centre) {
  const DialogLog log(log_path);
  log(QStringLiteral("OpenFileDialog: start (%1, mode %2, type %3)")
          .arg(wide ? QStringLiteral("wide") : QStringLiteral("narrow"))
          .arg(mode)
          .arg(type));
  if (!file_name) return 0;
  const bool save = mode != 0 && mode != 2;
  const QString title = mode == 0   ? QStringLiteral("縮小したい画像ファイルの指定")
                        : mode == 2 ? QStringLiteral("ファイルを開く")
                                    : QStringLiteral("ファイル名を付けて保存");
  QFileDialog dialog(AsWidget(owner), title);
  dialog.setObjectName(QStringLiteral("ZantoFileDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setProxyModel(new JapaneseColumns(&dialog));
  FitColumnsToContents(dialog);
  if (save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  QStringList name_filters;
  for (const FilterPair& pair : ParseFilterList(filters)) name_filters << ToolkitFilter(pair);
  if (!name_filters.isEmpty()) dialog.setNameFilters(name_filters);
  const int index = filter_index ? *filter_index : 1;
  if (index >= 1 && index <= name_filters.size()) dialog.selectNameFilter(name_filters[index - 1]);
  if (initial_folder && *initial_folder) dialog.setDirectory(QString::fromUtf8(initial_folder));
  const QString proposed = QString::fromUtf8(file_name);
  if (!proposed.isEmpty()) dialog.selectFile(proposed);
  log(QStringLiteral("OpenFileDialog: buffers ready"));

  Panel* panel = nullptr;
  if (type >= 0 && type <= 2) {
    panel = new Panel(dialog, type, save, preview && *preview != 0, log);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
      grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());
  }
  CentreOnShow centring(AsWidget(owner));
  if (centre) dialog.installEventFilter(&centring);

  log(QStringLiteral("OpenFileDialog: dialog called"));
  const bool accepted = dialog.exec() == QDialog::Accepted;
  if (filter_index && !name_filters.isEmpty())
    *filter_index = int32_t(name_filters.indexOf(dialog.selectedNameFilter())) + 1;
  if (preview && panel && (type == 0 || type == 1)) *preview = panel->preview_checked() ? 1 : 0;

  if (panel && panel->folder_used()) {
    if (!CopyOut(panel->folder_path(), file_name, capacity)) return 0;
    log(QStringLiteral("OpenFileDialog: folder ") + panel->folder_path());
    return 100;
  }
  if (!accepted || dialog.selectedFiles().isEmpty()) {
    log(QStringLiteral("OpenFileDialog: cancelled"));
    return 0;
  }
  const QString chosen = dialog.selectedFiles().first();
  if (!CopyOut(chosen, file_name, capacity)) {
    log(QStringLiteral("OpenFileDialog: the path does not fit the buffer"));
    return 0;
  }
  log(QStringLiteral("OpenFileDialog: chosen ") + chosen);
  return 1;
}

int32_t SetUprightPreviews(int32_t on) {
  g_upright = on != 0;
  return -1;
}

}  // namespace zanto::shell
