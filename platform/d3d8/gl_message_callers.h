// The layer's functions on the way to a GL call that drew a driver message, as far as the host
// can tell them.
#pragma once

#include <string>

// "\n    in name" for each named caller, innermost first; empty where the host cannot walk its stack.
std::string glMessageCallers();
