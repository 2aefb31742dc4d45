// What a run needs to know of a source file besides its pixels, read once per
// picture and only as far as the run's settings ask for it.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "settings.h"

namespace kelmarin {

struct SourceFacts {
  int orientation = 1;  // the Exif orientation the picture is stood upright by (1: none)
  QByteArray exif;      // the APP1 block, when outputs keep it
  QByteArray icc;       // the embedded colour profile, when outputs keep or convert it
  bool jpeg = false;    // a JPEG file by name and first bytes: it may stand in for an output
  int64_t bytes = -1;   // the file's size; -1 when it cannot be had
  // What a copy of the file would carry, known when a source may stand in.
  bool carries_exif = false, carries_icc = false;
  // The picture as the size rules see it: upright. Set once it is loaded.
  int32_t width = 0, height = 0;
  int frames = 0;  // the frames of a GIF file (drawn into one picture); 0 for other files
};

// What the settings ask for: the orientation with auto_orient, the Exif block
// when JPEG outputs keep it, the profile when JPEG outputs keep it or any
// output converts it, the JPEG test and what the file carries when a source
// may stand in.
struct FactsWanted {
  bool orientation = false;
  bool exif = false;
  bool icc = false;
  bool stand_in = false;
};

// Whether path ends in ".jpg" or ".jpeg", in any case.
bool HasJpegName(const QString& path);

SourceFacts ReadSourceFacts(const QString& path, const FactsWanted& wanted);

// The Exif orientation of a JPEG file (by its name, as the loader goes) or
// of a file a plug-in reads; 1 when it has none.
int FileOrientation(const QString& path);

}  // namespace kelmarin
