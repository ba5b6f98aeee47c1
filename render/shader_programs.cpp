// Loading the lighting programs, and the table of the seven lighting modes.
#include "render/shader_programs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <d3dx8.h>
#include <windows.h>

#include "core/device_globals.h"
#include "core/startup_config.h"

// Assembles shader text files into Direct3D 8 programs and describes, per lighting mode, which
// pixel programs the passes use. A load drops the old program, has D3DX assemble the file, creates
// the device program from the code and releases the code; a failure on the way shows one message
// box and leaves the handle at 0. The mode table names pixel programs by their index in the file
// list, so the two must change together. Loading needs a live device in d3dDevice.
const char* const vsOneLightFile = "Shaders/Vost_Tarnwick/vs11_one_light.txt";
const char* const vsTwoLightsFile = "Shaders/Vost_Tarnwick/vs11_two_lights.txt";
const char* const pixelProgramFiles[PixelProgramCount] = {
    "Shaders/Vost_Tarnwick/ps11_one_light.txt",
    "Shaders/Vost_Tarnwick/ps11_one_light_with_ambient.txt",
    "Shaders/Vost_Tarnwick/ps11_one_light_only_attenuation.txt",
    "Shaders/Vost_Tarnwick/ps11_one_light_without_specular.txt",
    "Shaders/Vost_Tarnwick/ps11_one_light_without_specular_with_ambient.txt",
    "Shaders/Vost_Tarnwick/ps14_one_light.txt",
    "Shaders/Vost_Tarnwick/ps14_one_light_with_ambient.txt",
    "Shaders/Vost_Tarnwick/ps14_one_light_only_attenuation.txt",
    "Shaders/Vost_Tarnwick/ps14_one_light_without_specular.txt",
    "Shaders/Vost_Tarnwick/ps14_one_light_without_specular_with_ambient.txt",
    "Shaders/Vost_Tarnwick/ps14_two_lights.txt",
    "Shaders/Vost_Tarnwick/ps14_two_lights_with_ambient.txt",
};

// Elements are read one behind the other, 16 floats or 64 bytes a vertex, so their order and sizes
// have to match the fields of LitVertex. The D3DVSD_REG numbers are the input registers the vertex
// programs read.
const DWORD litVertexDeclaration[] = {
    D3DVSD_STREAM(0),
    D3DVSD_REG(0, D3DVSDT_FLOAT3),  // position
    D3DVSD_REG(1, D3DVSDT_FLOAT3),  // normal
    D3DVSD_REG(2, D3DVSDT_FLOAT2),  // texture coordinate (u, 1 - v)
    D3DVSD_REG(3, D3DVSDT_FLOAT3),  // tangent
    D3DVSD_REG(4, D3DVSDT_FLOAT3),  // binormal
    D3DVSD_REG(5, D3DVSDT_FLOAT2),  // light registers of the pass
    D3DVSD_END(),
};

