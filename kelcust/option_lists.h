// The lists of the batch options window: their entries in the order shown
// and the value each entry stores.
#pragma once

#include <QString>
#include <span>

namespace kelmarin {

struct ListEntry {
  const char16_t* text;
  int value;
};

// PreSelOverSiz, PreSelOverWt and PreSelErr.
std::span<const ListEntry> SmallPictureEntries();
std::span<const ListEntry> ExistingFileEntries();
std::span<const ListEntry> FailureEntries();

// The entry that shows a stored value; the first entry for a value that has
// none.
int EntryOf(std::span<const ListEntry> entries, int value);

}  // namespace kelmarin
