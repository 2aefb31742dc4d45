// Glue to exiv2. It was chosen over libexif because it writes a changed tag
// back in place when the new value fits ("non-intrusive" writing), so the rest
// of the block, maker notes above all, whose inner offsets break when a block
// is rebuilt, stays byte for byte; libexif always rebuilds the whole block.
#include "exif_tags.h"

#include <exiv2/exiv2.hpp>

#include <cstring>
#include <mutex>
#include <optional>

namespace kelmarin {
namespace {

const char kExifMark[] = "Exif\0\0";  // 6 bytes before the TIFF structure
constexpr qsizetype kMarkSize = 6;
constexpr qsizetype kMaxSegmentPayload = 65533;

void QuietLibrary() {
  // Damaged blocks are our caller's business, not lines on stderr.
  static std::once_flag once;
  std::call_once(once, [] { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); });
}

bool IsExifBlock(const QByteArray& block) {
  return block.size() > kMarkSize + 8 && std::memcmp(block.constData(), kExifMark, kMarkSize) == 0;
}

const Exiv2::byte* Tiff(const QByteArray& block) {
  return reinterpret_cast<const Exiv2::byte*>(block.constData()) + kMarkSize;
}

uint32_t TiffSize(const QByteArray& block) {
  return static_cast<uint32_t>(block.size() - kMarkSize);
}

// IFD1: the small preview picture and its tags.
bool HasPreview(const Exiv2::ExifData& data) {
  for (const Exiv2::Exifdatum& d : data)
    if (d.groupName() == "Thumbnail") return true;
  return false;
}

std::optional<int64_t> Number(const Exiv2::ExifData& data, const char* key) {
  const auto it = data.findKey(Exiv2::ExifKey(key));
  if (it == data.end() || it->count() < 1) return std::nullopt;
#if EXIV2_TEST_VERSION(0, 28, 0)
  return it->toInt64();
#else
  return it->toLong();
#endif
}

// Sets a tag that the block has, in the type it has where the value fits, so
// that the tag can be written back in place.
bool SetNumber(Exiv2::ExifData& data, const char* key, uint32_t value) {
  const auto it = data.findKey(Exiv2::ExifKey(key));
  if (it == data.end()) return false;
  if (Number(data, key) == int64_t{value} && it->count() == 1) return false;
  if (it->typeId() == Exiv2::unsignedShort && value <= 0xFFFF)
    *it = static_cast<uint16_t>(value);
  else
    *it = value;
  return true;
}

// The private tags, as exiv2 names them, outside the GPS group and the
// maker notes, which go whole.
constexpr const char* kPrivateKeys[] = {
    "Exif.Image.GPSTag",           "Exif.Image.Artist",
    "Exif.Image.XPAuthor",         "Exif.Image.CameraSerialNumber",
    "Exif.Image.XMLPacket",        "Exif.Photo.CameraOwnerName",
    "Exif.Photo.BodySerialNumber", "Exif.Photo.LensSerialNumber",
    "Exif.Photo.MakerNote",        "Exif.Image.ImageHistory",
};

bool IsPrivate(const Exiv2::Exifdatum& d) {
  // The maker notes come decoded into groups of their own, with the
  // "MakerNote" group saying where they lay.
  const std::string group = d.groupName();
  if (group == "GPSInfo" || group == "MakerNote" || Exiv2::ExifTags::isMakerGroup(group))
    return true;
  for (const char* key : kPrivateKeys)
    if (d.key() == key) return true;
  return false;
}

// Drops the private tags; whether any was there.
bool DropPrivate(Exiv2::ExifData& data) {
  bool dropped = false;
  for (auto it = data.begin(); it != data.end();) {
    if (IsPrivate(*it)) {
      it = data.erase(it);
      dropped = true;
    } else {
      ++it;
    }
  }
  return dropped;
}

// XMP and IPTC keys that tell where, who or which serial, by the words in
// their names.
bool IsPrivateName(const std::string& key) {
  static const char* const kWords[] = {"GPS",      "Location", "City",   "State",  "Country",
                                       "Province", "History",  "Serial", "Owner",  "creator",
                                       "Creator",  "Artist",   "Author", "Byline", "Contact"};
  for (const char* word : kWords)
    if (key.find(word) != std::string::npos) return true;
  return false;
}

template <typename Data>
void DropPrivateNames(Data& data) {
  for (auto it = data.begin(); it != data.end();)
    it = IsPrivateName(it->key()) ? data.erase(it) : std::next(it);
}

}  // namespace

