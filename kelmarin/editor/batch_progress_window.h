// The run's progress window PB_Form "連続縮小処理中 - ": the step label, the
// picture just made at 1:1, and a black bar with a note, the progress cells
// and the buttons "一時停止" and "中断" (Esc). The buttons only set the run's
// cancel flag; the run reads it at its check points.
#pragma once

#include <QImage>
#include <QWidget>
#include <vector>

class QLabel;
class QPushButton;

namespace kelmarin {

class BatchRun;

class BatchProgressWindow : public QWidget {
  Q_OBJECT
 public:
  // Controls: Label1 (the step), Picture1 (the picture), Picture2 (the
  // bar), Label2 (the note), Command1 ("一時停止" / "再開"), Command2 ("中断").
  explicit BatchProgressWindow(QWidget* parent = nullptr);

  // The run the buttons act on; null while none runs. Resets the display.
  void Attach(BatchRun* run);

  void SetTitle(const QString& title);
  void SetStep(const QString& text);
  // RfreshPB: done of total; lights the cells and renews the main title.
  void SetProgress(int64_t done, int64_t total);
  // The picture just made, shown at 1:1 centred above the bar.
  void SetPreview(const QImage& picture);

  // The index of the last cell and of the last lit one.
  int last_cell() const { return int(cells_.size()) - 1; }
  int last_lit() const { return last_lit_; }
  const std::vector<int>& cell_lefts() const { return cells_; }
  bool paused() const { return paused_; }
  // The main window's title as the run shows it.
  QString main_title() const;

  // The buttons, as a click or Esc presses them.
  void PauseClicked();
  void AbortClicked();

 Q_SIGNALS:
  void MainTitleChanged(const QString& title);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LayOut();
  void ShowPaused(bool paused);

  BatchRun* run_ = nullptr;
  QLabel* step_;
  QLabel* preview_;
  QWidget* bar_;
  QLabel* note_;
  QPushButton* pause_;
  QPushButton* abort_;
  std::vector<int> cells_;
  int last_lit_ = 0;
  int64_t done_ = 0, total_ = 1;
  bool paused_ = false;
};

}  // namespace kelmarin
