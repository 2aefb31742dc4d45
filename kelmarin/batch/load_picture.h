// Loading a picture file for the programs: the library's loader, and the
// system's own loader for the pictures the library leaves to it.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <utility>

#include "dib_image.h"
#include "zanto.hpp"

class QFile;

namespace kelmarin {

class SpareBlocks;

// Whether path (links followed) is a regular file; asks without opening it,
// so a FIFO or a device never blocks the caller.
bool IsRegularFile(const QString& path);

// Opens path for reading into file when it is a regular file, without
// blocking on anything else; false (file left closed) otherwise.
bool OpenRegularFile(const QString& path, QFile& file);

using SystemLoader = std::function<bool(const QString& path, DibImage& out)>;

// LoadPicFile (preview > 0 asks for a reduced picture); a run-length-coded
// bitmap goes to system_loader when one is given. Returns -1 with the picture
// in out, or the reason it cannot be had: the library's code (kRleBitmap when
// the system's loader failed too), or kNotARegularFile; only regular files
// are opened as pictures.
inline constexpr int32_t kNotARegularFile = 0;  // the loaders' "cannot open"
inline constexpr int32_t kRleBitmap = 5;        // LoadBMP: run-length coded, left to the system
int32_t LoadPicture(const QString& path, int32_t preview, const SystemLoader& system_loader,
                    DibImage& out);

// How a picture that goes straight into a shrink is loaded: a JPEG picture
// into a block from spares (when given), and with fit_width and fit_height
// (the shrink's result, upright) reduced by the decoder while it stays at
// least twice that size ("FastJpegLoad").
struct ShrinkLoad {
  SpareBlocks* spares = nullptr;
  int32_t fit_width = 0, fit_height = 0;
  int orientation = 1;  // the Exif turn the picture gets after loading
};

// LoadPicture (preview 0) for a shrink: the same codes and the same pixels
// as LoadPicture when no fit is asked for.
int32_t LoadPictureFor(const QString& path, const ShrinkLoad& how,
                       const SystemLoader& system_loader, DibImage& out);

// The picture of the JPEG file at path decoded a band of rows at a time
// straight into the shrink kind with args (LoadPicFileShrunk), so it is never
// held whole; fit as ShrinkLoad's ("FastJpegLoad": a picture the decoder would
// reduce is left alone). Returns -1 with the canvas in out, or the library's
// code: the caller then loads the picture as before, which gives a failure
// its own code.
int32_t ShrinkWhileDecoding(const QString& path, zanto::Resampler kind, const zanto::Resample& args,
                            std::pair<int32_t, int32_t> fit, DibImage& out);

// Stands a loaded picture upright by an Exif orientation (1 to 8; 1 leaves it
// alone). A turn that cannot be made leaves the picture as it was and answers
// false, as a failed rotation mark does. The unturned pixel block goes to
// spares when given.
bool OrientPicture(DibImage& picture, int orientation, SpareBlocks* spares = nullptr);

// LoadPicture, then, with auto_orient, stood upright by the file's Exif
// orientation: what the editor opens and the size rules see ("AutoOrient").
int32_t LoadUprightPicture(const QString& path, int32_t preview, const SystemLoader& system_loader,
                           bool auto_orient, DibImage& out);

}  // namespace kelmarin
