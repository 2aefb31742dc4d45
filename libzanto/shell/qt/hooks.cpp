// The drop target and the right-click watch: event filters standing in for
// the thread hooks of other systems.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "shell/qt/module.h"
#include "shell/shell_logic.h"

namespace zanto::shell {
namespace {

// Watches one window for drags carrying URLs and writes the local paths of a drop into the
// caller's buffer. The count and pending flag are written through raw pointers, so they must
// outlive the filter.
class DropTarget : public QObject {
 public:
  DropTarget(QWidget* window, int32_t* count, char* buffer, int32_t size, int32_t* pending)
      : window_(window), count_(count), buffer_(buffer), size_(size), pending_(pending) {}

  // Events for any object other than the window pass on untouched. Enter and move events are
  // accepted and consumed only when they carry URLs, which is what lets the Drop event arrive.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      auto* drag = static_cast<QDropEvent*>(event);
      if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
      return drag->mimeData()->hasUrls();
    }
    if (event->type() != QEvent::Drop) return false;
    auto* drop = static_cast<QDropEvent*>(event);
    if (!drop->mimeData()->hasUrls()) return false;
    drop->acceptProposedAction();
    // A drop while the last one waits to be taken is not taken.
    if (*pending_ != 0) return true;
    *pending_ = 1;
    // Only local files are kept. A drop of remote URLs alone still sets pending, and it yields a
    // count of 0 and an empty text.
    std::vector<std::string> paths;
    for (const QUrl& url : drop->mimeData()->urls())
      if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    *count_ = FillDropText(paths, buffer_, size_);
    return true;
  }

  // QPointer turns null if the window is destroyed first, and FileDropOff checks for that before
  // touching the window.
  QPointer<QWidget> window_;
  int32_t* count_;
  char* buffer_;
  int32_t size_;
  int32_t* pending_;
};

class RightClickWatch : public QObject {
 public:
  RightClickWatch(QWidget* window, int32_t* flag) : window_(window), flag_(flag) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Every path returns false, so the release still reaches its widget.
    if (event->type() != QEvent::MouseButtonRelease || !window_) return false;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // A right release on the window or on any of its children raises the flag. It is only set from
    // 0, and the caller clears it.
    if (widget && (widget == window_ || window_->isAncestorOf(widget)) && *flag_ == 0) *flag_ = 1;
    return false;
  }

  QPointer<QWidget> window_;
  int32_t* flag_;
};

// There is one drop target and one watch at a time; the On calls replace any earlier one.
DropTarget* g_drop = nullptr;
RightClickWatch* g_watch = nullptr;

}  // namespace

int32_t FileDropOn(void* window, int32_t* count, char* buffer, int32_t size, int32_t* pending) {
  QWidget* w = AsWidget(window);
  if (!w || !count || !buffer || size <= 0 || !pending) return 0;
  FileDropOff();
  g_drop = new DropTarget(w, count, buffer, size, pending);
  w->setAcceptDrops(true);
  w->installEventFilter(g_drop);
  // -1 means success here and 0 means failure, as with the module's other entries.
  return -1;
}

int32_t FileDropOff() {
  if (g_drop) {
    if (g_drop->window_) {
      g_drop->window_->removeEventFilter(g_drop);
      g_drop->window_->setAcceptDrops(false);
    }
    delete g_drop;
    g_drop = nullptr;
  }
  return -1;
}

int32_t ComboHookOn(void* window, int32_t* flag) {
  QWidget* w = AsWidget(window);
  if (!w || !flag) return 0;
  ComboHookOff();
  g_watch = new RightClickWatch(w, flag);
  // Watching the whole application sees the release before the control
  // under the mouse can swallow it, as a hook on the thread would.
  qApp->installEventFilter(g_watch);
  return -1;
}

int32_t ComboHookOff() {
  if (g_watch) {
    qApp->removeEventFilter(g_watch);
    delete g_watch;
    g_watch = nullptr;
  }
  return -1;
}

}  // namespace zanto::shell
