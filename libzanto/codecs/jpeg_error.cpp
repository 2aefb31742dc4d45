#include "jpeg_error.h"

namespace zanto::codecs {
namespace {

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  // The codec object is destroyed by the frame that owns it, after the jump.
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void DropMessage(j_common_ptr cinfo) {
  // Warnings and traces never reach the user; formatting keeps the codec's
  // message state as the standard manager leaves it.
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
}

}  // namespace

jpeg_error_mgr* InitJpegError(JpegError& error) {
  jpeg_std_error(&error.manager);
  error.manager.error_exit = ErrorExit;
  error.manager.output_message = DropMessage;
  return &error.manager;
}

}  // namespace zanto::codecs
