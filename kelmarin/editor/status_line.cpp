/*
 * Maps message numbers to texts and kinds through a fixed table. StatusLine keeps the shown text
 * with the last steady and the last timed message. Show picks and records a message, Tick runs a
 * timed message's countdown, and kComeBack restores what should show after a busy message.
 */
#include "status_line.h"

#include <array>

namespace kelmarin {
namespace {

// One table entry. The ask and wait endings are added at lookup, so each is written once.
struct Row {
  int number;
  const char16_t* text;
  StatusKind kind;
  bool ask = false;   // "等を指定して…" appended
  bool wait = false;  // "しばらくお待ち下さい。" appended
};

constexpr StatusKind S = StatusKind::Steady, B = StatusKind::Busy, T = StatusKind::Timed;

// Numbers are unique but not contiguous (1038 and 1039 are absent), so lookup is a linear search.
// Several rows share a text, such as 1 and 2.
constexpr Row kRows[] = {
    {0, u"縮小後の画像サイズ（比率）", S, true},
    {1, u"只今、回転処理中です。", B, false, true},
    {2, u"只今、回転処理中です。", B, false, true},
    {3, u"只今、反転処理中です。", B, false, true},
    {4, u"只今、反転処理中です。", B, false, true},
    {5, u"回転角度", S, true},
    {6, u"明るさコントラスト", S, true},
    {7,
     u"画像から切り出したい部分（必要な部分）を指定します。左上位置と領域サイズを入力するか、直接画"
     u"像上でドラッグして、「実行(M)」ボタンをクリックして下さい。",
     S},
    {8,
     u"書き込みたい文字を文字入力ボックスに入力して「実行(M)"
     u"」ボタンをクリックして下さい。使用するフォント等を変更したい場合は「フォント(F)"
     u"」ボタンをクリックして下さい。",
     S},
    {9, u"画像上をドラッグして矢印を配置して、「実行(M)」ボタンをクリックして下さい。", S},
    {10,
     u"処理内容(P)を選択して「実行(M)"
     u"」ボタンをクリックして下さい。画像の一部分だけにエフェクトをかけたい時は、ドラッグで領域を指"
     u"定しておいて下さい。",
     S},
    {11, u"画像解像度(dpi)を入力して「OK」ボタンをクリックして下さい。", S},
    {12, u"ヒストグラム上の[上限][下限][中間]位置を変更して「実行(M)」ボタンをクリックして下さい。",
     S},
    {13, u"ヒストグラム上の[上限][下限][中間]位置を変更して「実行(M)」ボタンをクリックして下さい。",
     S},
    {1000, u"編集したい画像ファイルを指定して下さい。", S},
    {1001, u"只今画像を読み込み中です。", B, false, true},
    {1002, u"元になる画像ファイル : ", S},  // the path follows
    {1003, u"縮小/拡大 処理中です。", B, false, true},
    {1004, u"縮小/拡大 処理が完了しました。「縮小後の画像を保存」ボタンをクリックして下さい。", T},
    {1005, u"JPEG保存時の画質等を設定して、「保存」ボタンをクリックして下さい。", S},
    {1006, u"只今、画像を保存中です。", B, false, true},
    {1007, u"画像をリストに追加しています… ", B, false, true},
    {1008, u"縮小処理中です。", B, false, true},
    {1009,
     u"縮小方法や縮小後の画像サイズ（比率）等を指定して「保存先の指定と縮小の開始(M)"
     u"」ボタンをクリックして下さい。",
     S},
    {1010, u"画像の縮小と保存が完了しました。", T},
    {1011, u"縮小した画像を保存するフォルダを指定して「OK」ボタンをクリックして下さい。", S},
    {1012, u"クリップボードの画像を読み込み中です...", B},
    {1013, u"クリップボードへ画像をコピーしています...", B},
    {1014, u"クリップボードの画像をロードしました。", T},
    {1015, u"画像をクリップボードにコピーしました。", T},
    {1016, u"回転処理が完了しました。", T},
    {1017, u"反転処理が完了しました。", T},
    {1018,
     u"余白色を変更します。赤(R),緑(G),青(B)の各色成分を指定して「OK」ボタンをクリックして下さい。",
     S},
    {1019, u"只今、色調整を実行中です。", B, false, true},
    {1020, u"色調整処理が完了しました。", T},
    {1021, u"只今、切り出し処理を実行中です。", B, false, true},
    {1022, u"切り出し処理が完了しました。", T},
    {1023, u"使用するフォントやスタイルなどを設定して「OK」ボタンをクリックして下さい。", S},
    {1024, u"只今、文字の書き出しを行っています。", B, false, true},
    {1025, u"文字の書き出し処理が完了しました。", T},
    {1026, u"矢印の書き出し処理が完了しました。", T},
    {1027, u"エフェクトのプレビューを作成しています。", B, false, true},
    {1028, u"エフェクトを実行中です。", B, false, true},
    {1029, u"エフェクト処理が完了しました。", T},
    {1030, u"只今、傾き補正処理を実行中です。", B, false, true},
    {1031, u"傾き補正処理が完了しました。", T},
    {1032, u"ケルマリンを終了しています。", B, false, true},
    {1033, u"前回縮小したサイズをセットしました。（レジューム機能）", T},
    {1034, u"サイズレジューム機能を【有効】にしました。", T},
    {1035, u"サイズレジューム機能を【無効】にしました。", T},
    {1036, u"プレビュー画像を作成しています… ", B, false, true},
    {1037, u"画像解像度を変更しました。", T},
    {1040, u"只今、レベル補正処理を実行中です。", B, false, true},
    {1041, u"レベル補正処理が完了しました。", T},
};

}  // namespace

StatusMessage StatusMessageOf(int number, const QString& current_path) {
  for (const Row& row : kRows) {
    if (row.number != number) continue;
    QString text = QString::fromUtf16(row.text);
    if (row.ask) text += u"等を指定して「実行(M)」ボタンをクリックして下さい。";
    if (row.wait) text += u"しばらくお待ち下さい。";
    // Only message 1002 takes the path; every other number ignores current_path.
    if (number == 1002) text += current_path;
    return {text, row.kind, true};
  }
  return {};
}

void StatusLine::Show(int number, const QString& current_path) {
  if (number == kComeBack) {
    // kComeBack changes neither stored message nor the countdown. During a timed message's ten
    // ticks it returns to that message, and afterwards to the last steady one.
    text_ = countdown_ > 0 ? timed_ : steady_;
    return;
  }
  const StatusMessage m = StatusMessageOf(number, current_path);
  // An unknown number shows an empty text and, being steady, also stores it.
  text_ = m.text;
  switch (m.kind) {
    case StatusKind::Steady:
      // A new steady message does not stop a running countdown. When the countdown ends, Tick
      // shows this same text and reports no change.
      steady_ = m.text;
      break;
    case StatusKind::Timed:
      timed_ = m.text;
      // Ten ticks of the 500 ms timer make five seconds.
      countdown_ = kTimedTicks;
      break;
    case StatusKind::Busy:
      // A busy text is shown but not stored, so kComeBack leaves it.
      break;
  }
}

bool StatusLine::Tick() {
  if (countdown_ == 0) return false;
  // After a timed message, ticks one to nine return false. The tenth puts the steady text back and
  // returns true only if that differs from what was shown.
  if (--countdown_ > 0) return false;
  const bool changed = text_ != steady_;
  text_ = steady_;
  return changed;
}

}  // namespace kelmarin
