// The clipboard-link window's size method: the nine methods it offers, the
// values it reads straight from the settings store and the keys it writes
// there on OK.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace kelmarin {

class SettingsStore;

struct LinkMethod {
  const char16_t* name;
  const char16_t* label;  // of the first value row
  bool dots;              // bars run 1..max_pixels, else 1..100 percent
  bool height_row;
  bool colour_rows;
};
inline constexpr int kLinkMethods = 9;
const std::array<LinkMethod, kLinkMethods>& LinkMethods();

// The text of each entry of the mode list before the custom filters.
const QStringList& LinkBuiltInModes();

// What the window reads from the store when it opens.
struct LinkStoredValues {
  bool initialised = false;                // CRInit present
  int method = 0;                          // CMethod, 0..8
  int max_pixel = 1024;                    // MaxPixel
  std::array<int, kLinkMethods> values{};  // "CV" + method
  int height = 100;                        // CV52
  int red = 255, green = 255, blue = 255;
  int mode_no = 2;  // ModeNo
};
LinkStoredValues ReadLinkValues(const SettingsStore& store);

// The range of a method's bars and the value its first bar starts at.
int LinkBarMaximum(int method, int max_pixel);
int LinkStartValue(int method, const LinkStoredValues& stored);
// The height bar's start (methods 5 and 6).
int LinkStartHeight(const LinkStoredValues& stored);

// A value box paired with its bar: a number (rounded) within the bar's range
// moves the bar; anything else, the empty text included, is replaced by the
// bar's value at once.
struct LinkBoxStep {
  std::optional<int> move_bar;
  std::optional<QString> replace_text;
};
LinkBoxStep OnLinkBoxChanged(const QString& text, int bar_value, int minimum, int maximum);

// The mode list: the built-in modes, the stored custom filters and the
// working filter's entry (lists the filters through the store, which writes
// its placeholder key).
QStringList LinkModeList(SettingsStore& store);
// The entry to select for ModeNo.
int LinkModeIndex(int mode_no, int entries);

// What OK writes straight to the store.
struct LinkChoice {
  int method = 0;
  bool values = false;  // the link is on and the batch window is not shown
  int value = 0;
  int height = 0;
  int red = 0, green = 0, blue = 0;
};
void WriteLinkChoice(SettingsStore& store, const LinkChoice& choice);

}  // namespace kelmarin
