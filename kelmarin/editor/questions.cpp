/*
 * Supplies the editor's fixed Japanese prompt texts: the question about applying a pending result,
 * the save question in its exiting or opening wording, and the main window's caption.
 */
#include "questions.h"

namespace kelmarin {

QString ApplyPendingQuestion() {
  return QStringLiteral(
      "「実行」ボタンを押さずに別の処理に移ろうとしています。\r\n"
      "別の処理に進む前に現在の操作内容を適用（実行）しますか？\r\n\r\n"
      "[はい]      　適用して別の操作に進みます\r\n"
      "[いいえ]    　適用せずに別の操作に進みます\r\n"
      "[キャンセル]　別の操作に進みません");
}

QString SaveEditedQuestion(SaveQuestion wording) {
  // Any wording other than Exiting gets the text about opening a new picture.
  if (wording == SaveQuestion::Exiting)
    return QStringLiteral(
        "ケルマリンを終了する前に現在編集中の画像をファイルに保存しますか？\r\n\r\n"
        "[はい]      　保存してからケルマリンを終了します\r\n"
        "[いいえ]    　保存せずにケルマリンを終了します\r\n"
        "[キャンセル]　ケルマリンを終了しません");
  return QStringLiteral(
      "新しい画像を開く前に現在編集中の画像をファイルに保存しますか？\r\n\r\n"
      "[はい]      　保存してから新しい画像を開きます\r\n"
      "[いいえ]    　保存せずに新しい画像を開きます\r\n"
      "[キャンセル]　新しい画像を開きません");
}

QString PictureCaption(const QString& path, int width, int height) {
  // For example, path a.png at 640 x 480 gives "ケルマリン - a.png (640x480)".
  return QStringLiteral("ケルマリン - %1 (%2x%3)").arg(path).arg(width).arg(height);
}

}  // namespace kelmarin
