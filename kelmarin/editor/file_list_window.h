// The batch list FListForm: the pictures to shrink as 80 x 80 thumbnails with
// their check boxes and names, the "カタログ" menu, type-ahead, the info tip
// PicInfoTip and the hover overlay ShortCutPic, and the thumbnails made on
// all cores while the list stays usable, with PVwaitForm telling how far
// the listing and the thumbnails are.
#pragma once

#include <QHash>
#include <QImage>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

#include "batch/load_picture.h"
#include "common/command_line.h"
#include "run_list.h"

class QLabel;
class QListView;
class QMenu;
class QPushButton;

namespace kelmarin {

class Dialogs;
class RunListModel;
class InfoTip;
class HoverOverlay;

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
  // Adds a folder with every folder below it, each picture keeping its
  // folder below the one given so that the run recreates the tree; false,
  // after the message, when the tree holds no picture.
  bool AddTree(const QString& folder);
  // Sorts without duplicates and makes the missing thumbnails.
  void Refresh();

  // The thumbnails still to come; the skip button stops them.
  int thumbnails_pending() const { return pending_; }
  void SkipThumbnails();
  // Waits until every thumbnail asked for has arrived (for tests and runs).
  void WaitForThumbnails();
  QImage Thumbnail(int i) const;
  // Makes one thumbnail; called on the pool's threads. By default the
  // library's thumbnail maker with the system loader.
  using ThumbnailMaker = std::function<DibImage(const QString& path)>;
  void set_thumbnail_maker(ThumbnailMaker maker) { maker_ = std::move(maker); }

  // PVwaitForm: listing (no counter, no button) or making thumbnails.
  enum class WaitState { Listing, Thumbnails };
  void ShowWaitForm(WaitState state);
  QWidget* wait_form() const { return wait_; }

  // The "カタログ" menu's items from the top; the first four are the
  // entry's turn in quarter turns right.
  enum class CatalogueItem : int {
    NoTurn,
    TurnRight,
    TurnDown,
    TurnLeft,
    ClearTurns,
    AllRight,
    AllLeft,
    SelectAll,
    SelectNone,
    InvertSelection,
    AddTree,  // a folder chosen in the folder dialog, with its sub-folders
    CloseList,
  };
  // The menu for entry i (-1: the background) at a screen point.
  void ShowCatalogueMenu(int i, QPoint at);
  void CatalogueCommand(CatalogueItem item, int entry);
  // Type-ahead from entry `from`; the entry now current, or -1.
  int TypeAhead(QChar c);
  int current() const;
  void SetCurrent(int i);
  // A click on a thumbnail or its check box: the picture in or out of the run.
  void Toggle(int i);

  // PicInfoTip for entry i at its check box, without taking the focus.
  void ShowTip(int i);
  void HideTip();
  // One tick of the tip's 50 ms timer.
  void TipTick();
  // The entry under the mouse (-1: none), as the moves over the list tell it.
  int hovered() const { return hovered_; }
  QWidget* info_tip() const;
  QWidget* overlay() const;

  // Thumbnails stood upright by the pictures' Exif orientation ("AutoOrient").
  void set_upright(bool on) { upright_ = on; }
  // The view, for tests.
  QListView* view() const { return view_; }
  // The parts of entry i's cell in the view's viewport; empty when it is not laid out.
  CellParts Parts(int i) const;

 Q_SIGNALS:
  // "一覧の取り消し(&N)": the list is to be closed.
  void CloseRequested();
  void CaptionChanged(const QString& caption);
  // The thumbnail pass ended (all made or skipped).
  void ThumbnailsDone();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void StartThumbnails();
  void Deliver(const QString& path, const QImage& thumbnail, bool made);
  void ShowProgress();
  void HideWaitForm();
  // The mouse moved over the viewport: the entry under it and the overlay.
  void Hover(QPoint at);
  void Unhover();

  Dialogs& dialogs_;
  QStringList extensions_;
  SystemLoader system_loader_;
  ThumbnailMaker maker_;
  RunList list_;
  int previous_count_ = 0;
  RunListModel* model_;
  QListView* view_;
  QHash<QString, QImage> thumbnails_;
  // Paths whose thumbnail is being made: asked again, it is not made twice.
  QSet<QString> in_flight_;
  QThreadPool pool_;
  std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
  int pending_ = 0, made_ = 0, asked_ = 0;
  QWidget* wait_ = nullptr;  // PVwaitForm
  QLabel* wait_text_ = nullptr;
  QLabel* wait_counter_ = nullptr;
  QPushButton* wait_skip_ = nullptr;
  InfoTip* tip_ = nullptr;
  HoverOverlay* overlay_ = nullptr;
  QTimer tip_timer_;
  InfoTipTimer tip_ticks_;
  int hovered_ = -1;
  bool upright_ = false;
};

// The thumbnail as the list shows it: turned by its rotation mark.
QImage TurnedThumbnail(const QImage& thumbnail, int rotation);

}  // namespace kelmarin
