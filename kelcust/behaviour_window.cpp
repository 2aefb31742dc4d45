/*
 * Builds Form5: a heading over eight check boxes, each one bound by BoundCheck to one flag of
 * CustomizerSettings, followed by the shared buttons.
 */
#include "behaviour_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace kelmarin {

BehaviourWindow::BehaviourWindow(SettingsCopies& copies, QWidget* parent)
    : SettingsWindow(copies, QStringLiteral("Form5"), parent) {
  auto* heading = new QLabel(QStringLiteral("●その他、動作の設定"), this);
  heading->setObjectName(QStringLiteral("Label1"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addSpacing(6);
  using S = CustomizerSettings;
  struct Row {
    const char16_t* text;
    bool S::*field;
  };
  const Row rows[] = {
      {u"起動時に「ファイルを開く」ダイアログを開く ＜デフォルト＞", &S::open_dialog_at_start},
      {u"ウィンドウに収まらない大きな画像を開いた時は表示倍率を自動的に下げる", &S::auto_zoom},
      {u"「実行(M)」ボタンを押さずに別の操作に移った時に確認メッセージを出す＜デフォルト＞",
       &S::ask_apply_pending},
      {u"編集中の画像を保存せずに別の画像を開いた時に確認メッセージを出す＜デフォルト＞",
       &S::ask_save_changes},
      {u"画像の保存が完了した時にメッセージを出す＜デフォルト＞", &S::tell_save_done},
      {u"アンドゥ機能（元に戻す/やり直し）機能を有効にする ＜デフォルト＞", &S::undo_enabled},
      {u"新しい画像を開く時、前回の縮小サイズを引き継ぐ（サイズリジューム機能）", &S::size_resume},
      {u"デバック情報を出力する", &S::debug_log},
  };
  // Boxes are named Check1 to Check8 in the order of the rows, so inserting or reordering a row
  // renames every box after it.
  int number = 1;
  for (const Row& r : rows)
    layout->addWidget(
        BoundCheck(QStringLiteral("Check%1").arg(number++), QString::fromUtf16(r.text), r.field));
  layout->addSpacing(8);
  AddButtons(layout);
}

}  // namespace kelmarin
