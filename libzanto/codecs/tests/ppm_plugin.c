/* A picture plug-in for the tests: binary PPM (P6) as 24-bit pictures and
 * binary PGM (P5) as 8-bit pictures with a grey colour table. Built several
 * times with different PLUGIN_* definitions to act as different plug-ins. */
#include <stdio.h>
#include <string.h>

#include "platform/block.h"
#include "zanto/codecs.h"

#ifndef PLUGIN_VERSION
#define PLUGIN_VERSION "00IN"
#endif
#ifndef PLUGIN_MARK
#define PLUGIN_MARK 0 /* written as the horizontal resolution of its pictures */
#endif

#define EXPORT __attribute__((visibility("default")))

/* Copies at most length bytes of text and adds a terminator only when room is left; it returns the
   count copied. For example, "00IN" into length 4 copies four bytes with no terminator and returns
   4. */
static int32_t Answer(const char* text, char* buffer, int32_t length) {
  int32_t n = (int32_t)strlen(text);
  if (n > length) n = length;
  memcpy(buffer, text, (size_t)n);
  if (n < length) buffer[n] = '\0';
  return n;
}

/* Item 0 is the version, 1 the name with the version appended, 2 the file patterns and 3 the
   format description. Any other number returns 0 and leaves buffer untouched. */
EXPORT int32_t GetPluginInfo(int32_t info_no, char* buffer, int32_t length) {
  switch (info_no) {
    case 0:
      return Answer(PLUGIN_VERSION, buffer, length);
    case 1:
      return Answer("PPM test plug-in " PLUGIN_VERSION, buffer, length);
    case 2:
      return Answer("*.ppm;*.pgm", buffer, length);
    case 3:
      return Answer("Portable pixmap", buffer, length);
    default:
      return 0;
  }
}

#ifndef PLUGIN_WITHOUT_IS_SUPPORTED
EXPORT int32_t IsSupported(const char* name, const void* data) {
  const unsigned char* d = (const unsigned char*)data;
  (void)name;
  /* Reads the first three bytes of data, so at least three must be readable: P6 or P5 followed by
     a newline or a space. */
  return d[0] == 'P' && (d[1] == '6' || d[1] == '5') && (d[2] == '\n' || d[2] == ' ');
}
#endif

struct Header {
  int grey, width, height;
};

/* Fails with 0 unless maxval is 255 and both sides lie in 1..10000. On success the final fgetc has
   consumed the single whitespace byte after maxval, leaving the file at the first pixel byte; a
   file ending there fails. */
static int ReadHeader(FILE* f, int32_t offset, struct Header* h) {
  char magic[3] = {0};
  int maxval = 0;
  if (fseek(f, offset, SEEK_SET) != 0) return 0;
  /* %2s stores at most two characters plus a terminator, which fits magic[3]. */
  if (fscanf(f, "%2s %d %d %d", magic, &h->width, &h->height, &maxval) != 4) return 0;
  if (magic[0] != 'P' || (magic[1] != '6' && magic[1] != '5') || maxval != 255) return 0;
  if (h->width < 1 || h->height < 1 || h->width > 10000 || h->height > 10000) return 0;
  h->grey = magic[1] == '5';
  return fgetc(f) != EOF;
}

EXPORT int32_t GetPictureInfo(const char* name, int32_t offset, uint32_t flag,
                              zanto_spi_picture_info* info) {
  struct Header h;
  /* Only flag 0, with name taken as a file path, opens anything; every other flag fails with 1. */
  FILE* f = flag == 0 ? fopen(name, "rb") : NULL;
  int ok = f && ReadHeader(f, offset, &h);
  if (f) fclose(f);
  if (!ok) return 1;
  memset(info, 0, sizeof *info);
  info->width = h.width;
  info->height = h.height;
  info->colour_depth = (int16_t)(h.grey ? 8 : 24);
  info->text = BlockAlloc(8); /* the host releases it */
  return 0;
}

