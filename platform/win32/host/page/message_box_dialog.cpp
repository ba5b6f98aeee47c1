// The message box as a box in the page (page.js draws it); the program waits for the answer,
// giving the browser its turns meanwhile.
#include "message_box_dialog.h"

#include <emscripten.h>

#include <string>

namespace {

EM_JS(void, showBoxInPage, (const char* caption, const char* text, const char* buttons), {
    tarnwickPage.showMessageBox(UTF8ToString(caption), UTF8ToString(text),
                                JSON.parse(UTF8ToString(buttons)));
});

EM_JS(int, answerOfBoxInPage, (), { return tarnwickPage.messageBoxAnswer(); });

// [{"id":6,"text":"Yes","preset":true,"escape":false},...]; the texts are our own button names.
std::string buttonsAsJson(const MessageBoxRequest& request) {
    std::string json = "[";
    for (const MessageBoxButton& b : request.buttons) {
        if (json.size() > 1) json += ",";
        json += "{\"id\":" + std::to_string(b.id) + ",\"text\":\"" + b.text + "\",\"preset\":" +
                (b.id == request.presetAnswer ? "true" : "false") + ",\"escape\":" +
                (b.id == request.escapeAnswer ? "true" : "false") + "}";
    }
    return json + "]";
}

}  // namespace

int showMessageBoxDialog(const MessageBoxRequest& request, const char*&) {
    showBoxInPage(request.caption, request.text, buttonsAsJson(request).c_str());
    int answer;
    while ((answer = answerOfBoxInPage()) < 0) emscripten_sleep(20);
    return answer;
}
