// The batch list without its window: the pictures to shrink in order with
// their exclusion and rotation marks, how the list is gathered, sorted and
// reconciled with thumbnails already made, the catalogue's commands and
// layout arithmetic.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace kelmarin {

struct ListedPicture {
  QString path;
  int excluded = 0;  // 1: left out of the run
  int rotation = 0;  // 0 none, 1 a quarter turn right, 2 a half turn, 3 a quarter turn left
  // The path the entry's thumbnail was made from; empty: none made.
  QString thumbnail_path;
  bool operator==(const ListedPicture&) const = default;
};

class RunList {
 public:
  const std::vector<ListedPicture>& entries() const { return entries_; }
  std::vector<ListedPicture>& entries() { return entries_; }
  int size() const { return int(entries_.size()); }
  void Clear() { entries_.clear(); }

  void Append(const QString& path) { entries_.push_back({path}); }
  // Every file of folder (ending in a separator) matching each extension in
  // turn (hidden files included, sub-folders not searched); the number added.
  int ListFolder(const QString& folder, const QStringList& extensions);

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
  bool NeedsThumbnail(int i) const { return entries_[size_t(i)].thumbnail_path != entries_[size_t(i)].path; }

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
};

// The main window's caption while the list shows N pictures.
QString RunListCaption(int count);
QString FolderWithoutPicturesMessage(const QString& folder);

// The catalogue: cells of 1700 twips (113 pixels).
struct CatalogueLayout {
  int columns = 1, rows = 1, per_page = 1;
  int total_height = 0;  // pixels
  bool bar_enabled = false;
  int bar_maximum = 0, bar_unit = 1;  // the bar counts units of bar_unit pixels
};
inline constexpr int kCellPixels = 1700 / 15;
CatalogueLayout LayOutCatalogue(int count, int area_width, int inner_height);

}  // namespace kelmarin
