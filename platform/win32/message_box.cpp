// MessageBoxA: its buttons, default and Escape answers. Every box is also written to stderr, so
// a scripted run shows each message; without a display, or when asked to, it answers its
// default button. The host shows the box (message_box_dialog.h).
#include "message_box_dialog.h"
#include "win32_hooks.h"
#include "window_registry.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool autoAnswer = false;

std::vector<MessageBoxButton> buttonsOf(UINT type) {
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
int escapeAnswer(const std::vector<MessageBoxButton>& buttons) {
    for (const MessageBoxButton& b : buttons)
        if (b.id == IDCANCEL) return IDCANCEL;
    return buttons.size() == 1 ? buttons[0].id : 0;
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
    const std::vector<MessageBoxButton> buttons = buttonsOf(uType);
    const MessageBoxButton& preset = buttons[defaultIndex(uType, buttons.size())];
    std::fprintf(stderr, "%s: %s\n", caption, withoutCarriageReturns(text).c_str());

    if (autoAnswer || withoutDisplay()) {
        std::fprintf(stderr, "  -> %s (answered automatically)\n", preset.text);
        return preset.id;
    }
    const int escape = escapeAnswer(buttons);
    const MessageBoxRequest request = {hWnd, uType, caption, text, buttons, preset.id, escape};
    const char* failure = nullptr;
    const int answer = showMessageBoxDialog(request, failure);
    // A display that cannot show the box must not hold the program: take the default.
    if (failure) {
        std::fprintf(stderr, "  -> %s (no message box: %s)\n", preset.text, failure);
        return preset.id;
    }
    // Closed without a button: what Escape would have answered, else the default.
    if (answer <= 0) return escape ? escape : preset.id;
    return answer;
}

void win32SetAutoAnswerMessageBoxes(bool on) {
    autoAnswer = on;
}
