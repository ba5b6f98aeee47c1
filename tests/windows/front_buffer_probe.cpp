// The platform's front-buffer copy in a window, alone: one red frame presented, then
// GetFrontBuffer into a desktop-sized A8R8G8B8 image surface, as documented. Prints what the
// copy holds at the client area's centre beside what GDI reads there. Under Wine the copy is
// black while the screen shows red, so the program's F12 files are black there.
#include <d3d8.h>
#include <windows.h>

#include <cstdio>

int main() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "front buffer probe";
    RegisterClassA(&windowClass);
    const HWND window = CreateWindowExA(0, windowClass.lpszClassName, "probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                        20, 30, 200, 150, nullptr, nullptr, windowClass.hInstance, nullptr);
    IDirect3D8* direct3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DDISPLAYMODE mode;
    D3DPRESENT_PARAMETERS parameters = {};
    IDirect3DDevice8* device = nullptr;
    if (!window || !direct3d || FAILED(direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) return 1;
    parameters.Windowed = TRUE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.BackBufferFormat = mode.Format;
    if (FAILED(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device)))
        return 1;
    for (int frame = 0; frame < 3; ++frame) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    RECT client;
    GetClientRect(window, &client);
    POINT centre = {client.right / 2, client.bottom / 2};
    ClientToScreen(window, &centre);
    IDirect3DSurface8* copy = nullptr;
    D3DLOCKED_RECT locked;
    if (FAILED(device->CreateImageSurface(mode.Width, mode.Height, D3DFMT_A8R8G8B8, &copy)) ||
        FAILED(device->GetFrontBuffer(copy)) || FAILED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return 1;
    const DWORD copied = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(locked.pBits) +
                                                        centre.y * locked.Pitch)[centre.x] & 0xFFFFFF;
    copy->UnlockRect();
    const HDC screen = GetDC(nullptr);
    const COLORREF shown = GetPixel(screen, centre.x, centre.y);
    ReleaseDC(nullptr, screen);
    std::printf("front buffer probe: GetFrontBuffer holds %06lx at the client area's centre, GDI reads "
                "%06lx (red is ff0000)\n", static_cast<unsigned long>(copied),
                static_cast<unsigned long>(GetRValue(shown) << 16 | GetGValue(shown) << 8 | GetBValue(shown)));
    copy->Release();
    device->Release();
    direct3d->Release();
    return 0;
}
