// The JPEG XL import filter: the entry points the picture host looks up.
#include "jxl_read.h"
#include "plugin_file.h"

namespace {
// The whole file is read into memory; larger ones are left to other tools.
constexpr size_t kMaxFileBytes = size_t{1} << 32;
}  // namespace

// Hands AnswerInfo the plug-in's four descriptive strings together with the caller's buffer and
// its length.
PLUGIN_EXPORT int32_t GetPluginInfo(int32_t info_no, char* buffer, int32_t length) {
  return plugins::AnswerInfo(info_no, {"00IN", "JPEG XL plug-in (libjxl)", "*.jxl", "JPEG XL"},
                             buffer, length);
}

// Decides by content alone and ignores the name; IsJxl may read the first 12 bytes of data.
PLUGIN_EXPORT int32_t IsSupported(const char*, const void* data) {
  return data && plugins::jxl::IsJxl(static_cast<const uint8_t*>(data)) ? 1 : 0;
}

// Like the entry points below, this passes to a shared plugins helper the file limit and the JPEG
// XL reader it needs.
PLUGIN_EXPORT int32_t GetPictureInfo(const char* name, int32_t offset, uint32_t flag,
                                     zanto_spi_picture_info* info) {
  return plugins::PictureInfoOf(name, offset, flag, kMaxFileBytes, info, plugins::jxl::ReadJxlSize);
}

PLUGIN_EXPORT int32_t GetPicture(const char* name, int32_t offset, uint32_t flag, void** info,
                                 void** bits, zanto_spi_progress progress, intptr_t user) {
  // DecodeJxl does the decoding; the host's progress callback and user value are passed through
  // unchanged.
  return plugins::PictureOf(name, offset, flag, kMaxFileBytes, info, bits, progress, user,
                            plugins::jxl::DecodeJxl);
}

PLUGIN_EXPORT int32_t GetColourProfile(const char* name, int32_t offset, uint32_t flag,
                                       void** profile, int32_t* length) {
  return plugins::ProfileOf(name, offset, flag, kMaxFileBytes, profile, length,
                            plugins::jxl::ReadJxlProfile);
}

PLUGIN_EXPORT int32_t GetExifBlock(const char* name, int32_t offset, uint32_t flag, void** block,
                                   int32_t* length) {
  return plugins::ExifOf(name, offset, flag, kMaxFileBytes, block, length,
                         plugins::jxl::ReadJxlExif);
}
