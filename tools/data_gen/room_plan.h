// A top-down plan of the room (north up) with its lights, the paths of the moving lights and
// the camera's start, for the documentation.
#pragma once

#include <vector>

#include "picture.h"
#include "room_layout.h"

Picture drawRoomPlan(const RoomLayout& layout, const std::vector<RoomLight>& lights);
