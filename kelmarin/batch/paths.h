// Path helpers of the whole program and the check of file and folder names.
// Folders are written with a trailing separator.
#pragma once

#include <QString>

namespace kelmarin {

// The second line of every message about a name with forbidden characters.
const QString& ForbiddenCharsLine();

// Chk_FileName: false when the text holds \ / : * ? " < > or |.
bool Chk_FileName(const QString& text);

// PutEnPath: the path with a separator appended unless it ends with one.
QString PutEnPath(const QString& path);
// The path without its final separator, unless it is the root.
QString StripSeparator(const QString& path);
// The path up to and including its last separator.
QString FolderPart(const QString& path);
// The text after the last separator.
QString FileNamePart(const QString& path);
// The text after the last "." found from the last-but-one character back;
// empty for one-character texts and texts without a dot.
QString Extension(const QString& name);
// The text before that "."; the whole text when there is none.
QString BaseName(const QString& name);
// The name of the last folder of a path; empty for the root.
QString LastFolderName(const QString& path);
bool FolderExists(const QString& path);
// 0 deleted, 1 failed, 2 no such file.
int DeleteFileAt(const QString& path);
// True when the end of name equals, ignoring case, one of the ";"-separated
// patterns of list with each pattern's leading "*" removed.
bool MatchesFilterList(const QString& name, const QString& list);

// The name a finished output has in its destination until it is put in
// place: the prefix, six letters or digits and the output's extension.
inline const QString kStagedPrefix = QStringLiteral(".kelmarin-");
// Whether a file name is such a name, which a killed run may leave: folder
// scans pass it over, since the file may be empty or about to go.
bool IsOwnTemporaryName(const QString& name);

}  // namespace kelmarin
