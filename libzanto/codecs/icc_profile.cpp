// The colour profile a picture file carries, found by the file's first bytes.
#include <algorithm>
#include <vector>

#include "core/boundary.h"
#include "decoders.h"
#include "platform/block.h"
#include "susie_host.h"
#include "zanto.h"

extern "C" int32_t GetICCProfile(const void* path, int32_t path_mode, void** out_block,
                                 int32_t* out_length) {
  return zanto::Guarded<int32_t>(zanto::codecs::kProfileDamaged, [&]() -> int32_t {
    using namespace zanto::codecs;
    if (!out_block || !out_length) return 1;
    platform::ReadFile file(platform::NativePath(path, path_mode));
    if (!file.ok()) return 1;
    uint8_t head[3] = {};
    size_t got = 0;
    if (!file.ReadFullAt(0, head, sizeof head, &got)) return kProfileDamaged;
    std::vector<uint8_t> profile;
    ByteSource source(file, 0);
    int32_t code = kNoProfile;
    if (got == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
      code = ReadJpegProfile(source, profile);
    else if (got == 3 && head[0] == 0x89 && head[1] == 'P' && head[2] == 'N')
      code = ReadPngProfile(source, profile);
    else
      code = PlugInProfile(platform::NativePath(path, path_mode), profile);
    if (code != kProfileFound) return code;
    // An empty profile or one past what a JPEG file can carry is no use to anyone.
    if (profile.empty() || profile.size() > kMaxJpegProfileBytes) return kNoProfile;
    void* block = BlockAlloc(profile.size());
    if (!block) return kProfileDamaged;
    std::copy(profile.begin(), profile.end(), static_cast<uint8_t*>(block));
    *out_block = block;
    *out_length = static_cast<int32_t>(profile.size());
    return -1;
  });
}
