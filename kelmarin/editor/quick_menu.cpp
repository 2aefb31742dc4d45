/*
 * Builds the picture window's quick shrink menu and its captions. BuildQuickMenu clears and
 * refills the menu on each call. It offers the last stored size only when that size was stored for
 * a picture of the current size, then nine shrinks, ten enlargements in a submenu, and the two
 * items that leave the editor. Each choice calls back through a copy of QuickMenuActions.
 */
#include "quick_menu.h"

#include <QMenu>

#include "view_layout.h"

namespace kelmarin {
namespace {

QString SizePair(int percent, int width, int height) {
  // Each side is scaled by the percentage and rounded; for example, 50 on a 640 x 480 picture
  // gives " [ 320 * 240 ]".
  return QStringLiteral(" [ %1 * %2 ]")
      .arg(Round(percent / 100.0 * width))
      .arg(Round(percent / 100.0 * height));
}

}  // namespace

QString LastSizeCaption(int dest_x, int dest_y, int dest_percent) {
  // A dest_percent of zero drops the bracketed percentage and shows only the dot counts.
  if (dest_percent == 0) return QStringLiteral("%1 * %2 ドットに縮小(&S)").arg(dest_x).arg(dest_y);
  return QStringLiteral("%1 * %2ドット [ %3% ]に縮小(&S)")
      .arg(dest_x)
      .arg(dest_y)
      .arg(dest_percent);
}

QString ShrinkCaption(int percent, int width, int height) {
  // The & before the first digit makes it the mnemonic; rightJustified keeps a one-digit
  // percentage two wide, so 5 would become "&05".
  return u'&' + QString::number(percent).rightJustified(2, u'0') + QStringLiteral(" % に縮小 ") +
         SizePair(percent, width, height);
}

QString EnlargeCaption(int percent, int width, int height) {
  const QString digits = QString::number(percent);
  // The mnemonic goes on the second digit, so 200, 190, ..., 110 get the distinct keys 0, 9, 8,
  // ..., 1.
  return digits.left(1) + u'&' + digits.mid(1) + QStringLiteral(" % に拡大 ") +
         SizePair(percent, width, height);
}

void BuildQuickMenu(QMenu& menu, int width, int height, const LastSize& last,
                    const QuickMenuActions& actions) {
  menu.clear();
  menu.setObjectName(QStringLiteral("mnu_Zanto"));
  menu.setTitle(QStringLiteral("縮小"));
  // Zeros in src_x or src_y mean no last size is stored; a stored size for a picture of different
  // dimensions is not offered.
  if (last.src_x != 0 && last.src_y != 0 && last.src_x == width && last.src_y == height) {
    QAction* old = menu.addAction(LastSizeCaption(last.dest_x, last.dest_y, last.dest_percent),
                                  actions.last_size);
    old->setObjectName(QStringLiteral("mnu_old"));
    menu.addSeparator();
  }
  // i = 0..8 gives 90, 80, ..., 10 percent; these pass multiplier 1, while the enlargements below
  // pass 2.
  for (int i = 0; i < 9; ++i) {
    const int percent = 90 - 10 * i;
    QAction* a = menu.addAction(ShrinkCaption(percent, width, height),
                                [actions, percent] { actions.resize(percent, 1); });
    a->setObjectName(QStringLiteral("mnu_teikei_%1").arg(i));
  }
  QMenu* enlarge = menu.addMenu(QStringLiteral("拡大(&E)"));
  enlarge->setObjectName(QStringLiteral("mnu_kakudai"));
  for (int i = 0; i < 10; ++i) {
    const int percent = 200 - 10 * i;
    QAction* a = enlarge->addAction(EnlargeCaption(percent, width, height),
                                    [actions, percent] { actions.resize(percent, 2); });
    a->setObjectName(QStringLiteral("mnu_tkaku_%1").arg(i));
  }
  menu.addSeparator();
  menu.addAction(QStringLiteral("連続縮小モードへ移る(&C)"), actions.to_batch_mode)
      ->setObjectName(QStringLiteral("mnu_toBatch"));
  menu.addAction(QStringLiteral("ケルマリンマルチサイズを起動(&M)"), actions.start_multi_size)
      ->setObjectName(QStringLiteral("mnu_multi"));
}

}  // namespace kelmarin
