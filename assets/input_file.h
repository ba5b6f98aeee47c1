// InputFile: a binary file open for reading, closed on every path, whose reads report short
// ones and whose remaining size bounds what a header may ask to allocate.
#pragma once

#include <cstdint>
#include <cstdio>

class InputFile {
public:
    explicit InputFile(const char* path) : file(std::fopen(path, "rb")) {
        if (file && (std::fseek(file, 0, SEEK_END) != 0 || (size = std::ftell(file)) < 0 ||
                     std::fseek(file, 0, SEEK_SET) != 0)) {
            std::fclose(file);
            file = nullptr;
        }
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() {
        if (file) std::fclose(file);
    }

    bool isOpen() const { return file != nullptr; }
    FILE* handle() const { return file; }

    bool read(void* into, size_t bytes) { return std::fread(into, 1, bytes, file) == bytes; }
    bool skip(int64_t bytes) {
        return bytes <= remaining() && std::fseek(file, static_cast<long>(bytes), SEEK_CUR) == 0;
    }
    int64_t remaining() const { return size - std::ftell(file); }

private:
    FILE* file;
    long size = 0;
};

inline uint16_t readLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t readLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
