// The shown menu: layout on the text grid, highlight and value changes by mouse and arrow
// keys, hot-key assignment, and drawing over a translucent box with a border.
#include "menu_items.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "assets/text_writer.h"
#include "core/device_globals.h"
#include "core/format_general.h"
#include "core/input_state.h"
#include "core/startup_config.h"
#include "render/light_markers.h"

namespace {

// Runs one frame of the visible menu: menuFrame reads the cursor, computes the layout, lets
// takeInput change the items and then draws them. The same layout serves hit testing and drawing,
// so the row under the mouse is the row on screen. Keys and mouse buttons come from the shared
// inputState.keys array, and handlers consume a press by zeroing its entry. The order matters: the
// highlight is settled first, then the highlighted item's value changes, then its hot key is
// assigned. Positions are cells of a fixed text grid, independent of the window's real size.
constexpr int gridColumns = 72;
constexpr int gridRows = 35;

// Border glyphs of the second character set.
constexpr char borderTopLeft = 0x12;
constexpr char borderTop = 0x13;
constexpr char borderTopRight = 0x14;
constexpr char borderLeft = 0x15;
constexpr char borderRight = 0x17;
constexpr char borderBottomLeft = 0x18;
constexpr char borderBottom = 0x19;
constexpr char borderBottomRight = 0x1A;

unsigned char* keys() { return inputState.keys; }

// Zeroing the entry makes a press count once; code that reads the array later in the same frame no
// longer sees it.
void clearKey(int key) { inputState.keys[key] = 0; }

int textLength(const char* text) { return static_cast<int>(std::strlen(text)); }

// The widest text an item shows: for a choice its longest option.
int itemTextLength(const MenuItem& item) {
    if (item.kind != MenuChoice || item.optionCount == 0) return textLength(item.text);
    // Measuring every option rather than the selected one keeps the box from changing width as the
    // user steps through the choice.
    int longest = 0;
    for (int i = 0; i < item.optionCount; ++i) {
        int length = textLength(item.options[i].text);
        if (length > longest) longest = length;
    }
    return longest;
}

// Columns needed right of the text, matching the offsets in drawItem. A toggle puts its hot key at
// offset 6, hence 7 columns; a float puts it at offset 10, hence 11. A choice needs 3, or 7 when
// the "!!!" for a missing target follows at offset 4.
int itemValueWidth(const MenuItem& item) {
    switch (item.kind) {
        case MenuChoice:
            return item.target ? 3 : 7;
        case MenuAction:
            return 3;
        case MenuFloat:
            return 11;
        case MenuInteger:
            return 10;
        default:  // label, toggle
            return 7;
    }
}

// Applies the click and the left and right keys to one item. The caller passes act as true while
// the left button is down and the highlight did not move this frame.
void changeHighlighted(MenuItem& item, const MenuCursor& cursor, int lastCursorX, bool act,
                       float step) {
    unsigned char* k = keys();
    switch (item.kind) {
        case MenuToggle:
            if (!item.target) break;
            if (act) {
                *item.intTarget() = !*item.intTarget();
                clearKey(VK_LBUTTON);
            }
            // Right and left set a fixed state instead of flipping, so repeating a key changes
            // nothing. With both down, left runs last and the toggle ends off.
            if (k[VK_RIGHT]) {
                *item.intTarget() = 1;
                clearKey(VK_RIGHT);
            }
            if (k[VK_LEFT]) {
                *item.intTarget() = 0;
                clearKey(VK_LEFT);
            }
            break;
        case MenuChoice:
            if (item.optionCount > 0) {
                // Stepping wraps at both ends, and a right and a left step in the same frame
                // cancel out.
                if (act || k[VK_RIGHT]) item.stepChoice(true);
                if (k[VK_LEFT]) item.stepChoice(false);
            }
            clearKey(VK_LBUTTON);
            clearKey(VK_RIGHT);
            clearKey(VK_LEFT);
            break;
        case MenuFloat: {
            // Nothing is cleared: a held key or button keeps the slider moving.
            float c = k[VK_SHIFT] ? 0.01f : 0.1f;
            // Dragging follows the pixels travelled since the last menu frame: 10 pixels to the
            // right add 0.1 * 10 * 0.03 = 0.03 of the range, or 0.003 with Shift. It is computed
            // before c is scaled by step, because the distance already belongs to this frame.
            if (act && cursor.moved) {
                item.setSliderPos(item.sliderPos +
                                  c * static_cast<float>(cursor.screen.x - lastCursorX) * 0.03f);
            }
            c *= step;
            if (k[VK_RIGHT]) item.setSliderPos(item.sliderPos + c);
            if (k[VK_LEFT]) item.setSliderPos(item.sliderPos - c);
            break;
        }
        case MenuAction:
            // An action only raises its target to 1; nothing in this function lowers it again. The
            // arrow keys have no effect here.
            if (act && item.target) {
                *item.intTarget() = 1;
                clearKey(VK_LBUTTON);
            }
            break;
        // Opposite inputs cancel to a delta of 0. The call is made even then, so a highlighted
        // integer writes intValue to its target every frame.
        case MenuInteger:
            // Both steps first, then the clamp.
            item.addToInteger(((act || k[VK_RIGHT]) ? item.intStep : 0) -
                              (k[VK_LEFT] ? item.intStep : 0));
            clearKey(VK_LBUTTON);
            clearKey(VK_RIGHT);
            clearKey(VK_LEFT);
            break;
        default:
            break;
    }
}

// Digits, letters other than the movement keys and H, Space; Backspace removes the
// assignment. H stays free so that holding it shows the help under the menu.
void assignHotKey(MenuItem& item) {
    unsigned char* k = keys();
    // No check is made for a key another item already uses; handleHotKeys lets items sharing a key
    // all change. If several keys are down the last one tested wins, so 1 and B together assign B.
    for (int key = '0'; key <= '9'; ++key) {
        if (!k[key]) continue;
        item.hotKey = key;
        clearKey(key);
    }
    for (int key = 'A'; key <= 'Z'; ++key) {
        if (!k[key] || std::strchr("ADHRSW", key)) continue;
        item.hotKey = key;
        clearKey(key);
    }
    if (k[VK_SPACE]) {
        item.hotKey = VK_SPACE;
        clearKey(VK_SPACE);
    }
    // Tested last, so Backspace beats any key assigned in the same frame.
    if (k[VK_BACK]) {
        item.hotKey = -1;
        clearKey(VK_BACK);
    }
}

// Here v is the first text column and m the width of the widest text, so the colons of all items
// line up at v + m.
void drawItem(TextWriter& writer, const MenuItem& item, int row, int v, int m) {
    // Digit and letter key codes equal their ASCII characters, so the code prints directly. Space
    // shows as a blank, and an item without a hot key shows a dash.
    char hotKey[2] = {item.hotKey == -1 ? '-' : static_cast<char>(item.hotKey), 0};
    char value[32];
    switch (item.kind) {
        case MenuLabel:
            writer.drawText(v, row, item.text, 0);
            break;
        case MenuToggle:
        case MenuAction:
            if (!item.target) {
                writer.drawText(v + m, row, ": !!! !", 0);
                break;
            }
            writer.drawText(v, row, item.text, 0);
            if (item.kind == MenuToggle) {
                // Read from the target on each draw, so a change made outside the menu shows up
                // too.
                writer.drawText(v + m, row, *item.intTarget() ? ": ON" : ": OFF", 0);
                writer.drawText(v + m + 6, row, hotKey, 0);
            } else {
                writer.drawText(v + m, row, ":", 0);
                writer.drawText(v + m + 2, row, hotKey, 0);
            }
            break;
        case MenuChoice:
            writer.drawText(v, row,
                            item.optionCount > 0 ? item.options[item.selectedOption].text : item.text,
                            0);
            writer.drawText(v + m, row, ":", 0);
            writer.drawText(v + m + 2, row, hotKey, 0);
            if (!item.target) writer.drawText(v + m + 4, row, "!!!", 0);
            break;
        case MenuFloat:
            writer.drawText(v, row, item.text, 0);
            writer.drawText(v + m, row, ":", 0);
            // The number comes from the slider position, not from the target: a range of 0 to 10
            // at position 0.25 shows 2.5.
            formatGeneral(item.minValue + (item.maxValue - item.minValue) * item.sliderPos, 4,
                          value, sizeof value);
            writer.drawText(v + m + 2, row, value, 0);
            writer.drawText(v + m + 10, row, hotKey, 0);
            break;
        case MenuInteger:
            writer.drawText(v, row, item.text, 0);
            writer.drawText(v + m, row, ":", 0);
            std::snprintf(value, sizeof value, "%5d", item.intValue);
            writer.drawText(v + m + 2, row, value, 0);
            writer.drawText(v + m + 10, row, hotKey, 0);
            break;
        default:
            break;
    }
}

void drawBorder(TextWriter& writer, const MenuLayout& layout) {
    const int v = layout.firstCol;
    const int top = layout.firstRow - 1;
    // The first row below the last item; the border lies just outside the text area on all four
    // sides.
    const int bottom = layout.firstRow + layout.count;
    const char topText[2] = {borderTop, 0}, bottomText[2] = {borderBottom, 0};
    const char leftText[2] = {borderLeft, 0}, rightText[2] = {borderRight, 0};
    for (int c = v; c < v + layout.width; ++c) {
        writer.drawText(c, top, topText, 1);
        writer.drawText(c, bottom, bottomText, 1);
    }
    for (int r = layout.firstRow; r < bottom; ++r) {
        writer.drawText(v - 1, r, leftText, 1);
        writer.drawText(v + layout.width, r, rightText, 1);
    }
    const char corners[4][2] = {
        {borderTopLeft, 0}, {borderTopRight, 0}, {borderBottomLeft, 0}, {borderBottomRight, 0}};
    writer.drawText(v - 1, top, corners[0], 1);
    writer.drawText(v + layout.width, top, corners[1], 1);
    writer.drawText(v - 1, bottom, corners[2], 1);
    writer.drawText(v + layout.width, bottom, corners[3], 1);
}

}  // namespace

