// What a tool panel may ask of the editor around it: the picture and
// applying an operation, a live preview, the status line and progress strip,
// the dialogs, the history, the colour window, tips and the toolbar lock.
// The panels that draw over the picture window and the resize panel reach a
// little more through two narrower faces. Panels know nothing of the main
// window or of the other windows.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <Qt>
#include <functional>
#include <memory>

#include "batch/dib_image.h"
#include "batch/resize_dispatch.h"
#include "status_line.h"
#include "view_layout.h"

class QWidget;
struct zanto_surface;

namespace kelmarin {

class Dialogs;
class FilterKernel;
class SettingsStore;
class UndoStore;
struct FilterSlots;
struct ProgramSettings;

// The operation progress strip while a long operation runs; the library
// draws into the surface. Null: no strip.
using ProgressScope = std::unique_ptr<zanto_surface, std::function<void(zanto_surface*)>>;
// Draws the part area of a preview of the whole picture, scaled by the
// factor, into buffer placed at origin.
using PreviewDraw = std::function<void(DibImage& buffer, QPoint origin, QRect area, double factor)>;

// The picture window, for the panels that draw over it or change its size.
class PictureWindowAccess {
 public:
  virtual ~PictureWindowAccess() = default;
  // The picture window and the navigator drawn again (an overlay changed).
  virtual void RepaintViews() = 0;
  // Where the picture window shows the picture, and its box (the widget
  // that takes the mouse over the picture).
  virtual const ViewLayout& view_layout() const = 0;
  virtual QWidget* picture_box() const = 0;
  // The pointer over the picture window (the resize panel's moving margin).
  virtual void SetPictureCursor(Qt::CursorShape shape) = 0;
  // The child windows placed again (a panel's size changed).
  virtual void LayOutWindows() = 0;
  // The main window's caption after the picture's size changed.
  virtual void ShowPictureSize() = 0;
};

// What the resize panel keeps beyond one picture: the settings it changes,
// the custom filters and the margin colour it shares with the straightening.
class ResizeAccess {
 public:
  virtual ~ResizeAccess() = default;
  virtual void SetMarginColour(Rgb colour) = 0;
  // The working and last loaded custom filters, and the kernel the filter
  // steps leave behind (the resize modes).
  virtual FilterSlots& filter_slots() = 0;
  virtual FilterKernel& filter_kernel() = 0;
  virtual ProgramSettings& mutable_settings() const = 0;
};

class ToolHost {
 public:
  virtual ~ToolHost() = default;

  // The open picture (empty when none).
  virtual const DibImage& picture() const = 0;
  // An operation on the picture, stored in the history with the tool's
  // state; false when op failed. whole_picture: scaled or turned only.
  virtual bool ApplyOperation(const std::function<bool(DibImage&)>& op,
                              bool whole_picture = false) = 0;
  // A settled change of the tool's state: a record when it differs.
  virtual void RecordToolState() = 0;
  virtual UndoStore* history() const = 0;

  // A preview over the whole picture, size large, in the picture window and
  // the navigator, until dropped.
  virtual void ShowPreview(QSize size, PreviewDraw draw) = 0;
  virtual void DropPreview() = 0;
  // The preview forgotten as its panel goes, the navigator left as it is.
  virtual void ClearPreview() = 0;

  virtual void ShowStatus(Status status) = 0;
  // A tip written straight into the status line, not remembered.
  virtual void ShowTip(const QString& tip) = 0;
  // caption: the strip's caption number (0 to 8).
  virtual ProgressScope BeginProgress(int caption) = 0;
  virtual Dialogs& dialogs() const = 0;

  // The colour window from a starting colour; its OK comes back through
  // the panel's ColourChosen.
  virtual void OpenColourWindow(Rgb start) = 0;
  virtual bool colour_window_open() const = 0;
  // Locked: every toolbar button waits; unlocked: each as it was.
  virtual void LockToolbar(bool locked) = 0;

  virtual SettingsStore& store() const = 0;
  virtual const ProgramSettings& settings() const = 0;

  virtual PictureWindowAccess& picture_view() = 0;
  virtual ResizeAccess& resize_access() = 0;
};

}  // namespace kelmarin
