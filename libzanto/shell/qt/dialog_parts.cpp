/*
 * Builds the parts that the file dialogs share: a proxy that relabels the toolkit's file list in
 * Japanese and widens its columns after each folder load, a step log that appends to a file, a
 * picture's description text, and a thumbnail with the widget that draws it. DescribePicture and
 * MakeThumbnail both go through TurnOf, so with upright on, the size text and the thumbnail agree
 * on quarter turns. A thumbnail is loaded with LoadPicFile, shrunk with DoReSizeM0, copied from
 * the bottom-up BGR DIB into a QImage and then turned. Each block the library hands back is
 * released with BlockFree before returning.
 */
#include "shell/qt/dialog_parts.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QImageIOHandler>
#include <QImageReader>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QSplitter>
#include <QTransform>
#include <QTreeView>
#include <algorithm>
#include <cstring>

#include "platform/block.h"
#include "zanto.h"

namespace zanto::shell {
namespace {

constexpr int kInfoTextMax = 4700;

// A picture as it stands: the turn and mirroring the toolkit reads from its
// Exif orientation, in the toolkit's own order (mirror, then a quarter turn).
QImage Upright(QImage image, QImageIOHandler::Transformations t) {
  // The exact Rotate270 value takes a single 270-degree turn. Every other value is built from its
  // flags, so Rotate180 (both mirror flags set) comes out as a horizontal mirror plus a vertical
  // mirror.
  if (t == QImageIOHandler::TransformationRotate270)
    return image.transformed(QTransform().rotate(270));
  image = image.mirrored(t.testFlag(QImageIOHandler::TransformationMirror),
                         t.testFlag(QImageIOHandler::TransformationFlip));
  if (t.testFlag(QImageIOHandler::TransformationRotate90))
    image = image.transformed(QTransform().rotate(90));
  return image;
}

QImageIOHandler::Transformations TurnOf(const QString& path, bool upright) {
  using T = QImageIOHandler;
  if (!upright) return T::TransformationNone;
  // The plug-ins' pictures (WebP, HEIF, JPEG XL) by the orientation their
  // plug-in reports; the others by the toolkit's reading of the file.
  static constexpr T::Transformation kByOrientation[] = {
      T::TransformationNone,     T::TransformationNone,
      T::TransformationMirror,   T::TransformationRotate180,
      T::TransformationFlip,     T::TransformationFlipAndRotate90,
      T::TransformationRotate90, T::TransformationMirrorAndRotate90,
      T::TransformationRotate270};
  // The index is the Exif orientation value: 6 gives Rotate90 and 0 gives no turn. A result of 1
  // means the picture is as stored, and the file is then handed to the toolkit's own reader.
  const int32_t o = GetPlugInOrientation(path.toUtf8().constData(), 0);
  if (o != 1) return kByOrientation[o];
  return QImageReader(path).transformation();
}

// "( 640x480x24 )" with the two sides exchanged.
QString SidesExchanged(QString size_text) {
  static const QRegularExpression sides(QStringLiteral("(\\d+)x(\\d+)"));
  // Only the first "NxM" pair is swapped, so "( 640x480x24 )" becomes "( 480x640x24 )" and the bit
  // depth stays in place. Text with no such pair comes back unchanged.
  const QRegularExpressionMatch m = sides.match(size_text);
  if (!m.hasMatch()) return size_text;
  return size_text.replace(m.capturedStart(), m.capturedLength(),
                           m.captured(2) + u'x' + m.captured(1));
}

QImage ToQImage(const void* header, const void* pixels) {
  int32_t w = 0, h = 0;
  // Width and height are read from bytes 4 and 8 of the DIB header.
  std::memcpy(&w, static_cast<const char*>(header) + 4, 4);
  std::memcpy(&h, static_cast<const char*>(header) + 8, 4);
  QImage image(w, h, QImage::Format_BGR888);
  // Each row is padded to a multiple of four bytes, so a 5-pixel row of 15 bytes takes 16.
  const int stride = (w * 3 + 3) & ~3;
  // The DIB stores its rows bottom-up, so QImage row y comes from stored row h-1-y. Format_BGR888
  // keeps the stored byte order, so no channel swap is needed.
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
    // Names (column 0) and every role other than the displayed text pass through unchanged.
    if (role != Qt::DisplayRole || !files || index.column() == 0)
      return QIdentityProxyModel::data(index, role);
    // The QFileSystemModel calls need the source model's index, not the proxy's.
    const QModelIndex source = mapToSource(index);
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    const bool folder = files->isDir(source);
    switch (index.column()) {
      case 1:
        // Folders get no size. A file's size is written with one decimal in 1024-based units.
        return folder ? QString()
                      : japanese.formattedDataSize(files->size(source), 1,
                                                   QLocale::DataSizeTraditionalFormat);
      case 2: {
        if (folder) return QStringLiteral("ファイル フォルダー");
        // For "photo.jpg" the type reads "JPG ファイル"; a file without a suffix is shown as just
        // "ファイル".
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
    // Only the four horizontal display headers are replaced; any other section or role keeps the
    // base model's text.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
      return QString::fromUtf8(kNames[section]);
    return QIdentityProxyModel::headerData(section, orientation, role);
  }
};

// The detail view's columns, and the places beside them, as wide as what
// they hold once a folder is listed.
void FitColumnsToContents(QFileDialog& dialog) {
  // The children are found by the object names of the toolkit's own widget dialog, so
  // DontUseNativeDialog must be set before this is called. Without the model or the detail view,
  // nothing is connected.
  auto* files = dialog.findChild<QFileSystemModel*>();
  auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
  auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
  if (!files || !details) return;
  QObject::connect(files, &QFileSystemModel::directoryLoaded, details, [details, places, splitter] {
    // This runs after every folder load, so the column widths follow each folder as it is listed.
    for (int column = 0; column < 4; ++column) details->resizeColumnToContents(column);
    if (!places || !splitter || splitter->count() < 2) return;
    QList<int> sizes = splitter->sizes();
    const int wanted = places->sizeHintForColumn(0) + 2 * places->frameWidth() + 8;
    // The places pane only ever grows, and only by taking its shortfall from the second pane when
    // that pane is wider than the shortfall. For example, sizes {100, 500} with wanted 140 become
    // {140, 460}.
    if (sizes[0] >= wanted || sizes[1] <= wanted - sizes[0]) return;
    sizes[1] -= wanted - sizes[0];
    sizes[0] = wanted;
    splitter->setSizes(sizes);
  });
}

}  // namespace

bool CopyOut(const QString& text, char* buffer, int32_t capacity) {
  const QByteArray bytes = text.toUtf8();
  // The capacity counts UTF-8 bytes plus the NUL: with 260, a 259-byte path fits and a 260-byte
  // path is refused. A null buffer is also refused.
  if (!buffer || bytes.size() + 1 > capacity) return false;
  std::memcpy(buffer, bytes.constData(), size_t(bytes.size()) + 1);
  return true;
}

DialogLog::DialogLog(const char* path)
    : path_(path && *path ? QString::fromUtf8(path) : QString()) {}

void DialogLog::operator()(const QString& line) const {
  // A null or empty log path leaves path_ empty, so every line is dropped. A file that cannot be
  // opened drops the line as well.
  if (path_.isEmpty()) return;
  QFile f(path_);
  if (f.open(QIODevice::Append | QIODevice::Text)) f.write((line + u'\n').toUtf8());
}

void UseJapaneseFileList(QFileDialog& dialog) {
  // The proxy is parented to the dialog, which deletes it along with itself.
  dialog.setProxyModel(new JapaneseColumns(&dialog));
  FitColumnsToContents(dialog);
}

bool Describable(const QString& path) {
  const QFileInfo file(path);
  // A folder whose name has no full stop is not described, and neither is a path that no longer
  // exists.
  return !path.isEmpty() && file.fileName().contains(u'.') && file.exists();
}

QString DescribePicture(const QString& path, bool upright) {
  const QByteArray name = path.toUtf8();
  char size_text[64] = {}, date_text[64] = {}, comment[4800] = {};
  int32_t length = 0;
  // A non-zero result from GetPicXYD means there is no description, and an empty text is returned.
  if (GetPicXYD(name.constData(), 0, size_text, date_text, comment, &length) != 0) return {};
  const QString size = QString::fromUtf8(size_text);
  // With upright off, TurnOf gives no transformation, so the size is never swapped. With it on,
  // only the quarter-turn orientations swap the two sides.
  const bool turned = TurnOf(path, upright).testFlag(QImageIOHandler::TransformationRotate90);
  const QString text = QStringLiteral("サイズ：%1  %2 bytes\n更新日時：%3\nコメント： %4")
                           .arg(turned ? SidesExchanged(size) : size)
                           .arg(length)
                           .arg(QString::fromUtf8(date_text), QString::fromUtf8(comment));
  return text.left(kInfoTextMax);
}

QImage MakeThumbnail(const QString& path, bool upright) {
  const QByteArray name = path.toUtf8();
  void* header = nullptr;
  void* pixels = nullptr;
  // LoadPicFile and DoReSizeM0 report success with -1. A failed load returns a null image straight
  // away.
  if (LoadPicFile(name.constData(), 0, &header, &pixels, kThumbnail) != -1) return {};
  int32_t w = 0, h = 0;
  std::memcpy(&w, static_cast<char*>(header) + 4, 4);
  std::memcpy(&h, static_cast<char*>(header) + 8, 4);
  // The longer side becomes 160 and the other is scaled and truncated, but never below 1. So
  // 640x480 gives 160x120 and 480x640 gives 120x160. A square takes the second branch and gives
  // 160x160, and 1000x1 gives 160x1.
  const int tw = h < w ? kThumbnail : std::max(1, int(double(kThumbnail) / h * w));
  const int th = h < w ? std::max(1, int(double(kThumbnail) / w * h)) : kThumbnail;
  void* small_header = nullptr;
  void* small_pixels = nullptr;
  QImage thumbnail;
  if (DoReSizeM0(header, pixels, &small_header, &small_pixels, w, h, tw, th, 0, 0) == -1) {
    // The turn is applied after shrinking, so a quarter turn exchanges the thumbnail's sides. The
    // small blocks are freed once ToQImage has copied them.
    thumbnail = Upright(ToQImage(small_header, small_pixels), TurnOf(path, upright));
    BlockFree(small_header);
    BlockFree(small_pixels);
  }
  // The loaded picture is released whether or not the shrink succeeded.
  BlockFree(header);
  BlockFree(pixels);
  return thumbnail;
}

ThumbnailView::ThumbnailView(int margin) : margin_(margin) {
  setObjectName(QStringLiteral("Thumbnail"));
  // The width adds the margin on both sides, so with the default of 5 the area is 170 x 160.
  setFixedSize(kThumbnail + 2 * margin_, kThumbnail);
}

void ThumbnailView::Set(QImage image) {
  image_ = std::move(image);
  // "shown" holds the image's own size, not the size after scaling by SetSide; a null image gives
  // an invalid size.
  setProperty("shown", image_.size());
  update();
}

void ThumbnailView::SetSide(int side) {
  side_ = side;
  // The side is not checked against kThumbnail; a side of 80 halves the drawing.
  setFixedSize(side + 2 * margin_, side);
  update();
}

void ThumbnailView::paintEvent(QPaintEvent*) {
  // A null image (cleared, or from a failed thumbnail) paints nothing.
  if (image_.isNull()) return;
  QPainter p(this);
  // A smaller area shows the thumbnail at its scale, offsets included.
  const double scale = double(side_) / kThumbnail;
  // The centring offset is worked out in the 160 grid with integer halving and then scaled, but
  // the margin is not scaled. For example, side 80 with a 160x120 image gives a scale of 0.5, a
  // top offset of 20 * 0.5 = 10, and an 80x60 drawing at x = margin.
  const QRectF target(margin_ + (kThumbnail - image_.width()) / 2 * scale,
                      (kThumbnail - image_.height()) / 2 * scale, image_.width() * scale,
                      image_.height() * scale);
  p.drawImage(target, image_);
}

}  // namespace zanto::shell
