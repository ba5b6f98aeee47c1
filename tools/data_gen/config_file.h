// The start-up configuration file's text.
#pragma once

#include <string>

std::string startupConfigText();
