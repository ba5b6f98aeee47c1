// The named functions on the way to the call: the driver's message names the GL call, these the
// layer's code that made it (named where the executable exports its symbols, as the tests do).
#include "gl_message_callers.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>

std::string glMessageCallers() {
  void* frames[16];
  const int count = backtrace(frames, 16);
  char** symbols = backtrace_symbols(frames, count);
  std::string text;
  int named = 0;
  for (int frame = 1; symbols && frame < count && named < 6; ++frame) {
    // "module(name+offset) [address]"; the driver's own frames have no name.
    const std::string symbol = symbols[frame];
    const size_t open = symbol.find('('), plus = symbol.find('+', open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) continue;
    const std::string mangled = symbol.substr(open + 1, plus - open - 1);
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    text += "\n    in " + std::string(status == 0 ? readable : mangled.c_str());
    std::free(readable);
    ++named;
  }
  std::free(symbols);
  return text;
}
