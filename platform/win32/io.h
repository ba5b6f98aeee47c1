// The platform run-time's low-level file header, as far as the program uses it: open and close
// are the host's, and the flag that asks the platform's run-time for a binary descriptor asks
// nothing of a host whose files have no text mode. The program includes <fcntl.h> for the
// other flags, as it would on the platform, where this flag lives there too.
#pragma once

#include <fcntl.h>
#include <unistd.h>

constexpr int O_BINARY = 0;