int ExifOrientation(const QByteArray& block) {
  if (!IsExifBlock(block)) return 1;
  QuietLibrary();
  try {
    Exiv2::ExifData data;
    Exiv2::ExifParser::decode(data, Tiff(block), TiffSize(block));
    const std::optional<int64_t> v = Number(data, "Exif.Image.Orientation");
    return v && *v >= 1 && *v <= 8 ? static_cast<int>(*v) : 1;
  } catch (...) {
    return 1;
  }
}

QByteArray ExifForOutput(const QByteArray& block, const OutputExif& output) {
  if (!IsExifBlock(block) || output.width < 1 || output.height < 1) return {};
  QuietLibrary();
  try {
    QByteArray copy(block.constData(), block.size());  // encode writes into it
    const auto* tiff = reinterpret_cast<const Exiv2::byte*>(copy.data()) + kMarkSize;
    Exiv2::ExifData data;
    const Exiv2::ByteOrder order = Exiv2::ExifParser::decode(data, tiff, TiffSize(copy));
    bool changed = !output.keeps_orientation && SetNumber(data, "Exif.Image.Orientation", 1);
    changed |= SetNumber(data, "Exif.Photo.PixelXDimension", static_cast<uint32_t>(output.width));
    changed |= SetNumber(data, "Exif.Photo.PixelYDimension", static_cast<uint32_t>(output.height));
    if (output.srgb) changed |= SetNumber(data, "Exif.Photo.ColorSpace", 1);
    if (output.drop_private) changed |= DropPrivate(data);
    if ((output.turned || output.reshaped) && HasPreview(data)) {
      Exiv2::ExifThumb(data).erase();
      changed = true;
    }
    if (!changed) return block;
    Exiv2::Blob rebuilt;
    const Exiv2::WriteMethod how =
        Exiv2::ExifParser::encode(rebuilt, tiff, TiffSize(copy), order, data);
    QByteArray result(kExifMark, kMarkSize);
    if (how == Exiv2::wmNonIntrusive)
      result.append(copy.constData() + kMarkSize, copy.size() - kMarkSize);
    else
      result.append(reinterpret_cast<const char*>(rebuilt.data()),
                    static_cast<qsizetype>(rebuilt.size()));
    if (result.size() <= kMarkSize || result.size() > kMaxSegmentPayload) return {};
    return result;
  } catch (...) {
    return {};
  }
}

QByteArray JpegWithMetadataPolicy(const QByteArray& jpeg, int policy) {
  if (jpeg.size() < 4 || uint8_t(jpeg[0]) != 0xFF || uint8_t(jpeg[1]) != 0xD8) return {};
  QuietLibrary();
  try {
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()),
                                           long(jpeg.size()));
    if (!image.get() || image->imageType() != Exiv2::ImageType::jpeg) return {};
    image->readMetadata();
    if (policy == 1) {
      DropPrivate(image->exifData());
      DropPrivateNames(image->xmpData());
      DropPrivateNames(image->iptcData());
    } else if (policy == 2) {
      const std::optional<int64_t> orientation =
          Number(image->exifData(), "Exif.Image.Orientation");
      image->clearExifData();
      image->clearXmpData();
      image->clearXmpPacket();
      image->clearIptcData();
      // The pixels are not turned here: the tag is what stands them upright.
      if (orientation && *orientation >= 2 && *orientation <= 8)
        image->exifData()["Exif.Image.Orientation"] = static_cast<uint16_t>(*orientation);
    }
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf bytes = io.read(long(io.size()));
#if EXIV2_TEST_VERSION(0, 28, 0)
    return QByteArray(reinterpret_cast<const char*>(bytes.c_data()), qsizetype(bytes.size()));
#else
    return QByteArray(reinterpret_cast<const char*>(bytes.pData_), qsizetype(bytes.size_));
#endif
  } catch (...) {
    return {};
  }
}

}  // namespace kelmarin
