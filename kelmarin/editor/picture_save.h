// Saving the open picture: the save dialog with its overwrite question, then
// a BMP file or the JPEG save window by the chosen name.
#pragma once

#include <QString>
#include <functional>

#include "batch/dib_image.h"
#include "status_line.h"

class QWidget;

namespace kelmarin {

class Dialogs;
class SettingsStore;
struct Folders;
struct PictureOrigin;
struct ProgramSettings;

struct PictureSave {
  QWidget* parent = nullptr;
  Dialogs* dialogs = nullptr;
  ProgramSettings* settings = nullptr;  // the format and folder chosen are kept
  const Folders* folders = nullptr;
  SettingsStore* store = nullptr;
  const DibImage* picture = nullptr;
  const PictureOrigin* origin = nullptr;
  QString shown_path;  // the picture's path, for the proposed name
  std::function<void(Status)> status;
};

// ShowSaveComDlg: the path to save to, or empty when cancelled.
QString AskSavePath(const PictureSave& save);
// The whole save; false when nothing was saved.
bool SavePicture(const PictureSave& save);

}  // namespace kelmarin
