// The room's texture files: each design's diffuse map and, where it has one, its ready normal
// map ("dot3") or grey height map ("bump"), spread over the picture formats the program reads.
#pragma once

#include <string>

// Writes every texture file into folder (which ends in '/').
void writeRoomTextures(const std::string& folder);
