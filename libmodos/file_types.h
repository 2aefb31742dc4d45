// The caller's filter list as the dialog's file types, and the room the
// preview extras get: the parts of the extended dialog that need no window.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace modos {

struct FileType {
  QString name;     // "JPEG/JFIF "
  QString pattern;  // "*.JPG;*.JPEG"
};

// The pairs of a NUL-separated list ended by an empty text. Fewer than two
// separating NULs (less than two pairs) give no list; the description of each
// type is cut at its last "(" from its second character on.
std::vector<FileType> MakeNewFilterStr(const char* list);

// The toolkit's filter text of a type: its name and the patterns in brackets,
// space-separated, from which the toolkit reads them.
QString ToolkitFilter(const FileType& type);

enum class PreviewFit { Full, Small, NoRoom };

struct PreviewRoom {
  PreviewFit fit = PreviewFit::NoRoom;
  int thumbnail = 0;    // side of the thumbnail frame
  int info_height = 0;  // height of the description
};

// What fits below a file list that would be list_height pixels high without
// the extras: open dialogs lose 106 pixels to them and need more than 320
// left; save dialogs show a half-size frame up to a list of 480.
PreviewRoom RoomFor(bool save, int list_height);

}  // namespace modos
