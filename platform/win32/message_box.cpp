// MessageBoxA as an SDL message box. Every box is also written to stderr, so a scripted run
// shows each message; without a display, or when asked to, it answers its default button.
#include "win32_hooks.h"
#include "window_registry.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool autoAnswer = false;

struct Button {
    int id;
    const char* text;
};

std::vector<Button> buttonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
        case MB_YESNOCANCEL: return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
        case MB_YESNO: return {{IDYES, "Yes"}, {IDNO, "No"}};
        case MB_RETRYCANCEL: return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
        default: return {{IDOK, "OK"}};
    }
}

// MB_DEFBUTTONn picks the n-th button; one beyond the buttons falls back to the first.
size_t defaultIndex(UINT type, size_t count) {
    size_t index = (type & MB_DEFMASK) >> 8;
    return index < count ? index : 0;
}

// Escape answers Cancel where there is one; a box with only OK answers OK.
int escapeAnswer(const std::vector<Button>& buttons) {
    for (const Button& b : buttons)
        if (b.id == IDCANCEL) return IDCANCEL;
    return buttons.size() == 1 ? buttons[0].id : 0;
}

Uint32 iconFlags(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND: return SDL_MESSAGEBOX_ERROR;
        case MB_ICONEXCLAMATION: return SDL_MESSAGEBOX_WARNING;
        case MB_ICONQUESTION:
        case MB_ICONASTERISK: return SDL_MESSAGEBOX_INFORMATION;
        default: return 0;
    }
}

std::string withoutCarriageReturns(const char* text) {
    std::string out;
    for (const char* c = text; *c; ++c)
        if (*c != '\r') out += *c;
    return out;
}

}  // namespace

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    const char* caption = lpCaption ? lpCaption : "Error";  // the platform's default caption
    const char* text = lpText ? lpText : "";
    std::vector<Button> buttons = buttonsOf(uType);
    const Button& preset = buttons[defaultIndex(uType, buttons.size())];
    std::fprintf(stderr, "%s: %s\n", caption, withoutCarriageReturns(text).c_str());

    if (autoAnswer || withoutDisplay()) {
        std::fprintf(stderr, "  -> %s (answered automatically)\n", preset.text);
        return preset.id;
    }
    int escape = escapeAnswer(buttons);
    std::vector<SDL_MessageBoxButtonData> sdlButtons;
    for (const Button& b : buttons) {
        Uint32 flags = 0;
        if (&b == &preset) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (b.id == escape) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        sdlButtons.push_back({flags, b.id, b.text});
    }
    SDL_MessageBoxData box = {iconFlags(uType), win32SdlWindow(hWnd), caption, text,
                              static_cast<int>(sdlButtons.size()), sdlButtons.data(), nullptr};
    int answer = 0;
    // A display that cannot show the box must not hold the program: take the default.
    if (SDL_ShowMessageBox(&box, &answer) != 0) {
        std::fprintf(stderr, "  -> %s (no message box: %s)\n", preset.text, SDL_GetError());
        return preset.id;
    }
    // Closed without a button: what Escape would have answered, else the default.
    if (answer < 0) return escape ? escape : preset.id;
    return answer;
}

void win32SetAutoAnswerMessageBoxes(bool on) {
    autoAnswer = on;
}
