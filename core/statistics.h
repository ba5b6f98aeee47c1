// Draw statistics of the lit passes: reset at the start of each frame's scene, advanced by
// the counted draw call, shown by the statistics overlay.
#pragma once

extern int drawPrimitiveCount;
extern int vertexCount;
extern int triangleCount;
