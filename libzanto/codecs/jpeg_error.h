// The error manager of the JPEG reader and writer: an error jumps back to the
// one function per direction that set the jump, and messages are dropped.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace zanto::codecs {

struct JpegError {
  jpeg_error_mgr manager;  // first, so the codec's error pointer leads back here
  std::jmp_buf jump;
};

// Installs the standard manager with error exit and output replaced.
jpeg_error_mgr* InitJpegError(JpegError& error);

}  // namespace zanto::codecs
