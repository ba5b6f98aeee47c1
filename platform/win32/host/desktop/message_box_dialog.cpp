// The message box as an SDL message box.
#include "message_box_dialog.h"
#include "win32_hooks.h"

#include <SDL.h>

namespace {

// SDL has only error, warning and information icons, so a question shares the information one; a
// type without an icon adds no flag.
Uint32 iconFlags(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND: return SDL_MESSAGEBOX_ERROR;
        case MB_ICONEXCLAMATION: return SDL_MESSAGEBOX_WARNING;
        case MB_ICONQUESTION:
        case MB_ICONASTERISK: return SDL_MESSAGEBOX_INFORMATION;
        default: return 0;
    }
}

}  // namespace

int showMessageBoxDialog(const MessageBoxRequest& request, const char*& failure) {
    std::vector<SDL_MessageBoxButtonData> sdlButtons;
    for (const MessageBoxButton& b : request.buttons) {
        Uint32 flags = 0;
        // One button may take both keys: a lone OK is preset and Escape answer alike. For Yes/No
        // the Escape answer is 0, which matches no button.
        if (b.id == request.presetAnswer) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (b.id == request.escapeAnswer) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        sdlButtons.push_back({flags, b.id, b.text});
    }
    SDL_MessageBoxData box = {iconFlags(request.type), win32SdlWindow(request.owner), request.caption,
                              request.text, static_cast<int>(sdlButtons.size()), sdlButtons.data(),
                              nullptr};
    int answer = 0;
    // The caller tells failure by this pointer, not by the 0 returned with it.
    if (SDL_ShowMessageBox(&box, &answer) != 0) {
        failure = SDL_GetError();
        return 0;
    }
    // SDL gives -1 for a box closed without a button; as 0 it lets MessageBoxA choose the Escape
    // answer or the default.
    return answer < 0 ? 0 : answer;
}
