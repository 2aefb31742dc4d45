// The batch list without its window: the pictures to shrink in order with
// their exclusion and rotation marks, how the list is gathered, sorted and
// reconciled with thumbnails already made, the catalogue's commands and
// layout arithmetic.
#pragma once

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace kelmarin {

struct ListedPicture {
  QString path;
  int excluded = 0;  // 1: left out of the run
  int rotation = 0;  // 0 none, 1 a quarter turn right, 2 a half turn, 3 a quarter turn left
  // The path the entry's thumbnail was made from; empty: none made.
  QString thumbnail_path{};
  bool operator==(const ListedPicture&) const = default;
};

class RunList {
 public:
  const std::vector<ListedPicture>& entries() const { return entries_; }
  std::vector<ListedPicture>& entries() { return entries_; }
  int size() const { return int(entries_.size()); }
  void Clear() {
    entries_.clear();
    sub_folders_.clear();
  }

  void Append(const QString& path) { entries_.push_back({path}); }
  // Every file of folder (ending in a separator) matching each extension in
  // turn (hidden files included, sub-folders not searched); the number added.
  // Files whose names are not UTF-8 cannot be named to the loaders (the
  // folder listing passes them over): unlisted, when given, grows by their
  // number, for a notice.
  int ListFolder(const QString& folder, const QStringList& extensions, int* unlisted = nullptr);
  // ListFolder for folder (ending in a separator) and, depth-first, every
  // folder below it (links followed; a folder reached again is passed over,
  // one that cannot be read goes to unreadable). Each picture remembers its
  // folder below `folder`, so a run can recreate the tree.
  int ListTree(const QString& folder, const QStringList& extensions, int* unlisted = nullptr,
               QStringList* unreadable = nullptr);
  // The folder below the chosen one of a picture listed with its tree
  // (names joined by "/"); empty for every other picture.
  QString SubFolderOf(const QString& path) const { return sub_folders_.value(path); }

  // Paths sorted ignoring letter case; paths that compare equal kept once.
  // Only the paths move: marks and thumbnails stay at their places until
  // ReconcileThumbnails puts them back with their entries.
  void SortAndDedupe();
  // After the list grew by `grown` entries since the last thumbnail pass of
  // `previous` entries: each thumbnail (with its marks) moves to the place
  // its path went to, searched from the farthest shift down. Entries left
  // without a thumbnail start unmarked.
  void ReconcileThumbnails(int previous, int grown);
  // An entry whose thumbnail was made from another path needs a new one;
  // making it resets its marks.
  bool NeedsThumbnail(int i) const {
    return entries_[size_t(i)].thumbnail_path != entries_[size_t(i)].path;
  }

  // The "カタログ" menu's commands for every entry.
  void ClearRotations();
  void RotateAllRight();
  void RotateAllLeft();
  void SelectAll(bool selected);
  void InvertSelection();

  // The entry after `from` whose file name starts with c (ignoring case),
  // wrapping to the first; -1 when none does.
  int NextStartingWith(QChar c, int from) const;

 private:
  std::vector<ListedPicture> entries_;
  QHash<QString, QString> sub_folders_;
};

// The main window's caption while the list shows N pictures.
QString RunListCaption(int count);
QString FolderWithoutPicturesMessage(const QString& folder);
// The notice for pictures left out of the list for their names.
QString UnlistedNamesMessage(int count);
// Folders of a tree that could not be read.
QString UnreadableFoldersMessage(int count);

// The catalogue: cells of 1700 twips (113 pixels).
struct CatalogueLayout {
  int columns = 1, rows = 1, per_page = 1;
  int total_height = 0;  // pixels
  bool bar_enabled = false;
  int bar_maximum = 0, bar_unit = 1;  // the bar counts units of bar_unit pixels
};
inline constexpr int kCellPixels = 1700 / 15;
CatalogueLayout LayOutCatalogue(int count, int area_width, int inner_height);

// The two parts of a cell, in pixels from its top left: the 80 x 80
// thumbnail box at (450, 50) twips and below it the check box at (100, 1250)
// whose caption is the file name, cut at the cell's edge.
struct CellParts {
  QRect thumbnail;
  QRect check_box;
};
CellParts CatalogueCellParts(QPoint cell);
// The hover overlay covers the inside of the thumbnail box, within its border.
inline QRect OverlayRect(QRect thumbnail_box) { return thumbnail_box.adjusted(1, 1, -1, -1); }

// The info tip PicInfoTip: 2220 twips wide.
inline constexpr int kInfoTipWidth = 2220 / 15;
// Where the tip stands (screen pixels): 100 twips left of the check box and
// 15 twips below its top; a tip that would leave the screen at the bottom
// goes up by its height and 1170 twips more.
QPoint InfoTipPlace(QRect check_box, int tip_height, int screen_bottom);
// The tip's second label: the picture size text, the file length with
// thousands separators and "byte", and the file's date and time. A missing
// file reads as 0 bytes with the date zero.
QString PictureInfoText(const QString& path, bool upright = false);
// text broken into lines character by character so that none is wider
// than width by measure; lines beyond max_lines are cut off.
QStringList WrapByCharacter(const QString& text, int width, int max_lines,
                            const std::function<int(const QString&)>& measure);

// The tip's 50 ms timer: the tip shows once the mouse has stayed on one
// entry for more than four ticks, and goes when the mouse leaves it.
class InfoTipTimer {
 public:
  enum class Act { Wait, Show, Hide };
  // One tick with the entry under the mouse (-1: none).
  Act Tick(int entry);
  // The tip was hidden by other means (scrolling, deactivation): the count
  // starts again.
  void Restart();

 private:
  int entry_ = -1;
  int ticks_ = 0;
  bool shown_ = false;
};

}  // namespace kelmarin
