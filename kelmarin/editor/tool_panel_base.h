// What the panels of tools 5 to 13 share: their run and cancel buttons, the
// timer that records a settled change, the first record once the editor has
// taken the panel, and rows of a numeric box paired with a scroll bar.
#pragma once

#include <QTimer>
#include <functional>
#include <optional>

#include "batch/dib_image.h"
#include "tool_host.h"
#include "tool_panel.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace kelmarin {

struct PanelBar;

class EditToolPanel : public ToolPanel {
 public:
  // record_ms: how long a change settles before it is recorded.
  EditToolPanel(ToolHost& host, const QString& form_name, int record_ms = 2000);
  ~EditToolPanel() override;

  bool MakeButtonEnabled() const override;
  void SetMakeButtonEnabled(bool on) override;
  void SetCancelButtonEnabled(bool on) override;

 protected:
  // MakeButton "実行(&M)" and CancelButton "キャンセル" at the right of a
  // row, after the given buttons.
  QHBoxLayout* RunButtons(std::initializer_list<QWidget*> before = {});
  void SetRunButtons(bool on);
  // A change of the settings: recorded once it has settled.
  void SettingsChanged() { record_timer_.start(); }
  // Records at once (after a run, a cancel, a choice from a list).
  void RecordNow();
  // A restored record: the panel's own first record is not wanted.
  void DropFirstRecord() { first_record_ = false; }
  // The state lines of the record on screen (LdOpUndoCheck reads them).
  QStringList CurrentRecordState() const;
  // The panel's live preview over the whole picture, shown size large, in
  // the picture window and the navigator; draw paints the part asked for.
  void ShowPreviewOver(QSize size, PreviewDraw draw);
  void DropPreview();
  bool preview_shown() const { return preview_; }
  // The apply procedure of a tool whose operation makes a new picture from
  // the whole one: the busy message under the wait cursor, the preview
  // dropped, a new picture made like the open one, the operation with the
  // progress strip; the result applied (with applied run inside the apply)
  // and the done message. A failed operation brings back the tool's hint
  // and the run buttons. False when the operation failed or was refused.
  struct WholePictureRun {
    Status busy = Status::ResizeHint, done = Status::ResizeHint;
    int caption = 0;  // the progress strip's caption
    // The new picture's size; nothing refuses the run (said once the wait
    // cursor is gone, by refused). Null: the picture's own size.
    std::function<std::optional<QSize>()> size;
    std::function<void()> refused;
    std::function<bool(const DibImage& source, DibImage& out, zanto_surface* progress)> operation;
    std::function<void()> applied;
  };
  bool RunWholePicture(const WholePictureRun& run);
  // The main window's caption after the picture's size changed.
  void ShowPictureSize();
  // Repaints the picture window and the navigator (an overlay changed).
  void RepaintViews();

  ToolHost& host_;
  QPushButton* make_ = nullptr;
  QPushButton* cancel_ = nullptr;
  // Set while the panel fills its controls from its state.
  bool filling_ = false;

 private:
  QTimer record_timer_;
  bool first_record_ = true;
  bool preview_ = false;
};

// A caption, a numeric box and its scroll bar in one row of a grid; the box
// follows the scroll pair rule.
struct BarRow {
  QLabel* label = nullptr;
  QLineEdit* box = nullptr;
  QScrollBar* bar = nullptr;
};
BarRow AddBarRow(QGridLayout* grid, int row, const QString& caption, const char* box_name,
                 const char* bar_name, QWidget* parent);
// Range and value at once (the value is set last, so it is not cut by the old range).
void SetBar(QScrollBar* bar, int minimum, int maximum, int value);
void SetBar(QScrollBar* bar, const PanelBar& b);
// A colour swatch: a framed label in the colour, its text in the inverse.
QLabel* Swatch(const QString& text, const char* name, QWidget* parent);

}  // namespace kelmarin
