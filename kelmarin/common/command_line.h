// What the command line of the main program names: one path for the editor,
// or a list of items (folders and pictures) for the batch list.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace kelmarin {

struct CommandLine {
  QString current_path;  // the first item (or the whole line)
  QStringList items;     // with several: every item, in order
  bool several = false;  // a quoted list or a line split at its spaces
};

// Parses one command line as typed: a leading double quote starts a list of
// quoted items one character apart; otherwise a line with spaces is split at
// every space; otherwise the whole line is the path.
CommandLine ParseCommandLine(const QString& line);

// The arguments a program receives on this system, each one item: one
// argument is the path itself, several are a list.
CommandLine CommandLineFromArguments(const QStringList& arguments);
// The same arguments as one line in the quoted-list form, for the log.
QString JoinArguments(const QStringList& arguments);

// Items sorted into folders and pictures; anything else is dropped.
struct GatheredItems {
  QStringList folders, files;
  int size() const { return int(folders.size() + files.size()); }
};
void GatherItem(const QString& item, const std::function<bool(const QString&)>& is_picture,
                GatheredItems& into);

// Where a command line or a drop leads (DropFileOpen).
struct OpenDecision {
  enum Kind { Nothing, BatchList, BatchFolder, Editor } kind = Nothing;
  QString path;            // BatchFolder, Editor
  GatheredItems gathered;  // BatchList
};
OpenDecision DecideOpen(bool several, const QString& current_path, GatheredItems gathered);

// The path in its long form: absolute, "." and ".." steps resolved.
QString LongPathName(const QString& path);

}  // namespace kelmarin
