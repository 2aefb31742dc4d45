/*
 * Gathers the batch list's paths from one folder or a whole tree, counting picture files whose
 * names are not UTF-8, then sorts and dedupes the paths and moves thumbnails and marks back to the
 * entries whose paths they were made from. SortAndDedupe moves only paths, so ReconcileThumbnails
 * must follow it with the old count and the growth. The rest applies mark commands to every entry,
 * does the catalogue's cell and scroll arithmetic in pixels derived from twips, and builds, wraps
 * and places the info tip, whose timer counts ticks per entry.
 */
#include "run_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <algorithm>
#include <set>

#include "batch/exif.h"
#include "batch/paths.h"

namespace kelmarin {

namespace {

// Picture files of folder whose names are not UTF-8: a QString cannot carry
// their bytes, so they would be listed under names that open nothing.
int CountUndecodable(const QString& folder, const QStringList& extensions) {
  int count = 0;
  // readdir gives raw name bytes, which a QDir listing does not, so names that fail UTF-8 decoding
  // can be found; a folder that cannot be opened counts none.
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return 0;
  while (const dirent* e = ::readdir(dir)) {
    const QByteArray name(e->d_name);
    // A new stateless decoder per name, so one name's error never carries into the next; the
    // decoded text is discarded and only hasError matters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(decoder(name));
    if (!decoder.hasError()) continue;
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0) continue;
    // Names without a dot are skipped; the extension is matched ignoring case, and stat on folder
    // plus name needs folder to end in a separator. Directories are not counted.
    const QString extension = QString::fromLatin1(name.mid(dot + 1));
    struct stat st;
    if (extensions.contains(extension, Qt::CaseInsensitive) &&
        ::stat((QFile::encodeName(folder) + name).constData(), &st) == 0 && !S_ISDIR(st.st_mode))
      ++count;
  }
  ::closedir(dir);
  return count;
}

}  // namespace

int RunList::ListFolder(const QString& folder, const QStringList& extensions, int* unlisted) {
  // unlisted is added to, never reset, so ListTree's calls sum over the whole tree.
  if (unlisted) *unlisted += CountUndecodable(folder, extensions);
  const QDir dir(folder);
  int added = 0;
  // Entries come grouped by extension and unsorted; a file matched by two patterns is appended
  // twice, which SortAndDedupe later removes.
  for (const QString& extension : extensions) {
    const QStringList names =
        dir.entryList({QStringLiteral("*.") + extension}, QDir::Files | QDir::Hidden | QDir::System,
                      QDir::Unsorted);
    for (const QString& name : names) {
      if (IsOwnTemporaryName(name)) continue;  // a run's output before it is in place
      Append(folder + name);
      ++added;
    }
  }
  return added;
}

int RunList::ListTree(const QString& folder, const QStringList& extensions, int* unlisted,
                      QStringList* unreadable) {
  struct Pending {
    QString folder, sub_folder;
  };
  // An explicit stack: a deep tree cannot exhaust the call stack.
  std::vector<Pending> stack{{folder, QString()}};
  // Device and inode of every folder entered, so a link back to an ancestor is not followed again;
  // a folder stat fails on is skipped without notice.
  std::set<std::pair<dev_t, ino_t>> entered;
  int added = 0;
  while (!stack.empty()) {
    const Pending at = std::move(stack.back());
    stack.pop_back();
    struct stat st;
    if (::stat(QFile::encodeName(at.folder).constData(), &st) != 0 ||
        !entered.insert({st.st_dev, st.st_ino}).second)
      continue;
    const QDir dir(at.folder);
    if (!dir.isReadable()) {
      if (unreadable) *unreadable << at.folder;
      continue;
    }
    // Marks where this folder's entries start, so only they get its sub-folder name; the top
    // folder's pictures get none.
    const int before = size();
    added += ListFolder(at.folder, extensions, unlisted);
    if (!at.sub_folder.isEmpty())
      for (int i = before; i < size(); ++i)
        sub_folders_.insert(entries_[size_t(i)].path, at.sub_folder);
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
      return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    // Pushed in reverse order so the first name pops first: for a, B, c the stack gets c, B, a,
    // and a is listed with everything below it before B.
    for (auto it = names.crbegin(); it != names.crend(); ++it)
      stack.push_back(
          {at.folder + *it + u'/', at.sub_folder.isEmpty() ? *it : at.sub_folder + u'/' + *it});
  }
  return added;
}

