// Menu items: creation of every kind, the value rules, and the hot keys of the hidden menu.
#include "menu_items.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "core/input_state.h"
#include "render/light_markers.h"

namespace {

// Longest texts each kind keeps; the rest is cut.
constexpr int labelTextLength = 58;
constexpr int valueTextLength = 48;
constexpr int switchTextLength = 38;

void copyCut(char* out, const char* text, int maxLength) {
    size_t length = text ? std::strlen(text) : 0;
    if (length > static_cast<size_t>(maxLength)) length = static_cast<size_t>(maxLength);
    if (length) std::memcpy(out, text, length);
    out[length] = 0;
}

bool shiftHeld() { return inputState.keys[VK_SHIFT] != 0; }

}  // namespace

void MenuItem::writeTarget() const {
    if (!target) return;
    switch (kind) {
        case MenuChoice:
            if (optionCount > 0) *intTarget() = options[selectedOption].value;
            break;
        case MenuFloat:
            *floatTarget() = minValue + (maxValue - minValue) * sliderPos;
            break;
        case MenuInteger:
            *intTarget() = intValue;
            break;
        default:
            break;
    }
}

void MenuItem::stepChoice(bool forward) {
    if (optionCount <= 0) return;
    if (forward) {
        selectedOption = (selectedOption + 1) % optionCount;
    } else if (--selectedOption < 0) {
        selectedOption = optionCount - 1;
    }
    writeTarget();
}

void MenuItem::addToInteger(int32_t delta) {
    intValue += delta;
    // Upper bound first, so a range with min > max ends on min.
    if (intValue > intMax) intValue = intMax;
    if (intValue < intMin) intValue = intMin;
    writeTarget();
}

void MenuItem::setSliderPos(float position) {
    // Steps summed in floats stop a hair short of an end (5.26e-8 after fifty steps down from
    // 0.1), which would print in exponent form past the menu's border: that is the end.
    constexpr float endSnap = 1e-6f;
    sliderPos = position;
    if (sliderPos > 1.0f - endSnap) sliderPos = 1.0f;
    // Written as "not above the snap" so a NaN position lands on 0 as well.
    if (!(sliderPos > endSnap)) sliderPos = 0.0f;
    writeTarget();
}

Menu::Menu()
    : writer(nullptr), selected(0), lastCursorX(0), lastCursorY(0), background(nullptr) {}

Menu::~Menu() {
    if (background) background->Release();
    for (MenuItem& item : items) std::free(item.options);
}

bool Menu::init(TextWriter* textWriter) {
    writer = textWriter;
    selected = 0;
    if (!writer) return false;
    return createTranslucentQuad(0.0f, 1.0f, 1.0f, 0.0f, 0.5f, background);
}

MenuItem* Menu::append(const char* text, int maxLength, int hotKey, MenuItemKind kind,
                       void* target) {
    MenuItem item;
    std::memset(&item, 0, sizeof item);
    copyCut(item.text, text, maxLength);
    item.hotKey = hotKey;
    item.kind = kind;
    item.target = target;
    // Out of memory the item is missing, which the menu contents notice by their count.
    if (!items.append(item)) return nullptr;
    return &items.back();
}

void Menu::addLabel(const char* text) {
    append(text, labelTextLength, -1, MenuLabel, nullptr);
}

void Menu::addToggle(const char* text, int hotKey, int32_t* target, int32_t defaultValue) {
    append(text, switchTextLength, hotKey, MenuToggle, target);
    if (target) *target = defaultValue;
}

void Menu::addChoice(const char* text, int hotKey, int32_t* target) {
    append(text, labelTextLength, hotKey, MenuChoice, target);
}

void Menu::addChoiceOption(const char* text, int32_t value) {
    if (items.empty() || items.back().kind != MenuChoice) return;
    MenuItem& choice = items.back();
    void* grown = std::realloc(choice.options,
                               static_cast<size_t>(choice.optionCount + 1) * sizeof(MenuOption));
    if (!grown) return;
    choice.options = static_cast<MenuOption*>(grown);
    MenuOption& option = choice.options[choice.optionCount++];
    copyCut(option.text, text, labelTextLength);
    option.value = value;
}

void Menu::setChoiceDefault(int index) {
    if (items.empty() || items.back().kind != MenuChoice || items.back().optionCount == 0) return;
    MenuItem& choice = items.back();
    if (index > choice.optionCount - 1) index = choice.optionCount - 1;
    if (index < 0) index = 0;
    choice.selectedOption = index;
    choice.writeTarget();
}

void Menu::addFloat(const char* text, int hotKey, float* target, float minValue, float maxValue,
                    float defaultValue) {
    // The default is written as it stands, not recomputed from the position.
    if (target) *target = defaultValue;
    MenuItem* item = append(text, valueTextLength, hotKey, MenuFloat, target);
    if (!item) return;
    item->minValue = minValue;
    item->maxValue = maxValue;
    float position = (defaultValue - minValue) / (maxValue - minValue);
    item->sliderPos = position > 1.0f ? 1.0f : (position >= 0.0f ? position : 0.0f);
}

void Menu::addAction(const char* text, int hotKey, int32_t* target) {
    append(text, switchTextLength, hotKey, MenuAction, target);
    if (target) *target = 0;
    // A key still down from before must not fire the action at once.
    if (hotKey != -1) inputState.keys[hotKey & 0xFF] = 0;
}

void Menu::addInteger(const char* text, int hotKey, int32_t* target, int32_t minValue,
                      int32_t maxValue, int32_t step, int32_t defaultValue) {
    if (target) *target = defaultValue;
    MenuItem* item = append(text, valueTextLength, hotKey, MenuInteger, target);
    if (!item) return;
    item->intMin = minValue;
    item->intMax = maxValue;
    item->intStep = step;
    item->intValue = defaultValue;
}

void Menu::handleHotKeys(float step) {
    const bool shift = shiftHeld();
    for (MenuItem& item : items) {
        if (item.hotKey == -1 || !inputState.keys[item.hotKey & 0xFF]) continue;
        switch (item.kind) {
            case MenuToggle:
                if (item.target) *item.intTarget() = 1 - *item.intTarget();
                break;
            case MenuChoice:
                item.stepChoice(!shift);
                break;
            case MenuFloat: {
                float d = step * 0.1f;
                item.setSliderPos(shift ? item.sliderPos - d : item.sliderPos + d);
                break;
            }
            case MenuAction:
                if (item.target) *item.intTarget() = 1;
                break;
            case MenuInteger:
                item.addToInteger(shift ? -item.intStep : item.intStep);
                break;
            default:
                break;
        }
    }
    // Cleared only after every item had its turn, so items sharing a key all change.
    // A float's key stays down: holding it keeps the slider moving.
    for (const MenuItem& item : items) {
        if (item.hotKey == -1 || item.kind == MenuFloat || item.kind == MenuLabel) continue;
        inputState.keys[item.hotKey & 0xFF] = 0;
    }
}
