/*
 * Recentres the dialog each time it is shown, frame included, in the free area of its screen;
 * without a screen it stays where it is.
 */
#include "screen_centred_dialog.h"

#include <QScreen>

namespace kelmarin {

void ScreenCentredDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const QScreen* screen = this->screen();
  if (!screen) return;
  QRect frame = frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());
}

}  // namespace kelmarin
