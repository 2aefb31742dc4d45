// What every window program sets up before its first window: Japanese
// texts on Qt's own buttons and the Japanese fonts the windows name.
#pragma once

#include <functional>

class QApplication;
class QIcon;
class QString;

namespace kelmarin {

// The face the windows are designed in; it maps to an installed Japanese
// font so no text shows as empty boxes.
inline constexpr const char16_t* kDesignFont = u"ＭＳ Ｐゴシック";

// Loads Qt's Japanese translations (whatever the system's locale, since every
// text of the programs is Japanese), substitutes the design font and makes
// it the application font. False when the translations are missing.
bool SetUpJapaneseFrame(QApplication& app);

// Runs a window program: the application object named `name` (unless empty)
// in the style its manifest file asks for (visual_style.h), with the Japanese
// frame, then `run`, whose result is the exit status. Once
// the application object has gone it waits, at most two seconds, for the
// threads of Qt's pools: they are let go a moment before they have quite
// ended, and the checks made at exit must not race them.
int RunWindowProgram(int& argc, char** argv, const QString& name,
                     const std::function<int(QApplication&)>& run);

// The programs' icon: a photograph with an arrow pointing to a smaller copy,
// drawn here so that no picture file has to be shipped.
QIcon ProgramIcon();

}  // namespace kelmarin
