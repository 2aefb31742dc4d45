// What every window program sets up before its first window: Japanese
// texts on Qt's own buttons and the Japanese fonts the windows name.
#pragma once

class QApplication;
class QIcon;

namespace kelmarin {

// The face the windows are designed in; it maps to an installed Japanese
// font so no text shows as empty boxes.
inline constexpr const char16_t* kDesignFont = u"ＭＳ Ｐゴシック";

// Loads Qt's Japanese translations (whatever the system's locale, since every
// text of the programs is Japanese), substitutes the design font and makes
// it the application font. False when the translations are missing.
bool SetUpJapaneseFrame(QApplication& app);

// Waits, at most two seconds, until no thread of a Qt thread pool is left.
// Qt lets a pool's threads go when the pool ends (the global one with the
// application object) a moment before they have quite ended; the checks made
// at exit must not race them.
void AwaitPooledThreads();

// The programs' icon: a photograph with an arrow pointing to a smaller copy,
// drawn here so that no picture file has to be shipped.
QIcon ProgramIcon();

}  // namespace kelmarin
