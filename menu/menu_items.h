// Menu and MenuItem: the items of one language's menu, their kinds and values, how they
// are created, and the hot keys that change them while the menu is hidden.
#pragma once

#include <cstdint>

#include <windows.h>
#include <d3d8.h>

#include "core/growable_array.h"

class TextWriter;

constexpr int menuTextSize = 59;  // 58 characters and the terminating zero

enum MenuItemKind {
    MenuLabel = 1,
    MenuToggle = 3,
    MenuChoice = 4,
    MenuFloat = 5,
    MenuAction = 6,
    MenuInteger = 7,
};

struct MenuOption {
    char text[menuTextSize];
    int32_t value;
};

// A plain record: the menu frees its option list.
struct MenuItem {
    char text[menuTextSize];
    int32_t hotKey;  // virtual-key code, -1 = none
    int32_t kind;
    void* target;  // int32_t for toggle, choice, action and integer; float for float; null for labels
    MenuOption* options;
    int32_t optionCount;
    int32_t selectedOption;
    float minValue, maxValue;
    float sliderPos;
    int32_t intMin, intMax, intStep;
    int32_t intValue;

    int32_t* intTarget() const { return static_cast<int32_t*>(target); }
    float* floatTarget() const { return static_cast<float*>(target); }
    // Writes the item's current value into its target, when it has one.
    void writeTarget() const;
    // The value rules shared by the hot keys and the shown menu.
    void stepChoice(bool forward);
    // Adds delta to the integer, clamps it to its range (upper bound first) and writes it.
    void addToInteger(int32_t delta);
    void setSliderPos(float position);
};

// Grid cell of the text overlay and the menu's layout numbers, computed every frame.
struct MenuLayout {
    int count;
    int maxText;
    int maxValue;
    int width;
    int firstRow;
    int firstCol;
};

// The cursor as the shown menu sees it in one frame.
struct MenuCursor {
    POINT screen;  // screen coordinates
    bool moved;    // differs from the previous menu frame
    float col, row;  // text-grid position, truncated when used
};

// Reads the screen cursor, the window's rectangles and its frame size.
MenuCursor readMenuCursor(HWND window, int lastCursorX, int lastCursorY);
// The text-grid cell under a screen point: the point goes into client coordinates (window
// rectangle less the frame that `adjusted`, the client rectangle grown to a window rectangle,
// adds) and is scaled from the client size to the 800 x 600 text space.
void cursorGridPosition(const POINT& screen, const RECT& window, const RECT& client,
                        const RECT& adjusted, float& col, float& row);

class Menu {
public:
    Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;
    virtual ~Menu();

    // Stores the writer and builds the backing quad; false without a writer or a quad.
    bool init(TextWriter* textWriter);

    void addLabel(const char* text);
    void addToggle(const char* text, int hotKey, int32_t* target, int32_t defaultValue);
    void addChoice(const char* text, int hotKey, int32_t* target);
    // Both act on the last item, and only when it is a choice.
    void addChoiceOption(const char* text, int32_t value);
    void setChoiceDefault(int index);
    void addFloat(const char* text, int hotKey, float* target, float minValue, float maxValue,
                  float defaultValue);
    void addAction(const char* text, int hotKey, int32_t* target);
    void addInteger(const char* text, int hotKey, int32_t* target, int32_t minValue,
                    int32_t maxValue, int32_t step, int32_t defaultValue);

    // While the menu is hidden.
    void handleHotKeys(float step);
    // While the menu is shown: reads the cursor, takes the input and draws.
    void menuFrame(float step);

    MenuLayout layout() const;
    // Highlight, value changes and hot-key assignment of one shown frame.
    void takeInput(const MenuCursor& cursor, const MenuLayout& layout, float step);
    void draw(const MenuLayout& layout);

    TextWriter* writer;
    GrowableArray<MenuItem> items;
    int32_t selected;
    int32_t lastCursorX, lastCursorY;
    IDirect3DVertexBuffer8* background;

private:
    MenuItem* append(const char* text, int maxLength, int hotKey, MenuItemKind kind, void* target);
};
