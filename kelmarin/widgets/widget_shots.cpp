/*
 * Renders the shared windows into PNG files without a display and writes the sample picture they
 * use as a BMP file. RenderSharedWindowShots opens each window in turn against a scratch settings
 * store and a ScriptedDialogs object, grabs it through Save or SaveShownWindow, then closes it,
 * and folds every write's success into one result. The order is the colour window, the progress
 * strip after a resize, the filter editor on its working filter and on a stored one, the name
 * dialog, and a question message box. The name dialog is given the editor, so the editor is
 * rejected only after it.
 */
#include "widget_shots.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

#include "batch/resize_dispatch.h"
#include "batch/settings_store.h"
#include "colour_window.h"
#include "dialogs.h"
#include "filter_editor.h"
#include "filter_name_dialog.h"
#include "progress_strip.h"
#include "scripted_dialogs.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

// The file is named after the widget's object name, so two widgets sharing a name would overwrite
// each other's picture.
bool Save(QWidget& w, const QString& folder) {
  return w.grab().save(folder + u'/' + w.objectName() + QStringLiteral(".png"));
}

// A 640 x 480 picture with something for a sharpening filter to bite on: a
// sky gradient, a hill, a sun and a striped house.
DibImage SamplePicture() {
  // On any result other than kDone an empty DibImage comes back, which WriteSamplePicture turns
  // into false through its header() check.
  DibImage image;
  int32_t stride = 0;
  if (CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), 640, 480, &stride, nullptr) !=
      zanto::kDone)
    return {};
  for (int y = 0; y < 480; ++y) {
    // For example y 0, the first stored row, gives top 479, the bottom of the picture.
    const int top = 479 - y;  // stored rows run bottom-up
    for (int x = 0; x < 640; ++x) {
      // Sky colours stay within 0..255: top 0 gives 90, 150, 235 and top 479 gives 185, 229, 176,
      // so the uint8_t casts below never wrap.
      int r = 90 + top / 5, g = 150 + top / 6, b = 235 - top / 8;
      // The ground line swings between 250 and 350 rows from the top; every row below it is grass.
      const double hill = 300 + 50 * std::sin(x / 70.0);
      if (top > hill) r = 60 + (x * 7 + top) % 30, g = 140 + (x % 23), b = 50;
      // The sun is a disc of radius 45 around x 500, top 90, drawn over sky or grass.
      if (std::hypot(x - 500, top - 90) < 45) r = 250, g = 210, b = 60;
      // The house covers x 151..289, top 221..359, in stripes six pixels wide; its door (x
      // 201..239, below top 280) is painted dark over them.
      if (x > 150 && x < 290 && top > 220 && top < 360) {
        const bool stripe = (x / 6) % 2 == 0;
        r = stripe ? 200 : 120, g = stripe ? 60 : 40, b = 40;
        if (x > 200 && x < 240 && top > 280) r = g = b = 30;
      }
      // Three bytes per pixel in blue, green, red order; rows are stepped by the stride
      // CreateFullColorBitmap reported, not by 640 * 3.
      uint8_t* px = image.pixels() + qsizetype(y) * stride + x * 3;
      px[0] = uint8_t(b), px[1] = uint8_t(g), px[2] = uint8_t(r);
    }
  }
  return image;
}

}  // namespace

