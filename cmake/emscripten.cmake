# Compiling for the page with Debian's Emscripten: its own platform file, which emcmake would
# name, so that one toolchain file serves the program and the libraries built for it.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