MenuLayout Menu::layout() const {
    MenuLayout l{items.size(), 0, 0, 0, 0, 0};
    for (const MenuItem& item : items) {
        int text = itemTextLength(item);
        if (text > l.maxText) l.maxText = text;
        int value = itemValueWidth(item);
        if (value > l.maxValue) l.maxValue = value;
    }
    // The sum of the two maxima can exceed any single item's need, since the widest text and the
    // widest value may belong to different items.
    l.width = l.maxText + l.maxValue < gridColumns ? l.maxText + l.maxValue : gridColumns;
    // Centres the box: 10 items with a width of 31 give firstRow (35 - 10) / 2 + 1 = 13 and
    // firstCol (72 - 31) / 2 + 1 = 21.
    l.firstRow = (gridRows - l.count) / 2 + 1;
    l.firstCol = (gridColumns - l.width) / 2 + 1;
    return l;
}

MenuCursor readMenuCursor(HWND window, int lastCursorX, int lastCursorY) {
    MenuCursor cursor;
    GetCursorPos(&cursor.screen);
    cursor.moved = cursor.screen.x != lastCursorX || cursor.screen.y != lastCursorY;
    RECT windowRect{0, 0, 0, 0}, clientRect{0, 0, 0, 0};
    GetWindowRect(window, &windowRect);
    GetClientRect(window, &clientRect);
    // AdjustWindowRectEx grows this copy outward by the frame, so left and top become the negative
    // frame thickness that cursorGridPosition adds.
    RECT adjusted = clientRect;
    if (fullscreen) {
        AdjustWindowRectEx(&adjusted, WS_POPUP, FALSE, WS_EX_APPWINDOW);
    } else {
        AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, FALSE,
                           WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
    }
    cursorGridPosition(cursor.screen, windowRect, clientRect, adjusted, cursor.col, cursor.row);
    return cursor;
}

