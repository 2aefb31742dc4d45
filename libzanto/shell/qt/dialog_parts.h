// What the library's classic dialog and the extended dialog of libmodos
// share: the log, the Japanese file list, the file's description and its
// thumbnail.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>

class QFileDialog;

namespace zanto::shell {

inline constexpr int kThumbnail = 160;

// Copies text and its NUL into a caller's buffer of capacity bytes; false
// (buffer untouched) when it does not fit.
bool CopyOut(const QString& text, char* buffer, int32_t capacity);

// One line per step into the caller's log file, opened and closed each time
// so that the program's own lines interleave.
class DialogLog {
 public:
  explicit DialogLog(const char* path);
  void operator()(const QString& line) const;

 private:
  QString path_;
};

// Japanese columns on the dialog's file list, each as wide as what it holds.
void UseJapaneseFileList(QFileDialog& dialog);

// A selection worth describing: a file name with a full stop that exists.
bool Describable(const QString& path);

// "サイズ：…  n bytes\n更新日時：…\nコメント： …" of a picture file, at most
// 4,700 characters; empty when the file cannot be described. upright: the
// size of a photograph as it stands by its Exif orientation.
QString DescribePicture(const QString& path, bool upright);

// The picture 160 pixels on its longer side, or a null image when it cannot
// be loaded.
QImage MakeThumbnail(const QString& path, bool upright);

// A 160 x 160 area that draws its thumbnail centred; "shown" holds the size
// drawn, for tests. margin: the blank columns left of the area.
class ThumbnailView : public QWidget {
 public:
  explicit ThumbnailView(int margin = 5);
  void Set(QImage image);
  void SetSide(int side);  // the area's side; a larger thumbnail is drawn scaled down

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage image_;
  int margin_;
  int side_ = kThumbnail;
};

}  // namespace zanto::shell