namespace {

// The first two numbers of an entry index pixelProgramFiles: mode 1 uses entries 1 and 0, with and
// without ambient. An entry's place is its mode number less one, so reordering renumbers the
// modes. A cube stage of -1 is skipped by the renderer.
const LightingMode modes[LightingModeCount] = {
    {"ps 1.1", 1, 0, 1, {2, -1}, false},
    {"ps 1.1 without specular", 4, 3, 1, {-1, -1}, false},
    {"ps 1.1 only attenuation", 2, 2, 1, {-1, -1}, false},
    {"ps 1.4", 6, 5, 1, {2, 4}, true},
    {"ps 1.4 without specular", 9, 8, 1, {4, -1}, true},
    {"ps 1.4 only attenuation", 7, 7, 1, {-1, -1}, true},
    {"ps 1.4 2 lights per pass", 11, 10, 2, {2, 3}, true},
};

// The messages of one program kind, in both languages where they have two.
struct ProgramTexts {
    const char* errorCaptionFormat;
    const char* missingEnglish;
    const char* missingSlovak;
    const char* createEnglish;
    const char* createSlovak;
};

const ProgramTexts vertexTexts = {"ERROR in vertex shader: %s",
                                  "Couldn't find file for vertex shader",
                                  "Nenajdeny subor pre vertex shader", "ERROR in vertex shader",
                                  "Chyba pri nacitavani vertex shader"};
const ProgramTexts pixelTexts = {"ERROR in pixel shader: %s", "Couldn't find file for pixel shader",
                                 "Nenajdeny subor pre pixel shader", "ERROR in pixel shader",
                                 "Chyba pri nacitavani pixel shader"};

// Assembles the file; on failure shows the one message that fits and gives null. An error
// text fails the load even when code came back too.
ID3DXBuffer* assembleProgram(const char* fileName, const ProgramTexts& texts) {
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    HRESULT result = D3DXAssembleShaderFromFileA(fileName, 0, nullptr, &code, &errors);
    if (errors) {
        size_t size = errors->GetBufferSize();
        // One byte more than the buffer, for a terminating zero of its own: 80 bytes of error text
        // take 81.
        char* text = static_cast<char*>(std::malloc(size + 1));
        if (text) {
            std::memcpy(text, errors->GetBufferPointer(), size);
            text[size] = 0;
        }
        errors->Release();
        char caption[512];
        std::snprintf(caption, sizeof caption, texts.errorCaptionFormat, fileName);
        MessageBoxA(mainWindow, text ? text : "", caption, MB_OK);
        std::free(text);
        if (code) code->Release();
        return nullptr;
    }
    // A failure without error text is reported as a missing file, whatever its cause.
    if (FAILED(result) || !code) {
        if (code) code->Release();
        MessageBoxA(mainWindow, fileName, inLanguage(texts.missingEnglish, texts.missingSlovak),
                    MB_OK);
        return nullptr;
    }
    // The caller owns this reference and has to release it.
    return code;
}

bool reportCreation(HRESULT created, const char* fileName, const ProgramTexts& texts) {
    if (SUCCEEDED(created)) return true;
    MessageBoxA(mainWindow, fileName, inLanguage(texts.createEnglish, texts.createSlovak), MB_OK);
    return false;
}

}  // namespace

const LightingMode* lightingModeInfo(int mode) {
    // Modes count from 1: 7 gives modes[6], while 0 and 8 give null.
    if (mode < 1 || mode > LightingModeCount) return nullptr;
    return &modes[mode - 1];
}

// Calls the device when a program is held, so the object has to go before the device does.
VertexShaderProgram::~VertexShaderProgram() {
    if (handle) d3dDevice->DeleteVertexShader(handle);
}

bool VertexShaderProgram::load(const char* fileName, const DWORD* declaration) {
    if (handle) d3dDevice->DeleteVertexShader(handle);
    handle = 0;
    ID3DXBuffer* code = assembleProgram(fileName, vertexTexts);
    if (!code) return false;
    HRESULT created = d3dDevice->CreateVertexShader(
        declaration, static_cast<const DWORD*>(code->GetBufferPointer()), &handle,
        vertexShaderUsage);
    code->Release();
    // Keeps the destructor and the next load from deleting a program that was never created.
    if (FAILED(created)) handle = 0;
    return reportCreation(created, fileName, vertexTexts);
}

PixelShaderProgram::~PixelShaderProgram() {
    if (handle) d3dDevice->DeletePixelShader(handle);
}

bool PixelShaderProgram::load(const char* fileName) {
    // The old program goes first, so a failed reload leaves none rather than the previous one.
    if (handle) d3dDevice->DeletePixelShader(handle);
    handle = 0;
    ID3DXBuffer* code = assembleProgram(fileName, pixelTexts);
    if (!code) return false;
    HRESULT created =
        d3dDevice->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &handle);
    code->Release();
    if (FAILED(created)) handle = 0;
    return reportCreation(created, fileName, pixelTexts);
}
