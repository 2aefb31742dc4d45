// "縮小開始" of the multi-size program: the outputs of the open picture made
// one after the other with the program's own small-picture, existing-file
// and failure decisions. The making and writing of each output is the batch
// engine's (PictureOutputs), so a size comes out as a batch run writes it.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "batch/batch_run.h"
#include "batch/multi_size.h"

namespace kelmarin {

// The questions of a run, answered by the program's dialogs or a script.
class MultiSizeHost {
 public:
  virtual ~MultiSizeHost() = default;
  // The small-picture dialog: Enlarge, AddMargins, Skip or Stop, with
  // apply_to_all for the buttons that answer for every further picture.
  virtual SmallAnswer AskSmall(const QString& message) = 0;
  virtual FailureAnswer AskFailure(const QString& message) = 0;
  // The overwrite dialog, with the picture about to be written.
  virtual OverwriteAnswer AskOverwrite(const OverwriteQuestion& question,
                                       const DibImage& picture) = 0;
  // A notice that needs no answer: a JPEG size probe that failed.
  virtual void Notice(const QString& text) { (void)text; }
  // Lets the window repaint before each output.
  virtual void ProcessEvents() {}
  // Where the resizes draw their progress; null for nowhere.
  virtual zanto_surface* Progress() { return nullptr; }
};

// The choices a run's answers leave behind.
struct RunChoices {
  bool margins = false;        // small pictures get margins; kept from run to run
  bool resize_all = false;     // resize every further small picture without asking
  bool skip_all = false;       // skip every further small picture and failure
  bool overwrite_all = false;  // every further existing file
  bool skip_existing_all = false;
};

struct MultiSizeJob {
  QString path;                       // the open picture's file
  const DibImage* picture = nullptr;  // the open picture, upright
  SizeTable table;
  // Format, resize mode, JPEG options, margin colour, photo keys, data folder
  // and the three policies; the rule, naming and destination are not read.
  RunSettings settings;
  QString folder;  // the destination, with a trailing separator
};

struct MultiSizeResult {
  bool stopped = false;
  int64_t saved = 0;
  QStringList written;   // the files, in order
  bool resized = false;  // a resize ran: the mode is remembered
};

// Makes the destination folder when it is missing, clears the choices of
// the last run (but the margin choice) and makes the outputs.
MultiSizeResult RunMultiSize(const MultiSizeJob& job, MultiSizeHost& host, RunChoices& choices);

// What the window shows after a run: the stop message or the completion.
QString RunEndMessage(const MultiSizeResult& result);

// The messages of the decisions.
QString SmallPictureText(const QString& path);
QString ResizeFailedText(const QString& path);
QString SaveFailedText(const QString& target);

}  // namespace kelmarin
