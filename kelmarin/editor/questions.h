// The two questions that guard every change of picture or tool: apply a
// pending result first, and save an edited picture first.
#pragma once

#include <QString>

#include "editor_seams.h"

namespace kelmarin {

// "「実行」ボタンを押さずに…" with its three answer lines.
QString ApplyPendingQuestion();
// The save question in its wording for exiting or for opening a new picture.
QString SaveEditedQuestion(SaveQuestion wording);

// The main window's caption for an open picture.
QString PictureCaption(const QString& path, int width, int height);

}  // namespace kelmarin