void RunList::SortAndDedupe() {
  QStringList paths;
  for (const ListedPicture& e : entries_) paths << e.path;
  // Stable sort, and std::unique keeps the first of each run, so of paths equal but for case the
  // one listed earliest stays.
  std::stable_sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  paths.erase(std::unique(paths.begin(), paths.end(),
                          [](const QString& a, const QString& b) {
                            return a.compare(b, Qt::CaseInsensitive) == 0;
                          }),
              paths.end());
  const size_t n = size_t(paths.size());
  entries_.resize(std::max(n, entries_.size()));
  for (size_t i = 0; i < n; ++i) entries_[i].path = paths[qsizetype(i)];
  // Entries past n are dropped; marks and thumbnail_path at index i stay at i although the path
  // there may now differ.
  entries_.resize(n);
}

void RunList::ReconcileThumbnails(int previous, int grown) {
  const int n = size();
  // Old indices are walked from the last one down, and not at all when the list did not grow;
  // higher indices go first, so a target place has already passed on its own thumbnail. Example:
  // A, C, D with thumbnails plus B, grown 1: D's moves from 2 to 3, C's from 1 to 2, A's stays at
  // 0, and B is left without one.
  for (int b = grown > 0 ? std::min(previous, n) - 1 : -1; b >= 0; --b) {
    ListedPicture& from = entries_[size_t(b)];
    if (from.thumbnail_path.isEmpty()) continue;
    for (int s = grown; s >= 1; --s) {
      if (b + s >= n) continue;
      ListedPicture& to = entries_[size_t(b + s)];
      if (to.path != from.thumbnail_path) continue;
      to.thumbnail_path = std::exchange(from.thumbnail_path, QString());
      to.excluded = from.excluded;
      to.rotation = from.rotation;
      break;
    }
  }
  // A picture without its thumbnail is new to the list: unmarked.
  for (int i = 0; i < n; ++i)
    if (NeedsThumbnail(i)) entries_[size_t(i)].excluded = entries_[size_t(i)].rotation = 0;
}

void RunList::ClearRotations() {
  for (ListedPicture& e : entries_) e.rotation = 0;
}
void RunList::RotateAllRight() {
  // Plus 3 modulo 4 is a quarter turn back: left from 0 gives 3, right from 3 gives 0.
  for (ListedPicture& e : entries_) e.rotation = (e.rotation + 1) % 4;
}
void RunList::RotateAllLeft() {
  for (ListedPicture& e : entries_) e.rotation = (e.rotation + 3) % 4;
}
void RunList::SelectAll(bool selected) {
  for (ListedPicture& e : entries_) e.excluded = selected ? 0 : 1;
}
void RunList::InvertSelection() {
  for (ListedPicture& e : entries_) e.excluded = e.excluded ? 0 : 1;
}

int RunList::NextStartingWith(QChar c, int from) const {
  const int n = size();
  // The search starts just after from, wraps, and checks from itself last; from -1 starts at entry
  // 0, and an empty list returns -1 before any division.
  for (int k = 1; k <= n; ++k) {
    const int i = (from + k) % n;
    const QString name = QFileInfo(entries_[size_t(i)].path).fileName();
    if (!name.isEmpty() && name[0].toCaseFolded() == c.toCaseFolded()) return i;
  }
  return -1;
}

QString RunListCaption(int count) {
  return QStringLiteral("ケルマリン - 縮小したい画像の一覧（ %1枚 ）").arg(count);
}

QString UnlistedNamesMessage(int count) {
  return QStringLiteral(
             "ファイル名がUTF-8ではない画像ファイル %1個 は、\r\n一覧に追加できませんでした。")
      .arg(count);
}

QString UnreadableFoldersMessage(int count) {
  return QStringLiteral("読み取れないフォルダ %1個 は、\r\n一覧に追加できませんでした。")
      .arg(count);
}

