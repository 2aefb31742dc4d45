/*
 * Writes image files for inspecting the toolbar pictures and the tip window. For each file it
 * prints one line, to stdout when written or to stderr when not. SaveSheet lays out every picture
 * of one size on a grid; SaveTip shows the tip over a widget, grabs it and ticks it away again.
 */
#include "toolbar_shots.h"

#include <QApplication>
#include <QPainter>
#include <QToolButton>
#include <cstdio>

#include "editor.h"
#include "main_window.h"
#include "selector_tip.h"
#include "tool_selector.h"
#include "toolbar_pictures.h"

namespace kelmarin {
namespace {

bool Report(bool ok, const QString& path) {
  std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "cannot write", qPrintable(path));
  return ok;
}

bool SaveSheet(bool mini, const QString& path) {
  // Every cell takes the largest button's size, so the columns line up. Each picture number gets a
  // column, and cells for part-pressed pictures of buttons other than undo and redo are left as
  // background.
  const int gap = 6;
  QSize cell;
  for (int i = 0; i < kToolbarButtonCount; ++i)
    cell = cell.expandedTo(ToolbarButtonRect(mini, i).size());
  const int columns = kImagePartDown;
  QImage sheet(gap + columns * (cell.width() + gap),
               gap + kToolbarButtonCount * (cell.height() + gap),
               QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QApplication::palette().color(QPalette::Window));
  QPainter p(&sheet);
  for (int i = 0; i < kToolbarButtonCount; ++i)
    for (int image = kImageNormal; image <= kImagePartDown; ++image) {
      if (image == kImagePartDown && i != 1 && i != 2) continue;
      p.drawImage(gap + (image - 1) * (cell.width() + gap), gap + i * (cell.height() + gap),
                  ToolbarPicture(mini, i, image));
    }
  p.end();
  return Report(sheet.save(path), path);
}

bool SaveTip(SelectorTip& tip, QWidget* over, const QString& path) {
  // The tip is ticked at the widget's centre in global coordinates. processEvents lets it appear
  // before the grab, and then it is ticked far off with no widget.
  tip.TickAt(over->mapToGlobal(QPoint(over->width() / 2, over->height() / 2)), over);
  QApplication::processEvents();
  const bool ok = tip.isVisible() && tip.grab().save(path);
  tip.TickAt(QPoint(-10000, -10000), nullptr);
  return Report(ok, path);
}

}  // namespace

bool SaveToolbarSheets(const QString& folder) {
  // Both sheets are written even if the first fails, because each result is kept before they are
  // combined.
  const bool big = SaveSheet(false, folder + QStringLiteral("/ToolB_Big.png"));
  const bool small = SaveSheet(true, folder + QStringLiteral("/ToolB_Min.png"));
  return big && small;
}

bool SaveTipShots(MainWindow& window, const QString& folder) {
  bool ok = SaveTip(window.selector_tip(), window.toolbar_button(ToolbarButton::Open),
                    folder + QStringLiteral("/SelectorTip.png"));
  auto* editor = window.editor();
  // If the editor, its selector or the widget named "Picture1_13" is missing, the second tip is
  // never grabbed and no line is printed for it. The result is then false.
  QWidget* last = editor && editor->selector()
                      ? editor->selector()->findChild<QWidget*>(QStringLiteral("Picture1_13"))
                      : nullptr;
  ok = last &&
       SaveTip(window.selector_tip(), last, folder + QStringLiteral("/SelectorTip-selector.png")) &&
       ok;
  return ok;
}

}  // namespace kelmarin