void cursorGridPosition(const POINT& screen, const RECT& window, const RECT& client,
                        const RECT& adjusted, float& col, float& row) {
    // With the window at 100, a left frame of 8 and the cursor at 208, this gives 208 - 100 - 8 =
    // 100 inside the client area.
    const float x = static_cast<float>(screen.x - window.left + adjusted.left);
    const float y = static_cast<float>(screen.y - window.top + adjusted.top);
    const float clientWidth = static_cast<float>(client.right - client.left);
    const float clientHeight = static_cast<float>(client.bottom - client.top);
    col = x * (800.0f / clientWidth) / static_cast<float>(textCellWidth);
    row = y * (600.0f / clientHeight) / static_cast<float>(textCellHeight);
}

void Menu::takeInput(const MenuCursor& cursor, const MenuLayout& l, float step) {
    // An empty menu has no item to highlight, and the wrap below would divide by zero.
    if (l.count == 0) return;
    unsigned char* k = keys();
    const int previous = selected;
    // A moving mouse takes precedence: up and down are neither applied nor cleared in that frame.
    // Outside the box the highlight stays where it was.
    if (cursor.moved) {
        // Truncation picks the cell: row 15.7 with firstRow 13 gives item 2.
        int r = static_cast<int>(cursor.row) - l.firstRow;
        int c = static_cast<int>(cursor.col) - l.firstCol;
        if (r >= 0 && r < l.count && c >= 0 && c < l.width) selected = r;
    } else {
        if (k[VK_DOWN]) {
            selected = (selected + 1) % l.count;
            clearKey(VK_DOWN);
        }
        if (k[VK_UP]) {
            if (--selected < 0) selected = l.count - 1;
            clearKey(VK_UP);
        }
    }
    // A click that moves the highlight does not also change the value.
    if (selected != previous) {
        clearKey(VK_LBUTTON);
        clearKey(VK_RIGHT);
        clearKey(VK_LEFT);
    }
    // Read after the clearing above, so it is false in a frame that moved the highlight. A slider
    // drag that strays onto another row ends there for the same reason.
    const bool act = k[VK_LBUTTON] != 0;
    changeHighlighted(items[selected], cursor, lastCursorX, act, step);
    assignHotKey(items[selected]);
}

