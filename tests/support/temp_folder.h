// A fresh folder under /tmp for a test's files, removed with everything in it at the end of
// its life.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Without a trailing '/'.
    const std::string& path() const { return folderPath; }
    std::string file(const std::string& name) const { return folderPath + "/" + name; }
    // Each returns the written file's path.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::string folderPath;
};
