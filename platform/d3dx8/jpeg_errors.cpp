// The libjpeg error manager that returns to the decoder.
#include "jpeg_errors.h"

#include <jerror.h>

namespace {

[[noreturn]] void escape(j_common_ptr info) {
  (*info->err->output_message)(info);
  std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->escape, 1);
}

// Level -1 is a warning about the data; levels 0 and up are trace messages.
void onMessage(j_common_ptr info, int level) {
  if (level >= 0) return;
  if (info->err->msg_code == JWRN_JPEG_EOF) escape(info);
  if (info->err->num_warnings++ == 0) (*info->err->output_message)(info);
}

void dropMessage(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* installJpegErrors(JpegErrors& errors, bool reportMessages) {
  jpeg_std_error(&errors.standard);
  errors.standard.error_exit = escape;
  errors.standard.emit_message = onMessage;
  if (!reportMessages) errors.standard.output_message = dropMessage;
  return &errors.standard;
}
