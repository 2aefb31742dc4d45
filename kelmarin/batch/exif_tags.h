// The Exif tags a run reads and rewrites: the orientation a picture is shown
// in, and the block an output keeps, made true of the output.
#pragma once

#include <QByteArray>
#include <cstdint>

namespace kelmarin {

// The orientation tag (1..8) of an APP1 payload ("Exif\0\0" and the TIFF
// structure, as ReadExifBlock gives it); 1 when the tag is missing, outside
// 1..8 or the block cannot be read.
int ExifOrientation(const QByteArray& block);

// What an output is, for the tags that describe it.
struct OutputExif {
  int32_t width = 0, height = 0;
  // Its pixels stand turned against the file's own rows (by the orientation
  // or a rotation mark): the small preview picture the block carries shows
  // the old way round.
  bool turned = false;
  bool srgb = false;  // its pixels were converted to sRGB
  // Its pixels are the file's rows as they were, never stood upright by the
  // orientation nor turned: the tag still tells viewers how to show them.
  bool keeps_orientation = false;
  // Not the whole source scaled (cut, margins, corrections): the preview
  // picture would show what the output leaves out.
  bool reshaped = false;
  // The tags that tell where, who, and which camera or lens by serial number
  // are dropped, with the maker notes and the embedded XMP packet; the date,
  // the camera model and the exposure stay.
  bool drop_private = false;
};

// The block for an output: the orientation 1 (the pixels are written as they
// are to be seen) unless the output keeps it, the pixel size tags the
// output's size, the preview picture dropped when the output is turned or
// reshaped, the colour space sRGB when converted.
// Tags the block lacks are not added, and a block with nothing to change is
// given back as it is. Empty when the block is no TIFF structure or the
// result would not fit one APP1 segment: no block is better than one that
// may turn the picture again.
QByteArray ExifForOutput(const QByteArray& block, const OutputExif& output);

// A JPEG file with its metadata rewritten by policy (MetadataPolicy) and its
// compressed pixels, colour profile and comment as they were. Private drops
// from Exif what drop_private drops, and from XMP and IPTC the location,
// the history, serial numbers and the names of owner, creator and artist;
// strip drops Exif, XMP and IPTC whole, but a picture whose orientation tag
// stands it upright keeps a block with that one tag. Empty when the file is
// no JPEG or its metadata cannot be read.
QByteArray JpegWithMetadataPolicy(const QByteArray& jpeg, int policy);

}  // namespace kelmarin
