// The editor's resolution dialog DensityForm "画像解像度の指定": the open
// picture's resolution with the size it would print at.
#pragma once

#include <cstdint>

#include "screen_centred_dialog.h"

class QLabel;

namespace kelmarin {

class Dialogs;
class DpiBoxes;

class PictureResolutionDialog : public ScreenCentredDialog {
  Q_OBJECT
 public:
  // width, height: the picture in pixels; dpi_x, dpi_y: its resolution as
  // GetBMPdpi reads it. Controls: Text1, Text2, Check1, Label3 and Label4
  // (the printed width and height), OKButton, CancelButton.
  PictureResolutionDialog(int32_t width, int32_t height, int32_t dpi_x, int32_t dpi_y,
                          Dialogs& dialogs, QWidget* parent = nullptr);

  // The resolution OK confirmed; the caller sets it on the picture.
  int32_t dpi_x() const { return dpi_x_; }
  int32_t dpi_y() const { return dpi_y_; }

  void accept() override;

 private:
  void ShowPrintedSize();

  int32_t width_, height_;
  int32_t dpi_x_, dpi_y_;
  DpiBoxes* boxes_;
  QLabel *print_x_, *print_y_;
};

}  // namespace kelmarin
