// The system clipboard as the library's clipboard interface: pictures go
// out and come in as device-independent bitmaps.
#pragma once

#include <QByteArray>

#include "platform/surfaces.h"

namespace kelmarin {

class QtClipboard {
 public:
  QtClipboard();
  zanto_clipboard* get() { return &callbacks_; }
  // Whether the clipboard holds a picture.
  static bool HasPicture();

 private:
  static int32_t Open(void* user);
  static void Close(void* user);
  static void Empty(void* user);
  static int32_t SetDib(void* user, void* block);
  static const void* GetDib(void* user, size_t* size);

  zanto_clipboard callbacks_;
  QByteArray held_;  // the bytes handed out by GetDib, until Close
};

}  // namespace kelmarin
