/*
 * Builds the text tool's font panel and keeps its controls and a TextStyle in step in both
 * directions. Show copies style_ into the controls while filling_ is set, so the change handlers,
 * which write one control's value back into style_ and call Changed, ignore those programmatic
 * updates. Open must run before a cancel can restore anything, since it stores the style that
 * キャンセル puts back; Refresh only replaces what is shown. Changed hands the whole current style to
 * on_change_ after each user edit.
 */
#include "font_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "tool_panel_base.h"

namespace kelmarin {

// rows_ holds the four bar rows in the order spacing_x, spacing_y, edge_width, margin, and both
// the bar handlers and Show index them by that position.
FontPanel::FontPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FontForm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(4);
  auto* title = new QLabel(QStringLiteral("[ フォントの詳細設定 ]"), this);
  title->setObjectName(QStringLiteral("Label1"));
  column->addWidget(title);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(3);
  fonts_ = new QComboBox(this);
  fonts_->setObjectName(QStringLiteral("Combo1"));
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  fonts_->addItems(families);
  auto* font_label = new QLabel(QStringLiteral("フォント(&F)"), this);
  font_label->setBuddy(fonts_);
  grid->addWidget(font_label, 0, 0);
  grid->addWidget(fonts_, 0, 1, 1, 2);
  auto* styles = new QHBoxLayout;
  italic_ = new QCheckBox(QStringLiteral("斜体(&I)"), this);
  italic_->setObjectName(QStringLiteral("Check1"));
  bold_ = new QCheckBox(QStringLiteral("太字(&B)"), this);
  bold_->setObjectName(QStringLiteral("Check2"));
  underline_ = new QCheckBox(QStringLiteral("下線(&U)"), this);
  underline_->setObjectName(QStringLiteral("Check3"));
  styles->addWidget(italic_);
  styles->addWidget(bold_);
  styles->addWidget(underline_);
  styles->addStretch(1);
  grid->addLayout(styles, 1, 0, 1, 3);
  rows_.push_back(AddBarRow(grid, 2, QStringLiteral("文字の間隔(&P)"), "Text1", "HScroll1", this));
  rows_.push_back(AddBarRow(grid, 3, QStringLiteral("行の間隔(&E)"), "Text2", "HScroll2", this));
  rows_.push_back(AddBarRow(grid, 4, QStringLiteral("フチの太さ(&D)"), "Text3", "HScroll3", this));
  rows_.push_back(AddBarRow(grid, 5, QStringLiteral("下地余白(&A)"), "Text4", "HScroll4", this));
  SetBar(rows_[0].bar, -50, 200, 0);
  SetBar(rows_[1].bar, -50, 200, 0);
  SetBar(rows_[2].bar, 1, 8, 4);
  SetBar(rows_[3].bar, 0, 500, 2);
  rows_[0].bar->setPageStep(4);
  rows_[2].bar->setPageStep(2);
  grid->setColumnStretch(2, 1);
  column->addLayout(grid);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("Command1"));
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
  cancel->setObjectName(QStringLiteral("Command2"));
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  column->addLayout(buttons);
  column->addStretch(1);

  // Each handler returns at once while filling_ is set, so the setCurrentIndex, setChecked and
  // setValue calls made by Show never reach on_change_.
  connect(fonts_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
    if (filling_) return;
    style_.font = name;
    Changed();
  });
  for (QCheckBox* box : {italic_, bold_, underline_})
    connect(box, &QCheckBox::toggled, this, [this] {
      if (filling_) return;
      style_.italic = italic_->isChecked();
      style_.bold = bold_->isChecked();
      style_.underline = underline_->isChecked();
      Changed();
    });
  for (int i = 0; i < 4; ++i)
    connect(rows_[size_t(i)].bar, &QScrollBar::valueChanged, this, [this, i](int v) {
      if (filling_) return;
      // The array is built in rows_ order, so the bar at index i writes into its matching field:
      // with i = 2, a move to 5 sets edge_width to 5.
      int* const fields[4] = {&style_.spacing_x, &style_.spacing_y, &style_.edge_width,
                              &style_.margin};
      *fields[i] = v;
      Changed();
    });
  connect(ok, &QPushButton::clicked, this, [this] {
    if (on_close_) on_close_();
  });
  connect(cancel, &QPushButton::clicked, this, [this] {
    // Cancel puts the remembered style back, shows it and reports it through Changed, so the text
    // panel drops the live edits before the panel closes.
    style_ = remembered_;
    Show();
    Changed();
    if (on_close_) on_close_();
  });
}

void FontPanel::Open(const TextStyle& style) {
  remembered_ = style;
  Refresh(style);
}

void FontPanel::Refresh(const TextStyle& style) {
  style_ = style;
  Show();
}

void FontPanel::Show() {
  filling_ = true;
  // A font that is not among the installed families is inserted at the top so the combo can still
  // select it; without the insert findText would give -1 and setCurrentIndex(-1) would clear the
  // selection.
  if (fonts_->findText(style_.font) < 0) fonts_->insertItem(0, style_.font);
  fonts_->setCurrentIndex(fonts_->findText(style_.font));
  italic_->setChecked(style_.italic);
  bold_->setChecked(style_.bold);
  underline_->setChecked(style_.underline);
  // Each bar and its text box are set from the same value, in rows_ order.
  const int values[4] = {style_.spacing_x, style_.spacing_y, style_.edge_width, style_.margin};
  for (int i = 0; i < 4; ++i) {
    rows_[size_t(i)].bar->setValue(values[i]);
    rows_[size_t(i)].box->setText(QString::number(values[i]));
  }
  filling_ = false;
}

void FontPanel::Changed() {
  if (on_change_) on_change_(style_);
}

}  // namespace kelmarin
