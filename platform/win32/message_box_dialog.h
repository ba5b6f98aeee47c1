// Showing a message box on the host and waiting for its answer: a desktop dialog, or a box in
// the page.
#pragma once

#include <windows.h>

#include <vector>

struct MessageBoxButton {
    int id;  // IDOK, IDYES...
    const char* text;
};

struct MessageBoxRequest {
    HWND owner;
    UINT type;  // for the icon
    const char* caption;
    const char* text;
    std::vector<MessageBoxButton> buttons;
    int presetAnswer;  // what Enter answers
    int escapeAnswer;  // what Escape answers; 0 when Escape does nothing
};

// The id of the chosen button, 0 when the box was closed without one; with `failure` set to
// the reason when the host cannot show it.
int showMessageBoxDialog(const MessageBoxRequest& request, const char*& failure);
