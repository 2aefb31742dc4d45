/*
 * Connects the library's clipboard callbacks to the Qt system clipboard, converting between QImage
 * and packed 24-bit bottom-up DIB blocks that carry a 40-byte info header. SetDib decodes a
 * library block into a QImage and publishes it. GetDib encodes the clipboard image into held_,
 * which backs the returned pointer until Close clears it, so the library must finish reading
 * before Close.
 */
#include "qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <cstring>

#include "platform/block.h"

namespace kelmarin {
namespace {

// The size of the info header, which is also where the pixel rows start because no palette is
// written or read.
constexpr int kInfoHeader = 40;

// memcpy reads the field without requiring the block to be 4-byte aligned.
int32_t Field32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

void Put32(QByteArray& out, int offset, int32_t v) { std::memcpy(out.data() + offset, &v, 4); }

}  // namespace

QtClipboard::QtClipboard() : callbacks_{this, &Open, &Close, &Empty, &SetDib, &GetDib} {}

bool QtClipboard::HasPicture() {
  const QClipboard* c = QGuiApplication::clipboard();
  return c && c->mimeData() && c->mimeData()->hasImage();
}

int32_t QtClipboard::Open(void*) { return QGuiApplication::clipboard() != nullptr; }

void QtClipboard::Close(void* user) { static_cast<QtClipboard*>(user)->held_.clear(); }

void QtClipboard::Empty(void*) { QGuiApplication::clipboard()->clear(); }

int32_t QtClipboard::SetDib(void*, void* block) {
  // A 24-bit bottom-up DIB, as the library makes them.
  const auto* bytes = static_cast<const uint8_t*>(block);
  // In the info-header layout the width sits at offset 4 and the height at offset 8; a
  // non-positive value in either is rejected.
  const int32_t w = Field32(bytes + 4), h = Field32(bytes + 8);
  if (w <= 0 || h <= 0) return 0;
  QImage image(w, h, QImage::Format_BGR888);
  if (image.isNull()) return 0;
  // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes per row, padded to 16.
  const int stride = (w * 3 + 3) & ~3;
  // The block is bottom-up, so image row y comes from stored row h - 1 - y.
  for (int y = 0; y < h; ++y)
    std::memcpy(image.scanLine(y), bytes + kInfoHeader + int64_t(h - 1 - y) * stride,
                size_t(w) * 3);
  QGuiApplication::clipboard()->setImage(image);
  BlockFree(block);
  return 1;
}

const void* QtClipboard::GetDib(void* user, size_t* size) {
  auto* self = static_cast<QtClipboard*>(user);
  // BGR888 has the same blue, green, red byte order as a 24-bit DIB row, so rows copy with plain
  // memcpy.
  const QImage image = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_BGR888);
  if (image.isNull()) return nullptr;
  const int w = image.width(), h = image.height();
  const int stride = (w * 3 + 3) & ~3;
  // The zero fill leaves the remaining header fields (compression and the rest) and each row's
  // padding bytes at zero.
  self->held_ = QByteArray(kInfoHeader + qsizetype(stride) * h, '\0');
  Put32(self->held_, 0, kInfoHeader);
  Put32(self->held_, 4, w);
  Put32(self->held_, 8, h);
  // At offset 12 the planes count (1) takes the low 16 bits and the bit count (24) the high 16
  // bits.
  const int32_t planes_and_bits = 1 | (24 << 16);
  Put32(self->held_, 12, planes_and_bits);
  for (int y = 0; y < h; ++y)
    std::memcpy(self->held_.data() + kInfoHeader + qsizetype(h - 1 - y) * stride,
                image.constScanLine(y), size_t(w) * 3);
  *size = size_t(self->held_.size());
  return self->held_.constData();
}

}  // namespace kelmarin
