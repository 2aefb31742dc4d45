/*
 * Builds the modal version box. A head row holds the window icon next to the enlarged product name
 * and the version. Below it a fixed-height scroll area lists one line per plug-in info and is
 * shown only when there is at least one. OK, the default button, accepts the dialog.
 */
#include "about_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "window_placement.h"

namespace kelmarin {

AboutBox::AboutBox(QWidget* parent, const std::vector<QString>& plugin_infos) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(QStringLiteral("ケルマリンバージョン情報"));
  auto* column = new QVBoxLayout(this);

  auto* head = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setObjectName(QStringLiteral("Image1"));
  // Without a parent the dialog falls back to its own window icon. Either icon is drawn at 48 by
  // 48.
  const QIcon window_icon = parent ? parent->windowIcon() : windowIcon();
  icon->setPixmap(window_icon.pixmap(48, 48));
  head->addWidget(icon, 0, Qt::AlignTop);
  auto* names = new QVBoxLayout;
  auto* product = new QLabel(QStringLiteral("ケ  ル  マ  リ  ン"));
  product->setObjectName(QStringLiteral("Label1"));
  QFont big = product->font();
  // The name is drawn 6 points larger than the label's own font, and bold.
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  product->setFont(big);
  auto* version = new QLabel(QStringLiteral("Ver 3.73"));
  version->setObjectName(QStringLiteral("Label2"));
  names->addWidget(product);
  names->addWidget(version);
  head->addLayout(names, 1);
  column->addLayout(head);

  auto* list = new QScrollArea;
  list->setObjectName(QStringLiteral("VScroll1"));
  // A resizable widget lets the column of lines take the area's full width, so no horizontal bar
  // is ever needed.
  list->setWidgetResizable(true);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* lines = new QWidget;
  auto* rows = new QVBoxLayout(lines);
  rows->setSpacing(0);
  // Lines 250 twips apart; the area shows up to four before it scrolls.
  const int line_height = TwipsToPixels(250);
  // With no infos neither the heading nor any line is added, and each line added gets the same
  // fixed height.
  if (!plugin_infos.empty()) {
    auto* heading = new QLabel(QStringLiteral("□　↓Plug-ins;"));
    heading->setObjectName(QStringLiteral("Label3"));
    heading->setFixedHeight(line_height);
    rows->addWidget(heading);
    for (const QString& info : plugin_infos) {
      auto* line = new QLabel(info);
      line->setFixedHeight(line_height);
      rows->addWidget(line);
    }
  }
  // The stretch keeps short lists packed at the top of the area.
  rows->addStretch(1);
  list->setWidget(lines);
  // The height holds five lines, the heading and four infos, plus 6 pixels.
  list->setFixedHeight(line_height * 5 + 6);
  // With no plug-ins the area is hidden, leaving only the head row and OK.
  list->setVisible(!plugin_infos.empty());
  column->addWidget(list);

  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("Command1"));
  // As the default button, OK is pressed by Enter.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  column->addLayout(buttons);
  setMinimumWidth(360);
}

}  // namespace kelmarin
