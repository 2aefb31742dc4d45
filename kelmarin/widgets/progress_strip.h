// The operation progress strip ResizPBForm: a borderless black strip with a
// white notice, shown while one of the editor's long operations (or the
// multi-size program's) runs on the window thread, and the target into which
// the library draws its progress band meanwhile.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include "platform/surfaces.h"
#include "progress_caption.h"

class QLabel;

namespace kelmarin {

class OperationProgress : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 424, kHeight = 68;

  // With a parent the strip is a child window centred on it; without one a
  // window of its own, centred on the screen.
  explicit OperationProgress(QWidget* parent = nullptr);

  // Names the operation (ProgressCaptionNo) in the notice.
  void SetCaption(int number);
  QString caption() const;

  // Clears the band, centres the strip, shows it above its siblings and
  // paints it at once, since the work that follows keeps the event loop
  // waiting.
  void Begin(int caption_number);
  void End();

  // Hand this to the resizes and filters while the strip is shown. The
  // library paints from the calling thread, which is the window thread here.
  zanto_surface* surface() { return &surface_; }

  // The strip's picture as the library last drew it (the label aside).
  const QImage& band() const { return band_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  static void FillRect(void* user, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       uint32_t rgb);
  void Centre();

  QLabel* label_;
  QImage band_;
  zanto_surface surface_;
  QElapsedTimer since_repaint_;
};

// Shows the strip for the life of the object.
class ProgressShown {
 public:
  ProgressShown(OperationProgress& strip, int caption_number) : strip_(strip) {
    strip_.Begin(caption_number);
  }
  ~ProgressShown() { strip_.End(); }
  ProgressShown(const ProgressShown&) = delete;
  ProgressShown& operator=(const ProgressShown&) = delete;
  zanto_surface* surface() { return strip_.surface(); }

 private:
  OperationProgress& strip_;
};

}  // namespace kelmarin
