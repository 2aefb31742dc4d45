// Acting in the library's file and folder dialogs, which run modally behind
// its C functions: a watch on the application sees the next one come up and
// acts in it once its modal loop runs.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <utility>

namespace zanto::testing {

class DialogWatch : public QObject {
 public:
  explicit DialogWatch(std::function<void(QFileDialog&)> act) : act_(std::move(act)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QFileDialog*>(watched);
    if (event->type() != QEvent::Show || !dialog) return false;
    qApp->removeEventFilter(this);
    // Shown from exec(): its loop takes the act up, then the watch ends.
    QTimer::singleShot(0, dialog, [this, dialog] {
      act_(*dialog);
      deleteLater();
    });
    return false;
  }

 private:
  std::function<void(QFileDialog&)> act_;
};

// Runs act in the next file dialog that comes up. The watch ends itself once
// it has acted; a test that expects no dialog deletes it.
inline QPointer<QObject> WhenDialogShows(std::function<void(QFileDialog&)> act) {
  return new DialogWatch(std::move(act));
}

}  // namespace zanto::testing
