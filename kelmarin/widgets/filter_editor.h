// The custom filter editor CFilterForm: every parameter of a custom filter
// (application mode, resize family, strength, threshold, correction, the
// 5 x 5 kernel, offsets and weight) with a live preview of the filter on a
// 160 x 160 window of the picture resized to its target size. It edits the
// working filter (slot 0) or a stored filter by name.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QStringList>

#include "batch/custom_filters.h"
#include "batch/dib_image.h"
#include "filter_name_dialog.h"
#include "filter_preview.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace kelmarin {

class Dialogs;
class SettingsStore;

class FilterEditor : public QDialog {
  Q_OBJECT
 public:
  // The editor works on the program's filter slots and the store's
  // "CustomFilter" section; both must outlive it.
  FilterEditor(SettingsStore& store, FilterSlots& slots, Dialogs& dialogs,
               QWidget* parent = nullptr);

  // The picture the preview shows and the size it is resized to first: in
  // the editor the open picture times the resize panel's percentage, in batch
  // mode the current file by the batch size rule. The borrowed picture must
  // stay valid until Closed; a loaded one the editor keeps. Without a
  // picture the preview stays empty.
  void SetPreviewSource(const DibImage* picture, QSize target);
  void SetPreviewSource(DibImage picture, QSize target);

  // Shows the editor on the working filter (empty name) or on a stored one;
  // false, and nothing shown, when the stored filter cannot be loaded.
  bool Open(const QString& name = QString());

  // The stored filter being edited; empty for the working filter.
  const QString& filter_name() const { return name_; }

  // The controls' texts in storage order (see filter_fields.h).
  QStringList TypedFields() const;

  // The filtered window as last painted; null when the preview shows nothing.
  const QImage& preview_image() const { return shown_; }

  // Closing by any way frees the preview and remembers "FltPV".
  void done(int result) override;

 Q_SIGNALS:
  // The caller disables its other windows while the editor is open.
  void Opened();
  void Closed();
  // A filter was saved under a new name: refresh the mode lists and select
  // this entry.
  void FiltersChanged(int select);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void Fill(const CustomFilterRecord& record);
  void UpdateEnabled();
  void ShowOffsetColour();
  const DibImage* Source() const;
  void Prepare();
  void Render();
  void FreePreview();
  void Ok();
  void Save();
  bool KernelKey(int cell, QKeyEvent* key);

  SettingsStore& store_;
  FilterSlots& slots_;
  Dialogs& dialogs_;
  QString name_;
  bool open_ = false;
  bool filling_ = false;

  const DibImage* borrowed_ = nullptr;
  DibImage owned_;
  QSize target_;
  DibImage resized_;
  QImage shown_;
  FilterPreviewAxis ax_, ay_;
  QPoint drag_from_;
  int drag_h_ = 0, drag_v_ = 0;
  bool dragging_ = false;

  QRadioButton *direct_, *subtract_, *mode1_, *mode2_;
  QLineEdit *strength_, *threshold_, *correction_;
  QLabel *strength_label_, *correction_label_;
  QLineEdit* kernel_[25];
  QLineEdit* offsets_[3];
  QLabel* offset_swatch_;
  QCheckBox* weight_check_;
  QLabel* weight_label_;
  QLineEdit* weight_;
  QLabel *picture_, *notice_;
  QScrollBar *hbar_, *vbar_;
  QCheckBox* preview_check_;
  QPushButton *save_, *ok_;
};

}  // namespace kelmarin
