/*
 * Builds the window-layout settings: a combo that chooses between two selector styles, and five
 * ticks, each bound through BoundCheck to a flag of the working settings. The combo's index maps
 * onto selector_as_buttons.
 */
#include "layout_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kelmarin {

LayoutWindow::LayoutWindow(SettingsCopies& copies, QWidget* parent)
    : SettingsWindow(copies, QStringLiteral("Form3"), parent) {
  auto* heading = new QLabel(QStringLiteral("●ウィンドウレイアウトの設定"), this);
  heading->setObjectName(QStringLiteral("Label1"));
  auto* selector = new QLabel(QStringLiteral("【操作セレクターの方式】"), this);
  selector->setObjectName(QStringLiteral("Label2"));
  auto* style = new QComboBox(this);
  style->setObjectName(QStringLiteral("Combo1"));
  style->addItems({QStringLiteral("ドロップダウンリスト"), QStringLiteral("ボタン")});
  // Index 0 is the drop-down list and index 1 the buttons, matching the order of addItems. The
  // index is set before the connection, so opening the window writes nothing.
  style->setCurrentIndex(working().selector_as_buttons ? 1 : 0);
  connect(style, &QComboBox::currentIndexChanged, this,
          [this](int index) { working().selector_as_buttons = index == 1; });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addSpacing(6);
  auto* row = new QHBoxLayout;
  row->addWidget(selector);
  row->addWidget(style);
  row->addStretch();
  layout->addLayout(row);
  layout->addSpacing(6);
  using S = CustomizerSettings;
  layout->addWidget(BoundCheck(QStringLiteral("Check1"),
                               QStringLiteral("小さなボタンのツールバーを使用する"),
                               &S::small_toolbar));
  layout->addWidget(BoundCheck(
      QStringLiteral("Check2"),
      QStringLiteral("ステータスバー（ウィンドウ下の操作説明表示）を表示する＜デフォルト＞"),
      &S::status_bar));
  layout->addWidget(BoundCheck(QStringLiteral("Check3"),
                               QStringLiteral("起動時のウィンドウ位置／サイズを画面中央に固定する"),
                               &S::fixed_window_size));
  layout->addWidget(BoundCheck(QStringLiteral("Check4"),
                               QStringLiteral("ファイルダイアログの初期表示位置を「中央」にする"),
                               &S::centre_file_dialog));
  layout->addWidget(BoundCheck(QStringLiteral("Check5"),
                               QStringLiteral("プレビュー付きのファイルダイアログを使用する"),
                               &S::extended_file_dialog));
  layout->addSpacing(8);
  // AddButtons takes the layout last, after all the ticks.
  AddButtons(layout);
}

}  // namespace kelmarin