void Menu::draw(const MenuLayout& l) {
    if (!writer) return;
    writer->begin();
    d3dDevice->SetRenderState(D3DRS_LIGHTING, FALSE);
    if (background) {
        // Scale sits on the diagonal and translation in the last row, as Direct3D's row vectors
        // expect. The box is slightly larger than the text so that it also backs the border, and
        // its vertical position is counted up from the bottom of the 600-high text space.
        Matrix4 world = Matrix4::identity();
        world.m[0][0] = static_cast<float>(l.width * textCellWidth + 16);
        world.m[1][1] = static_cast<float>(l.count * textCellHeight + 22);
        world.m[3][0] = static_cast<float>((l.firstCol - 1) * textCellWidth + 6);
        world.m[3][1] = static_cast<float>(589 - (l.firstRow + l.count) * textCellHeight);
        d3dDevice->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(&world));
    }
    drawTranslucentQuad(background, *writer);
    for (int i = 0; i < l.count; ++i) {
        if (i == selected) {
            writer->color[0] = 1.0f;
            writer->color[1] = writer->color[2] = 0.0f;
            writer->color[3] = 1.0f;
        }
        drawItem(*writer, items[i], l.firstRow + i, l.firstCol, l.maxText);
        // Back to white after each item, so the highlight colour reaches neither the next item nor
        // the border.
        for (float& channel : writer->color) channel = 1.0f;
    }
    drawBorder(*writer, l);
    writer->end();
}

void Menu::menuFrame(float step) {
    MenuCursor cursor = readMenuCursor(mainWindow, lastCursorX, lastCursorY);
    MenuLayout l = layout();
    takeInput(cursor, l, step);
    draw(l);
    // Stored only after takeInput, which needs the old x for the drag distance. Movement while the
    // menu was hidden therefore counts as movement in its next shown frame.
    lastCursorX = cursor.screen.x;
    lastCursorY = cursor.screen.y;
}