bool RenderSharedWindowShots(const QString& out_dir) {
  // The mkpath result is not checked; a folder that cannot be made shows up as failed picture
  // writes.
  QDir().mkpath(out_dir);
  QTemporaryDir scratch;
  // The store lives in a temporary folder that is removed on return, so filters written below
  // never reach the real settings.
  SettingsStore store(scratch.path() + QStringLiteral("/shots.ini"));
  ScriptedDialogs dialogs;
  FilterSlots slots;
  bool ok = true;

  ColourWindow colour;
  colour.Open({230, 120, 40}, ColourUse::Editor, QRect(0, 0, 220, 360));
  ok &= Save(colour, out_dir);
  colour.reject();

  DibImage picture = SamplePicture();
  OperationProgress strip;
  strip.Begin(kCaptionResize);
  // A resize mode with a filter after it: the resize fills the first half.
  Sizes s{640, 480, 320, 240, 320, 240, 0, 0};
  DibImage half;
  // The strip is grabbed after the resize returns and before End, so it shows the progress that
  // resize reported to its surface.
  HighQualityResize(picture, s, Rgb{}, ResizeProgress{strip.surface(), true}, half);
  ok &= Save(strip, out_dir);
  strip.End();

  FilterEditor editor(store, slots, dialogs);
  editor.SetPreviewSource(&picture, QSize(480, 360));
  editor.Open();
  ok &= Save(editor, out_dir);

  // A stored filter, applied directly with its own weight.
  CustomFilterRecord sharp = CustomFilterRecord::Defaults();
  sharp.f[CustomFilterRecord::kMode] = 0;
  sharp.f[CustomFilterRecord::kThreshold] = 6;
  // The centre weight 14 and the eight -1 weights around it sum to 6, the same value stored as the
  // divisor below.
  for (int i : {6, 7, 8, 11, 13, 16, 17, 18}) sharp.f[size_t(CustomFilterRecord::kKernel + i)] = -1;
  sharp.f[CustomFilterRecord::kKernel + 12] = 14;
  sharp.f[CustomFilterRecord::kOwnDivisor] = 1;
  sharp.f[CustomFilterRecord::kDivisor] = 6;
  WriteCustomFilter(store, QStringLiteral("くっきり写真"), FieldsOf(sharp));
  FilterEditor named(store, slots, dialogs);
  named.SetPreviewSource(&picture, QSize(480, 360));
  named.Open(QStringLiteral("くっきり写真"));
  // A second FilterEditor, so it gets an explicit file name instead of going through Save and its
  // object name.
  ok &= named.grab().save(out_dir + QStringLiteral("/CFilterForm-named.png"));
  named.reject();

  FilterNameDialog name(FilterNameDialog::Purpose::Save, store, dialogs, {}, QString(), &editor);
  // The name is typed before the dialog is shown, so the picture shows it filled in.
  name.findChild<QLineEdit*>(QStringLiteral("NameText"))->setText(QStringLiteral("くっきり写真"));
  name.show();
  ok &= Save(name, out_dir);
  name.reject();
  editor.reject();

  // A question whose lines explain the buttons: they line up.
  const std::unique_ptr<QMessageBox> question = MakeMessageBox(
      nullptr,
      {QStringLiteral("新しい画像を開く前に現在編集中の画像をファイルに保存しますか？\r\n\r\n"
                      "[はい]      　保存してから新しい画像を開きます\r\n"
                      "[いいえ]    　保存せずに新しい画像を開きます\r\n"
                      "[キャンセル]　新しい画像を開きません"),
       MessageIcon::Question, MessageButtons::YesNoCancel});
  ok &= SaveShownWindow(*question, out_dir, QStringLiteral("MessageBox-question"));
  return ok;
}

// The path reaches SaveBMP as UTF-8 bytes; false when the picture could not be made or SaveBMP
// reports anything but kDone.
bool WriteSamplePicture(const QString& path) {
  const DibImage picture = SamplePicture();
  return picture.header() &&
         SaveBMP(path.toUtf8().constData(), picture.header(), picture.pixels()) == zanto::kDone;
}

bool SaveShownWindow(QWidget& w, const QString& folder, const QString& name) {
  w.show();
  // Pending events are handled before the grab so the newly shown window is laid out.
  QApplication::processEvents();
  const QString path = folder + u'/' + name + QStringLiteral(".png");
  const bool ok = w.grab().save(path);
  // Success goes to stdout, failure to stderr, each with the path.
  std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "cannot write", qPrintable(path));
  w.hide();
  return ok;
}

}  // namespace kelmarin