QString FolderWithoutPicturesMessage(const QString& folder) {
  return QStringLiteral("指定されたフォルダ\r\n「") + folder +
         QStringLiteral("」には、\r\n読み込み可能な画像ファイルはありません。");
}

CatalogueLayout LayOutCatalogue(int count, int area_width, int inner_height) {
  CatalogueLayout l;
  // At least one column, however narrow; rows includes one partly shown row more.
  l.columns = std::max(1, area_width / kCellPixels);
  l.rows = inner_height / kCellPixels + 1;
  l.per_page = l.columns * l.rows;
  // Example: 10 pictures in 3 columns fill 4 rows, 3 * 113 + 113 = 452 pixels.
  l.total_height = count <= 0 ? 0 : ((count - 1) / l.columns) * kCellPixels + kCellPixels;
  const int beyond = l.total_height - inner_height;
  l.bar_enabled = beyond > 0;
  if (l.bar_enabled) {
    // A 16-bit bar: a unit of several pixels for very long lists.
    l.bar_unit = beyond / 32768 + 1;
    l.bar_maximum = beyond / l.bar_unit;
  }
  return l;
}

namespace {

// Twips to pixels, halves away from zero.
constexpr int Px(int twips) { return (twips + 7) / 15; }

}  // namespace

CellParts CatalogueCellParts(QPoint cell) {
  CellParts parts;
  parts.thumbnail = QRect(cell + QPoint(Px(450), Px(50)), QSize(80, 80));
  const QPoint check = cell + QPoint(Px(100), Px(1250));
  parts.check_box =
      QRect(check, QSize(std::min(Px(1695), cell.x() + kCellPixels - check.x()), Px(495)));
  return parts;
}

QPoint InfoTipPlace(QRect check_box, int tip_height, int screen_bottom) {
  QPoint at(check_box.left() - Px(100), check_box.top() + Px(15));
  if (at.y() + tip_height > screen_bottom) at.ry() -= tip_height + Px(1170);
  return at;
}

QString PictureInfoText(const QString& path, bool upright) {
  const QFileInfo info(path);
  QLocale c(QLocale::C);
  c.setNumberOptions(QLocale::DefaultNumberOptions);  // with the thousands separators
  const bool there = info.exists();
  const QString when = there ? info.lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))
                             : QStringLiteral("0000/00/00 00:00:00");
  return PictureSizeText(path, upright) + u'\n' + c.toString(there ? qlonglong(info.size()) : 0) +
         QStringLiteral("byte\n") + when;
}

QStringList WrapByCharacter(const QString& text, int width, int max_lines,
                            const std::function<int(const QString&)>& measure) {
  QStringList lines;
  QString line;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A surrogate pair stays whole.
    const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString next = line + text.mid(i, n);
    // A character always goes on an empty line even if wider than width by itself, so every pass
    // moves on; once max_lines lines are full the rest of the text is dropped.
    if (!line.isEmpty() && measure(next) > width) {
      lines << line;
      if (lines.size() == max_lines) return lines;
      line = text.mid(i, n);
    } else {
      line = next;
    }
    // Steps past a low surrogate already taken.
    i += n - 1;
  }
  if (!line.isEmpty() && lines.size() < max_lines) lines << line;
  return lines;
}

InfoTipTimer::Act InfoTipTimer::Tick(int entry) {
  // Arriving on a different entry resets the count and hides a shown tip; that tick itself only
  // waits.
  if (entry != entry_) {
    const Act act = shown_ ? Act::Hide : Act::Wait;
    entry_ = entry;
    ticks_ = 0;
    shown_ = false;
    return act;
  }
  if (entry < 0 || shown_) return Act::Wait;
  // Ticks 1 to 4 on the same entry wait and the fifth shows the tip; after that it waits until the
  // entry changes, and entry -1 never shows.
  if (++ticks_ <= 4) return Act::Wait;
  shown_ = true;
  return Act::Show;
}

void InfoTipTimer::Restart() {
  // Entry -1 makes the next tick on any entry an arrival, which waits because nothing is shown.
  entry_ = -1;
  ticks_ = 0;
  shown_ = false;
}

}  // namespace kelmarin
