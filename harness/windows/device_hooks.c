// The device's Present and TestCooperativeLevel, replaced in its method table.
#include "device_hooks.h"

#include <windows.h>

// Puts two functions in front of a Direct3D 8 device's Present and TestCooperativeLevel by
// rewriting slots of its method table. hookDevice saves the original pointers before it writes the
// slots, and the replacements forward to them. The callback, the lost flag and the saved pointers
// are single statics, shared by all devices using that table.
static BeforePresent beforePresentCall;
static int deviceLost;
static HRESULT(STDMETHODCALLTYPE* realPresent)(IDirect3DDevice8*, const RECT*, const RECT*, HWND,
                                                const RGNDATA*);
static HRESULT(STDMETHODCALLTYPE* realTestCooperativeLevel)(IDirect3DDevice8*);

static HRESULT STDMETHODCALLTYPE hookedPresent(IDirect3DDevice8* device, const RECT* source,
                                               const RECT* destination, HWND window,
                                               const RGNDATA* dirty) {
    if (beforePresentCall) beforePresentCall(device);
    return realPresent(device, source, destination, window, dirty);
}

static HRESULT STDMETHODCALLTYPE hookedTestCooperativeLevel(IDirect3DDevice8* device) {
    return deviceLost ? D3DERR_DEVICELOST : realTestCooperativeLevel(device);
}

// The table's page may be read-only, so it is made writable for the one store and then given its
// old protection back.
static int writeMethod(void** slot, void* replacement) {
    DWORD oldProtection;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &oldProtection)) return 0;
    *slot = replacement;
    VirtualProtect(slot, sizeof *slot, oldProtection, &oldProtection);
    return 1;
}

int hookDevice(IDirect3DDevice8* device, BeforePresent beforePresent) {
    IDirect3DDevice8Vtbl* methods = device->lpVtbl;
    beforePresentCall = beforePresent;
    // Saving the pointers a second time would make realPresent point at hookedPresent, which would
    // then call itself without end. The callback was already replaced above.
    if (methods->Present == hookedPresent) return 1;
    realPresent = methods->Present;
    realTestCooperativeLevel = methods->TestCooperativeLevel;
    return writeMethod((void**)&methods->Present, (void*)hookedPresent) &&
           writeMethod((void**)&methods->TestCooperativeLevel, (void*)hookedTestCooperativeLevel);
}

void setDeviceLost(int lost) {
    deviceLost = lost;
}
