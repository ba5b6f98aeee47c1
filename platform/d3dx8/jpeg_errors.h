// A libjpeg error manager that hands control back to the decoding function instead of ending
// the process. Both the texture loader and the program's own picture reader use it.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

struct JpegErrors {
  jpeg_error_mgr standard;
  // Set by the decoding function with setjmp before its first library call. Errors jump here,
  // and so does the warning that the data ended: the library would fill the rest of the
  // picture in row by row, but the data is gone and the read fails anyway.
  std::jmp_buf escape;
};

// Fills `errors` and returns the manager for the decompression object's `err`. With
// `reportMessages` the error and the first warning go to the standard error stream, as the
// library's own manager writes them; otherwise messages are dropped.
jpeg_error_mgr* installJpegErrors(JpegErrors& errors, bool reportMessages);
