/*
 * Makes a uniquely named folder on construction, writes files into it and removes the whole tree
 * on destruction; failing to create or write throws, while failing to remove is ignored.
 */
#include "temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

TempFolder::TempFolder() {
    char pattern[] = "/tmp/tarnwick_test_XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array.
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
    folderPath = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;  // a destructor must not throw
    std::filesystem::remove_all(folderPath, ignored);
}

std::string TempFolder::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string path = file(name);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
}

std::string TempFolder::write(const std::string& name, const std::string& text) const {
    return write(name, std::vector<uint8_t>(text.begin(), text.end()));
}
