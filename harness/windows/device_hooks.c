// The device's Present, GetFrontBuffer and TestCooperativeLevel, replaced in its method table.
#include "device_hooks.h"

#include <windows.h>

// Routes three methods of a Direct3D 8 device through functions that add a callback before
// presenting, a callback after a front buffer copy, and a pretended loss of the device. hookDevice
// keeps the callbacks and the real methods in file statics and then overwrites the table slots, so
// one set serves every device that shares the table.
static BeforePresent beforePresentCall;
static AfterFrontBufferCopy afterFrontBufferCopyCall;
static int deviceLost;
static HRESULT(STDMETHODCALLTYPE* realPresent)(IDirect3DDevice8*, const RECT*, const RECT*, HWND,
                                                const RGNDATA*);
static HRESULT(STDMETHODCALLTYPE* realGetFrontBuffer)(IDirect3DDevice8*, IDirect3DSurface8*);
static HRESULT(STDMETHODCALLTYPE* realTestCooperativeLevel)(IDirect3DDevice8*);

static HRESULT STDMETHODCALLTYPE hookedPresent(IDirect3DDevice8* device, const RECT* source,
                                               const RECT* destination, HWND window,
                                               const RGNDATA* dirty) {
    // Runs while the back buffer still holds the frame; with the discard swap effect its contents
    // are undefined after presenting.
    if (beforePresentCall) beforePresentCall(device);
    return realPresent(device, source, destination, window, dirty);
}

// The platform's own call first, so that whatever it refuses stays refused.
static HRESULT STDMETHODCALLTYPE hookedGetFrontBuffer(IDirect3DDevice8* device,
                                                      IDirect3DSurface8* destination) {
    const HRESULT result = realGetFrontBuffer(device, destination);
    if (SUCCEEDED(result) && afterFrontBufferCopyCall) afterFrontBufferCopyCall(destination);
    return result;
}

static HRESULT STDMETHODCALLTYPE hookedTestCooperativeLevel(IDirect3DDevice8* device) {
    // While the flag is set the real method is not asked at all; setDeviceLost(0) brings its
    // answers back.
    return deviceLost ? D3DERR_DEVICELOST : realTestCooperativeLevel(device);
}

static int writeMethod(void** slot, void* replacement) {
    DWORD oldProtection;
    // The table may lie in read-only memory, where a plain write would crash. If the protection
    // cannot be changed, the slot stays as it was.
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &oldProtection)) return 0;
    *slot = replacement;
    // VirtualProtect fails without a place for the previous protection, so oldProtection is reused
    // for it.
    VirtualProtect(slot, sizeof *slot, oldProtection, &oldProtection);
    return 1;
}

int hookDevice(IDirect3DDevice8* device, BeforePresent beforePresent,
               AfterFrontBufferCopy afterFrontBufferCopy) {
    IDirect3DDevice8Vtbl* methods = device->lpVtbl;
    beforePresentCall = beforePresent;
    afterFrontBufferCopyCall = afterFrontBufferCopy;
    // On a table already hooked only the callbacks change. Saving the methods again would make
    // realPresent point to hookedPresent, which would then call itself without end.
    if (methods->Present == hookedPresent) return 1;
    // The real methods are saved before any slot is written, since a hook needs them from its
    // first call on.
    realPresent = methods->Present;
    realGetFrontBuffer = methods->GetFrontBuffer;
    realTestCooperativeLevel = methods->TestCooperativeLevel;
    return writeMethod((void**)&methods->Present, (void*)hookedPresent) &&
           writeMethod((void**)&methods->GetFrontBuffer, (void*)hookedGetFrontBuffer) &&
           writeMethod((void**)&methods->TestCooperativeLevel, (void*)hookedTestCooperativeLevel);
}

void setDeviceLost(int lost) {
    deviceLost = lost;
}
