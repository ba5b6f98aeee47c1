// WebAssembly's stack cannot be walked from the program: the browser's console shows it.
#include "gl_message_callers.h"

std::string glMessageCallers() {
  return {};
}
