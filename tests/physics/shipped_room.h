// The room the program ships, loaded as the program loads it but without the texture steps
// that need a device.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "assets/ase_reader.h"
#include "assets/scene_model.h"

inline void loadShippedRoom(SceneModel& room) {
    std::strcpy(room.folder, "data/Vostdxmodel/");
    room.file = std::fopen("data/Vostdxmodel/room1.ase", "rb");
    ASSERT_NE(room.file, nullptr);
    const bool read = readAseFile(room);
    std::fclose(room.file);
    room.file = nullptr;
    ASSERT_TRUE(read);
    room.swapAxes();
    room.scaleModel(0.1f);
    room.computeBounds();
    for (SceneObject& object : room.objects) room.computeNormals(object);
}
