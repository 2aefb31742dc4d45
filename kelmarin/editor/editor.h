// The editor behind the main window: the open picture, its history on disk,
// the picture window and the navigator.
#pragma once

#include <memory>

#include "batch/dib_image.h"
#include "editor_seams.h"
#include "undo_store.h"

class QMdiSubWindow;
class QObject;

namespace kelmarin {

class Dialogs;
class MainWindow;
class NavigatorWindow;
class PictureWindow;

class Editor : public EditorSeams {
 public:
  Editor(MainWindow& window, Dialogs& dialogs);
  ~Editor() override;

  bool OpenPicture(const QString& path) override;
  void EnterBatchList(const GatheredItems& items) override;
  void ClosePicture() override;

  bool picture_open() const { return static_cast<bool>(picture_); }
  const DibImage& picture() const { return picture_; }
  bool edited() const { return edited_; }
  UndoStore* history() const { return history_.get(); }
  PictureWindow* picture_window() const { return view_; }
  NavigatorWindow* navigator() const { return navigator_; }

  // Save (toolbar button 3): the save dialog, then BMP or JPEG by the
  // chosen name. False when nothing was saved.
  bool Save();

  // The child windows' places in the main window's area.
  void Arrange();

 private:
  void ShowPicture();
  // ShowSaveComDlg: the path to save to, or empty when cancelled.
  QString AskSavePath();

  MainWindow& window_;
  Dialogs& dialogs_;
  DibImage picture_;
  QString path_;
  bool edited_ = false;
  std::unique_ptr<UndoStore> history_;
  PictureWindow* view_ = nullptr;
  NavigatorWindow* navigator_ = nullptr;
  QMdiSubWindow* view_frame_ = nullptr;
  QMdiSubWindow* navigator_frame_ = nullptr;
  std::unique_ptr<QObject> arranger_;
};

}  // namespace kelmarin
