#include "png_info.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace zanto::codecs {
namespace {

// Everything libpng allocates for one summary comes out of this budget. Its
// own limits are not enough: a chunk longer than the chunk limit is only a
// warning on reading (libpng then allocates the length the file claims), and
// up to a thousand text chunks may each inflate to the limit.
constexpr size_t kSummaryBudget = 8u << 20;
constexpr png_alloc_size_t kMaxChunkBytes = 4u << 20;
constexpr png_uint_32 kMaxCachedChunks = 64;

struct InfoJob {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::jmp_buf jump;
  ByteSource* source = nullptr;
  size_t budget_left = kSummaryBudget;
  ~InfoJob() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Blocks carry their size in front, so that freeing returns it to the budget.
constexpr size_t kBlockPrefix = 16;

png_voidp BudgetAlloc(png_structp png, png_alloc_size_t n) {
  auto* job = static_cast<InfoJob*>(png_get_mem_ptr(png));
  if (n > job->budget_left || job->budget_left - n < kBlockPrefix) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(n + kBlockPrefix));
  if (!block) return nullptr;
  std::memcpy(block, &n, sizeof n);
  job->budget_left -= n + kBlockPrefix;
  return block + kBlockPrefix;
}

void BudgetFree(png_structp png, png_voidp p) {
  if (!p) return;
  auto* job = static_cast<InfoJob*>(png_get_mem_ptr(png));
  auto* block = static_cast<unsigned char*>(p) - kBlockPrefix;
  png_alloc_size_t n;
  std::memcpy(&n, block, sizeof n);
  job->budget_left += n + kBlockPrefix;
  std::free(block);
}

[[noreturn]] void OnError(png_structp png, png_const_charp) {
  std::longjmp(static_cast<InfoJob*>(png_get_error_ptr(png))->jump, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep data, size_t n) {
  if (static_cast<InfoJob*>(png_get_io_ptr(png))->source->Read(data, n) != n)
    png_error(png, "truncated");
}

// The only frame that libpng's error handler jumps to.
bool RunInfo(InfoJob& job) {
  if (setjmp(job.jump)) return false;
  png_set_read_fn(job.png, &job, ReadData);
  png_set_sig_bytes(job.png, 8);
  png_set_chunk_malloc_max(job.png, kMaxChunkBytes);
  png_set_chunk_cache_max(job.png, kMaxCachedChunks);
  png_read_info(job.png, job.info);
  return true;
}

// tEXt and zTXt chunks are Latin-1.
std::string Latin1ToUtf8(const char* text, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The first `chars` characters of UTF-8 text.
std::string Utf8Prefix(const char* text, size_t n, size_t chars) {
  size_t i = 0;
  for (size_t seen = 0; i < n; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == chars) break;
  }
  return std::string(text, i);
}

}  // namespace

bool ReadPngSummary(ByteSource& source, PngSummary& out) {
  png_byte signature[8];
  if (source.Read(signature, 8) != 8 || png_sig_cmp(signature, 0, 8) != 0) return false;
  std::unique_ptr<InfoJob> job(new (std::nothrow) InfoJob);
  if (!job) return false;
  job->source = &source;
  job->png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, job.get(), OnError, OnWarning,
                                      job.get(), BudgetAlloc, BudgetFree);
  if (!job->png) return false;
  job->info = png_create_info_struct(job->png);
  if (!job->info || !RunInfo(*job)) return false;

  out.width = png_get_image_width(job->png, job->info);
  out.height = png_get_image_height(job->png, job->info);
  out.depth = png_get_bit_depth(job->png, job->info) * png_get_channels(job->png, job->info);
  png_textp texts = nullptr;
  const int count = png_get_text(job->png, job->info, &texts, nullptr);
  for (int i = 0; i < count; ++i) {
    const png_text& t = texts[i];
    const char* text = t.text ? t.text : "";
    const size_t length =
        t.compression >= PNG_ITXT_COMPRESSION_NONE ? t.itxt_length : t.text_length;
    PngText entry;
    entry.keyword = Latin1ToUtf8(t.key, std::min<size_t>(std::strlen(t.key), 79));
    entry.text = t.compression >= PNG_ITXT_COMPRESSION_NONE
                     ? Utf8Prefix(text, length, 255)
                     : Latin1ToUtf8(text, std::min<size_t>(length, 255));
    out.texts.push_back(std::move(entry));
  }
  return true;
}

}  // namespace zanto::codecs
