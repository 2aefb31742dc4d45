// The colour window ColorForm: one colour picked by its three values, by a
// click on the picture, or as the average of the picture's edge. The tools
// and the batch settings open it for their margin, base, text and arrow
// colours and take the colour from ColourAccepted.
#pragma once

#include <QDialog>
#include <functional>

#include "batch/dib_image.h"
#include "batch/resize_dispatch.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace kelmarin {

// Batch use has no picture to click on and none to average.
enum class ColourUse { Editor, Batch };

// Paints a box in a colour with its text in the inverse colour (the swatches
// of the margin and base colours).
void ShowColourIn(QWidget* box, Rgb colour);

class ColourWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ColourWindow(QWidget* parent = nullptr);

  // Shows the window (modeless, so that the picture can be clicked) over
  // place, in the parent's terms: in the editor the tool selector's left edge
  // with the main window's top and height, in batch use the batch settings
  // window's place. A place 0 wide keeps the window's own width.
  void Open(Rgb start, ColourUse use, const QRect& place);

  // Where "オート(&U)" finds the open picture; null when none is open.
  void SetPictureSource(std::function<const DibImage*()> picture);

  // The colour the bars hold.
  Rgb colour() const;

  // Emits ColourAccepted for "OK", then Closed.
  void done(int result) override;

 public Q_SLOTS:
  // The colour under a click on the picture.
  void PickColour(int red, int green, int blue);

 Q_SIGNALS:
  // "OK": the colour for whoever opened the window.
  void ColourAccepted(int red, int green, int blue);
  // After "OK" or "キャンセル": the caller restores the picture view's
  // pointer and its timer.
  void Closed();

 private:
  void ShowColour();

  QScrollBar* bars_[3];
  QLineEdit* boxes_[3];
  QLabel* swatch_;
  QLabel* pick_label_;
  QPushButton* auto_button_;
  std::function<const DibImage*()> picture_;
};

}  // namespace kelmarin