/* memcpy stores the value in host byte order at any alignment. */
static void Put32(unsigned char* p, uint32_t v) { memcpy(p, &v, 4); }
static void Put16(unsigned char* p, uint16_t v) { memcpy(p, &v, 2); }

EXPORT int32_t GetPicture(const char* name, int32_t offset, uint32_t flag, void** info, void** bits,
                          zanto_spi_progress progress, intptr_t user) {
  struct Header h;
  FILE* f = flag == 0 ? fopen(name, "rb") : NULL;
  if (!f || !ReadHeader(f, offset, &h)) {
    if (f) fclose(f);
    return 2;
  }
  const int channels = h.grey ? 1 : 3;
  /* Rows are padded up to a multiple of 4 bytes: an RGB width of 5 gives 15 bytes, rounded to 16;
     a grey width of 5 gives 8. */
  const size_t stride = ((size_t)h.width * channels + 3) & ~(size_t)3;
  /* Grey pictures carry a 256-entry colour table of 4 bytes per entry after the 40-byte header. */
  const size_t table = h.grey ? 256 * 4 : 0;
  unsigned char* head = (unsigned char*)BlockAlloc(40 + table);
  unsigned char* rows = (unsigned char*)BlockAlloc(stride * (size_t)h.height);
  int failed = !head || !rows;
  for (int y = 0; !failed && y < h.height; ++y) {
    /* The file lists rows top first; they are stored bottom up, so file row 0 lands in the last
       buffer row. */
    unsigned char* row = rows + (size_t)(h.height - 1 - y) * stride;
    /* A short read fails the load. The padding bytes past width × channels are never written. */
    if (fread(row, (size_t)channels, (size_t)h.width, f) != (size_t)h.width) failed = 1;
    /* Swaps the file's R and B bytes so each RGB pixel is stored as BGR. */
    for (int x = 0; !h.grey && x < h.width; ++x) {
      unsigned char t = row[3 * x];
      row[3 * x] = row[3 * x + 2];
      row[3 * x + 2] = t;
    }
    /* A nonzero return from progress aborts the load, like a short read: both blocks are freed and
       2 is returned. */
    if (progress && progress(y, h.height, user)) failed = 1;
  }
  fclose(f);
  if (failed) {
    BlockFree(head);
    BlockFree(rows);
    return 2;
  }
  Put32(head, 40);
  Put32(head + 4, (uint32_t)h.width);
  Put32(head + 8, (uint32_t)h.height);
  Put16(head + 12, 1);
  Put16(head + 14, (uint16_t)(channels * 8));
  Put32(head + 24, PLUGIN_MARK);
  /* Entry i gets i in its first three bytes, giving a grey ramp; the fourth byte is not written. */
  for (size_t i = 0; i < table / 4; ++i) memset(head + 40 + 4 * i, (int)i, 3);
  *info = head;
  *bits = rows;
  return 0;
}

#ifdef PLUGIN_PROFILE
/* The profile of every picture it reads is a text naming the plug-in and the
 * offset it was asked at; PLUGIN_PROFILE_LIES claims one byte more than the
 * block holds. */
EXPORT int32_t GetColourProfile(const char* name, int32_t offset, uint32_t flag, void** profile,
                                int32_t* length) {
  struct Header h;
  char text[64];
  FILE* f = flag == 0 ? fopen(name, "rb") : NULL;
  int ok = f && ReadHeader(f, offset, &h);
  if (f) fclose(f);
  if (!ok) return 1;
  /* The length excludes the terminator, so the copied block holds no NUL. */
  snprintf(text, sizeof text, "profile of %d at %d", PLUGIN_MARK, (int)offset);
  *length = (int32_t)strlen(text);
  *profile = BlockAlloc((size_t)*length);
  if (!*profile) return 1;
  memcpy(*profile, text, (size_t)*length);
#ifdef PLUGIN_PROFILE_LIES
  *length += 1;
#endif
  return 0;
}
#endif
