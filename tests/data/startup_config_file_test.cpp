// The shipped configuration through the program's reader: a window of 800 x 600 and every
// key written out with a comment.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "core/startup_config.h"
#include "startup_config_reader.h"

namespace {

TEST(ShippedConfig, AsksForAWindowOf800By600) {
    EXPECT_FALSE(readStartupConfig());
    EXPECT_EQ(configWidth, 800);
    EXPECT_EQ(configHeight, 600);
    EXPECT_EQ(configColorBits, 32);
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(language, LanguageEnglish);
    EXPECT_FALSE(synchronization);
    EXPECT_EQ(multisample, 0);
}

TEST(ShippedConfig, WritesEveryKeyWithAComment) {
    std::FILE* file = std::fopen("data/init.txt", "rb");
    ASSERT_NE(file, nullptr);
    char key[configLineSize], value[configLineSize];
    std::set<std::string> keys;
    while (splitConfigLine(file, key, value)) {
        if (key[0] != '\0') keys.insert(key);
    }
    std::fclose(file);
    EXPECT_EQ(keys, (std::set<std::string>{"width", "height", "colorbit", "fullscreen", "language",
                                           "synchronization", "multisample"}));
    file = std::fopen("data/init.txt", "rb");
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        // A key line: '=' before any '/'; its comment follows the value.
        const char* equals = std::strchr(line, '=');
        const char* slash = std::strchr(line, '/');
        if (equals && (!slash || equals < slash)) {
            EXPECT_NE(slash, nullptr) << line;
        }
    }
    std::fclose(file);
}

}  // namespace
