// The batch list FListForm: the pictures to shrink as 80 x 80 thumbnails with
// their check boxes and names, the "カタログ" menu, type-ahead, and the
// thumbnails made on all cores while the list stays usable.
#pragma once

#include <QHash>
#include <QImage>
#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

#include "batch/load_picture.h"
#include "command_line.h"
#include "run_list.h"

class QLabel;
class QListView;
class QMenu;
class QPushButton;

namespace kelmarin {

class Dialogs;
class RunListModel;

class FileListWindow : public QWidget {
  Q_OBJECT
 public:
  FileListWindow(Dialogs& dialogs, QStringList extensions, SystemLoader system_loader,
                 QWidget* parent = nullptr);
  ~FileListWindow() override;

  RunList& list() { return list_; }
  const RunList& list() const { return list_; }

  // Appends the gathered files and every picture of the gathered folders,
  // then sorts; false when nothing could be listed.
  bool AddGathered(const GatheredItems& items);
  // Lists a folder (ending in a separator) as a new list or in addition;
  // false, after the message, when it holds no picture.
  bool ListFolder(const QString& folder, bool add);
  // Sorts without duplicates and makes the missing thumbnails.
  void Refresh();

  // The thumbnails still to come; the skip button stops them.
  int thumbnails_pending() const { return pending_; }
  void SkipThumbnails();
  // Waits until every thumbnail asked for has arrived (for tests and runs).
  void WaitForThumbnails();
  QImage Thumbnail(int i) const;

  // The "カタログ" menu for entry i (-1: the background) at a screen point.
  void ShowCatalogueMenu(int i, QPoint at);
  // What the menu's items do, by number from the top (0 to 10).
  void CatalogueCommand(int item, int entry);
  // Type-ahead from entry `from`; the entry now current, or -1.
  int TypeAhead(QChar c);
  int current() const;
  void SetCurrent(int i);
  // Thumbnails stood upright by the pictures' Exif orientation ("AutoOrient").
  void set_upright(bool on) { upright_ = on; }
  // The view, for tests.
  QListView* view() const { return view_; }
  void set_menu_runner(std::function<QAction*(QMenu&, QPoint)> f) { run_menu_ = std::move(f); }

 Q_SIGNALS:
  // "一覧の取り消し(&N)": the list is to be closed.
  void CloseRequested();
  void CaptionChanged(const QString& caption);
  // The thumbnail pass ended (all made or skipped).
  void ThumbnailsDone();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void StartThumbnails();
  void Deliver(const QString& path, const QImage& thumbnail);
  void ShowProgress();

  Dialogs& dialogs_;
  QStringList extensions_;
  SystemLoader system_loader_;
  RunList list_;
  int previous_count_ = 0;
  RunListModel* model_;
  QListView* view_;
  QHash<QString, QImage> thumbnails_;
  QThreadPool pool_;
  std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
  int pending_ = 0, made_ = 0, asked_ = 0;
  QWidget* wait_ = nullptr;  // PVwaitForm
  QLabel* wait_counter_ = nullptr;
  std::function<QAction*(QMenu&, QPoint)> run_menu_;
  bool upright_ = false;
};

// The thumbnail as the list shows it: turned by its rotation mark.
QImage TurnedThumbnail(const QImage& thumbnail, int rotation);

}  // namespace kelmarin
