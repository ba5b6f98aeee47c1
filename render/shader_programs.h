// The lighting programs: holders of one device vertex or pixel program each, the file set,
// the vertex declaration and which programs each of the seven lighting modes uses.
#pragma once

#include <cstdint>

#include <d3d8.h>

class VertexShaderProgram {
public:
    VertexShaderProgram() = default;
    VertexShaderProgram(const VertexShaderProgram&) = delete;
    VertexShaderProgram& operator=(const VertexShaderProgram&) = delete;
    virtual ~VertexShaderProgram();

    // Assembles the file and creates the device program; one message box on failure.
    bool load(const char* fileName, const DWORD* declaration);

    DWORD handle = 0;
};

class PixelShaderProgram {
public:
    PixelShaderProgram() = default;
    PixelShaderProgram(const PixelShaderProgram&) = delete;
    PixelShaderProgram& operator=(const PixelShaderProgram&) = delete;
    virtual ~PixelShaderProgram();

    bool load(const char* fileName);

    DWORD handle = 0;
};

constexpr int PixelProgramCount = 12;
// Programs 0 to 4 are ps 1.1; 5 to 11 are ps 1.4 and are loaded only when the device has it.
constexpr int FirstPs14Program = 5;

extern const char* const vsOneLightFile;
extern const char* const vsTwoLightsFile;
extern const char* const pixelProgramFiles[PixelProgramCount];

// The 64-byte lit vertex as vertex input registers v0 to v5 of stream 0.
extern const DWORD litVertexDeclaration[];

// What a lighting mode draws with. Modes are 1 to 7.
struct LightingMode {
    const char* label;       // as the statistics overlay shows it
    int firstPassProgram;    // index into the pixel programs
    int laterPassProgram;
    int lightsPerPass;       // 1, or 2 for mode 7
    int cubeStages[2];       // texture stages that get the normalization cube map, -1 for none
    bool needsPs14;
};

constexpr int LightingModeCount = 7;
// The mode's entry, or null for a value outside 1 to 7.
const LightingMode* lightingModeInfo(int mode);
