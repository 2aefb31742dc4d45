/*
 * Hosts image plug-ins loaded as shared libraries with dlopen. LoadSusiePlugIn opens one and
 * returns its entry points, GetSPIFilter reads file-type descriptions and patterns through its
 * GetPluginInfo, and SetAdrTable stores the caller's entry arrays in g_tables. FindPlugIn asks
 * each table row's IsSupported with the start of a file and returns the first row that accepts.
 * PlugInProfile and PlugInExif go on to that plug-in's optional entries, found via dladdr from its
 * IsSupported. The tables are shared global state, so SetAdrTable must run before any search can
 * find a plug-in.
 */
#include "susie_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/boundary.h"
#include "decoders.h"
#include "platform/block.h"
#include "platform/file.h"

namespace zanto::codecs {
namespace {

// The tables of SetAdrTable: the caller's arrays, kept until the next call.
struct Tables {
  // Number of rows used in each array; never negative.
  int32_t count = 0;
  void* const* is_supported = nullptr;
  void* const* get_picture = nullptr;
  void* const* get_preview = nullptr;
  void* const* get_picture_info = nullptr;
};
Tables g_tables;

// Room for 2048 bytes read after a 128-byte header as well as from the start.
constexpr size_t kProbeBytes = 2048 + 128;
constexpr int32_t kTextLength = 255;
// A plug-in that answers every information number would count forever.
constexpr int32_t kMaxFileTypes = 1000;

template <typename Fn>
Fn Entry(void* const* table, int32_t i) {
  // A missing table gives null for every row, and FindPlugIn skips those rows.
  return table ? reinterpret_cast<Fn>(table[i]) : nullptr;
}

template <typename Fn>
Fn Symbol(void* module, const char* name) {
  return reinterpret_cast<Fn>(dlsym(module, name));
}

// The tables hold only the published entries, so the optional ones are
// looked up in the module that holds the accepting IsSupported.
template <typename Fn>
Fn OptionalEntry(zanto_spi_is_supported is_supported, const char* name) {
  Dl_info where{};
  // dladdr maps the function's address to the file of the library that holds it.
  if (!dladdr(reinterpret_cast<void*>(is_supported), &where) || !where.dli_fname) return nullptr;
  // RTLD_NOLOAD returns a handle only when the library is already loaded, so nothing new is loaded
  // here.
  void* module = dlopen(where.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  if (!module) return nullptr;
  Fn entry = Symbol<Fn>(module, name);
  // Only the reference just taken goes; the program keeps the module loaded.
  dlclose(module);
  return entry;
}

}  // namespace

namespace {

// A block the accepting plug-in reports through the optional entry of that
// name, which has the shape of GetColourProfile.
int32_t PlugInBlock(const std::string& name, const char* entry_name, std::vector<uint8_t>& out) {
  PlugIn plugin;
  if (!FindPlugIn(name, plugin)) return kNoProfile;
  auto entry = OptionalEntry<zanto_spi_get_colour_profile>(plugin.is_supported, entry_name);
  if (!entry) return kNoProfile;
  // Asks first with no header offset and then past a 128-byte one; the first call that returns 0
  // decides, even if its block turns out unusable.
  for (int32_t offset : {0, 128}) {
    void* block = nullptr;
    int32_t length = 0;
    if (entry(name.c_str(), offset, 0, &block, &length) != 0) continue;
    // The plug-in's length is believed only within the block it made.
    const bool usable = block && length > 0 && static_cast<size_t>(length) <= BlockSize(block);
    if (usable) out.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
    BlockFree(block);
    return usable ? kProfileFound : kNoProfile;
  }
  return kNoProfile;
}

}  // namespace

int32_t PlugInProfile(const std::string& name, std::vector<uint8_t>& out) {
  return PlugInBlock(name, "GetColourProfile", out);
}

int32_t PlugInExif(const std::string& name, std::vector<uint8_t>& out) {
  return PlugInBlock(name, "GetExifBlock", out);
}

bool FindPlugIn(const std::string& name, PlugIn& found) {
  platform::ReadFile file(name);
  if (!file.ok()) return false;
  // A file shorter than the probe leaves zeros after its bytes.
  uint8_t probe[kProbeBytes] = {};
  if (file.ReadAt(0, probe, sizeof probe) <= 0) return false;
  for (int32_t i = 0; i < g_tables.count; ++i) {
    auto is_supported = Entry<zanto_spi_is_supported>(g_tables.is_supported, i);
    if (!is_supported) continue;
    // A plug-in accepts when either call returns non-zero.
    if (is_supported(name.c_str(), probe) == 0 && is_supported(name.c_str(), probe + 128) == 0)
      continue;
    found.is_supported = is_supported;
    found.get_picture = Entry<zanto_spi_get_picture>(g_tables.get_picture, i);
    found.get_preview = Entry<zanto_spi_get_picture>(g_tables.get_preview, i);
    found.get_picture_info = Entry<zanto_spi_get_picture_info>(g_tables.get_picture_info, i);
    return true;
  }
  return false;
}

}  // namespace zanto::codecs

extern "C" {

int32_t LoadSusiePlugIn(const char* path, void** out_module, char* name, void** out_get_plugin_info,
                        void** out_is_supported, void** out_get_picture, void** out_get_preview,
                        void** out_get_picture_info) {
  return zanto::Guarded<int32_t>(-1, [&]() -> int32_t {
    using namespace zanto::codecs;
    if (!path || !*path || !out_module || !out_get_plugin_info || !out_is_supported ||
        !out_get_picture || !out_get_preview || !out_get_picture_info)
      return -1;
    // A bare name would make the loader search the library path.
    std::string file = platform::NativePath(path, platform::kPathNarrow);
    // "x.spi" becomes "./x.spi", so it loads from the current directory.
    if (file.find('/') == std::string::npos) file = "./" + file;
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    *out_module = module;
    if (!module) return -1;
    // Closes the module and clears *out_module, so a refused load hands back no handle.
    auto refuse = [&](int32_t code) {
      dlclose(module);
      *out_module = nullptr;
      return code;
    };

    auto info = Symbol<zanto_spi_get_plugin_info>(module, "GetPluginInfo");
    if (!info) return refuse(-2);
    *out_get_plugin_info = reinterpret_cast<void*>(info);
    char text[kTextLength + 1] = {};
    info(0, text, kTextLength);
    // Number 0 is the version text, and the load is refused unless its third character is 'I'.
    if (text[2] != 'I') return refuse(-3);

    std::memset(text, 0, sizeof text);
    // Number 1 is the name; only its reported length, at most 255 bytes, is copied into name.
    const int32_t name_length = std::clamp(info(1, text, kTextLength), 0, kTextLength);
    if (name) std::memcpy(name, text, static_cast<size_t>(name_length));

    // count starts at 1, taking the first file type as present, then grows while number 2*count+2
    // (the pattern of type count) still answers, up to 1000.
    int32_t count = 1;
    while (count < kMaxFileTypes && info(2 * count + 2, text, kTextLength) > 0) ++count;

    auto is_supported = Symbol<zanto_spi_is_supported>(module, "IsSupported");
    if (!is_supported) return refuse(-4);
    auto get_picture = Symbol<zanto_spi_get_picture>(module, "GetPicture");
    if (!get_picture) return refuse(-5);
    *out_is_supported = reinterpret_cast<void*>(is_supported);
    *out_get_picture = reinterpret_cast<void*>(get_picture);
    *out_get_preview = reinterpret_cast<void*>(get_picture);
    *out_get_picture_info =
        reinterpret_cast<void*>(Symbol<zanto_spi_get_picture_info>(module, "GetPictureInfo"));
    // Returns the file-type count; -1 to -5 mark the refusals in the order the checks run. The
    // preview slot set above is GetPicture itself, and GetPictureInfo may be null.
    return count;
  });
}

int32_t GetSPIFilter(void* get_plugin_info, int32_t k, char* description, char* pattern) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    using zanto::codecs::kTextLength;
    auto info = reinterpret_cast<zanto_spi_get_plugin_info>(get_plugin_info);
    // The bound keeps 2*k+3 within int32; k = 0 asks number 3 for the description and number 2 for
    // the pattern.
    if (!info || !description || !pattern || k < 0 || k > (INT32_MAX - 3) / 2) return 0;
    auto ask = [&](int32_t number, char* buffer) {
      // Both buffers must hold kTextLength+1, 256 bytes, since each is cleared whole and
      // terminated at the clamped reply length.
      std::memset(buffer, 0, kTextLength + 1);
      const int32_t n = info(number, buffer, kTextLength);
      buffer[std::clamp(n, 0, kTextLength)] = '\0';
      return n > 0;
    };
    if (!ask(2 * k + 3, description)) return 0;
    if (!ask(2 * k + 2, pattern)) return 0;
    return -1;
  });
}

int32_t SetAdrTable(int32_t count, void* const* is_supported, void* const* get_picture,
                    void* const* get_preview, void* const* get_picture_info) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    // The arrays are kept, not copied, and replace any earlier tables; a negative count becomes 0.
    zanto::codecs::g_tables = {count > 0 ? count : 0, is_supported, get_picture, get_preview,
                               get_picture_info};
    return -1;
  });
}

}  // extern "C"
