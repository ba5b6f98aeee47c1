// Menu items: creation of every kind, value rules and hot keys while the menu is hidden.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/input_state.h"
#include "menu/menu_items.h"

namespace {

// Hot keys are read from the global inputState, which outlives a test, so the fixture zeroes every
// key before and after each one. The tests play the user by setting an entry to 1, with VK_SHIFT
// for the downward direction, and calling handleHotKeys with a frame time. They then compare the
// item's own state with the variable it was bound to, since both have to change together.
class MenuItems : public ::testing::Test {
protected:
    void SetUp() override { std::memset(inputState.keys, 0, sizeof inputState.keys); }
    void TearDown() override { std::memset(inputState.keys, 0, sizeof inputState.keys); }

    Menu menu;
};

TEST_F(MenuItems, IntegerStepsStayInsideTheirRange) {
    struct Case {
        int start;
        bool shift;
        int expected;
    };
    // The range is 1 to 92 with a step of 1. The first and third cases start on a bound and must
    // stay there; 91 and 2 reach a bound in one step, and 50 moves freely both ways.
    const Case cases[] = {{92, false, 92}, {91, false, 92}, {1, true, 1}, {2, true, 1},
                          {50, false, 51}, {50, true, 49}};
    for (const Case& c : cases) {
        Menu m;
        // -7 lies outside the range, so the first check passes only if addInteger itself writes
        // the start value.
        int32_t target = -7;
        m.addInteger("n", 'L', &target, 1, 92, 1, c.start);
        EXPECT_EQ(target, c.start);
        inputState.keys[int{'L'}] = 1;
        // Written for every case, so Shift from the case before never carries over.
        inputState.keys[VK_SHIFT] = c.shift;
        m.handleHotKeys(0.02f);
        EXPECT_EQ(target, c.expected) << "from " << c.start << (c.shift ? " down" : " up");
        EXPECT_EQ(m.items[0].intValue, c.expected);
        EXPECT_EQ(inputState.keys[int{'L'}], 0) << "one press makes one step";
    }
}

TEST_F(MenuItems, FloatStartsAtItsDefaultAndItsKeyKeepsActing) {
    float target = 0.0f;
    menu.addFloat("light rotate speed", 'Q', &target, 2.0f, 360.0f, 30.0f);
    EXPECT_EQ(target, 30.0f);
    // The slider holds the value's place in its range: (30 - 2) / (360 - 2).
    EXPECT_FLOAT_EQ(menu.items[0].sliderPos, 28.0f / 358.0f);

    float ambient = 0.0f;
    Menu slider;
    slider.addFloat("a", 'Q', &ambient, 0.0f, 1.0f, 0.0f);
    inputState.keys[int{'Q'}] = 1;
    // A held key moves the slider by 0.002 in a 0.02 s frame, so 499 frames reach about 0.998. Two
    // more frames follow instead of one because float rounding may leave the 500th just short of
    // the end.
    for (int frame = 0; frame < 499; ++frame) slider.handleHotKeys(0.02f);
    EXPECT_LT(slider.items[0].sliderPos, 1.0f);
    EXPECT_EQ(inputState.keys[int{'Q'}], 1) << "a float's key is never cleared";
    slider.handleHotKeys(0.02f);
    slider.handleHotKeys(0.02f);
    EXPECT_EQ(slider.items[0].sliderPos, 1.0f);
    EXPECT_EQ(ambient, 1.0f);
    inputState.keys[VK_SHIFT] = 1;
    // 600 frames of 0.002 cover 1.2, more than the whole slider, so the exact zeros below also
    // show that it stops at its lower end. Q is still down from the start of the test.
    for (int frame = 0; frame < 600; ++frame) slider.handleHotKeys(0.02f);
    EXPECT_EQ(slider.items[0].sliderPos, 0.0f);
    EXPECT_EQ(ambient, 0.0f);
}

TEST_F(MenuItems, FiftyStepsDownFromATenthEndAtZero) {
    // In floats the fifty steps of 0.002 stop at 5.26e-8, which would print as "5.262e-008".
    float target = -1.0f;
    menu.addFloat("ambient", 'Z', &target, 0.0f, 1.0f, 0.1f);
    inputState.keys[int{'Z'}] = 1;
    inputState.keys[VK_SHIFT] = 1;
    for (int frame = 0; frame < 50; ++frame) menu.handleHotKeys(0.02f);
    EXPECT_EQ(menu.items[0].sliderPos, 0.0f);
    EXPECT_EQ(target, 0.0f);
}

// A slider position within 1e-6 of an end is that end; anything further is kept.
struct SliderPositionCase {
    const char* name;
    float position;
    float expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's bytes.
void PrintTo(const SliderPositionCase& c, std::ostream* out) { *out << c.name; }

// Joins the fixture's menu and key clearing with GetParam, which TEST_P needs.
class SliderPositions : public MenuItems, public ::testing::WithParamInterface<SliderPositionCase> {};

TEST_P(SliderPositions, SnapOnlyNextToAnEnd) {
    const SliderPositionCase& c = GetParam();
    float target = -1.0f;
    // The range 0 to 2 makes the written value twice the position, so mixing up the two would
    // show.
    menu.addFloat("ambient", 'Z', &target, 0.0f, 2.0f, 1.0f);
    menu.items[0].setSliderPos(c.position);
    EXPECT_EQ(menu.items[0].sliderPos, c.expected);
    EXPECT_EQ(target, 2.0f * c.expected);
}

// The limit of 1e-6 is bracketed at both ends: 1 - 5e-7 snaps to 1, while 0.99998 is 2e-5 away and
// stays. Positions outside 0 to 1 are clamped, and NaN becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Table, SliderPositions,
    ::testing::Values(SliderPositionCase{"AHairAboveZero", 5.26e-8f, 0.0f},
                      SliderPositionCase{"AHairBelowOne", 1.0f - 5e-7f, 1.0f},
                      SliderPositionCase{"FarEnoughFromZero", 1e-5f, 1e-5f},
                      SliderPositionCase{"FarEnoughFromOne", 0.99998f, 0.99998f},
                      SliderPositionCase{"BelowZero", -0.5f, 0.0f},
                      SliderPositionCase{"AboveOne", 1.5f, 1.0f},
                      SliderPositionCase{"NotANumber", std::nanf(""), 0.0f}),
    [](const ::testing::TestParamInfo<SliderPositionCase>& info) { return std::string(info.param.name); });

TEST_F(MenuItems, ChoiceWrapsBothWaysAndWritesTheOptionValue) {
    int32_t size = 0;
    menu.addChoice("cube", 'N', &size);
    EXPECT_EQ(size, 0) << "adding a choice writes nothing";
    // Nine options hold 2, 4, 8 and so on up to 512, so index 8 is the last and one step up from
    // it must wrap to index 0.
    for (int i = 0, v = 2; i < 9; ++i, v *= 2) menu.addChoiceOption("option", v);
    menu.setChoiceDefault(8);
    EXPECT_EQ(size, 512);
    inputState.keys[int{'N'}] = 1;
    menu.handleHotKeys(0.02f);
    EXPECT_EQ(menu.items[0].selectedOption, 0);
    EXPECT_EQ(size, 2);
    inputState.keys[int{'N'}] = 1;
    inputState.keys[VK_SHIFT] = 1;
    menu.handleHotKeys(0.02f);
    EXPECT_EQ(menu.items[0].selectedOption, 8);
    EXPECT_EQ(size, 512);
}

TEST_F(MenuItems, ChoiceStepsBackOneOptionAtATime) {
    int32_t size = 0;
    menu.addChoice("cube", 'N', &size);
    for (int v : {16, 32, 64}) menu.addChoiceOption("option", v);
    menu.setChoiceDefault(2);
    inputState.keys[VK_SHIFT] = 1;
    // From index 2, Shift steps to 32 and 16, then wraps from the first option to the last, 64.
    for (int expected : {32, 16, 64}) {
        inputState.keys[int{'N'}] = 1;
        menu.handleHotKeys(0.02f);
        EXPECT_EQ(size, expected);
    }
}

TEST_F(MenuItems, ChoiceDefaultIsClampedAndOnlyChoicesTakeOptions) {
    int32_t mode = 0;
    menu.addChoice("mode", -1, &mode);
    menu.addChoiceOption("one", 1);
    menu.addChoiceOption("two", 2);
    // With two options the valid indexes are 0 and 1, so 5 becomes 1 and selects the value 2,
    // while -3 becomes 0 and selects the value 1.
    menu.setChoiceDefault(5);
    EXPECT_EQ(menu.items[0].selectedOption, 1);
    EXPECT_EQ(mode, 2);
    menu.setChoiceDefault(-3);
    EXPECT_EQ(mode, 1);
    menu.setChoiceDefault(2);  // one past the last
    EXPECT_EQ(menu.items[0].selectedOption, 1);
    EXPECT_EQ(mode, 2);

    int32_t flag = 0;
    menu.addToggle("flag", -1, &flag, 1);
    // The newest item is now a toggle, so this call and the next must do nothing: the toggle gains
    // no option, its flag stays 1, and the earlier choice keeps its two options.
    menu.addChoiceOption("ignored", 9);
    menu.setChoiceDefault(0);
    EXPECT_EQ(menu.items[1].optionCount, 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(menu.items[0].optionCount, 2);
}

TEST_F(MenuItems, SharedHotKeyChangesEveryItemOnce) {
    float r = 0, g = 0, b = 0;
    int32_t toggle = 0;
    menu.addFloat("ambient R", 'Z', &r, 0.0f, 1.0f, 0.1f);
    menu.addFloat("ambient G", 'Z', &g, 0.0f, 1.0f, 0.1f);
    menu.addFloat("ambient B", 'Z', &b, 0.0f, 1.0f, 0.1f);
    inputState.keys[int{'Z'}] = 1;
    menu.handleHotKeys(0.02f);
    for (float channel : {r, g, b}) EXPECT_FLOAT_EQ(channel, 0.102f);
    inputState.keys[VK_SHIFT] = 1;
    menu.handleHotKeys(0.02f);
    // Z needs no second press, because a float's key stays down: 0.102 less two steps of 0.002
    // gives 0.098.
    menu.handleHotKeys(0.02f);
    for (float channel : {r, g, b}) EXPECT_FLOAT_EQ(channel, 0.098f);

    // Two toggles on one key both flip before the key is cleared.
    Menu pair;
    // Starts opposite to the first toggle, so one press must turn one on and the other off.
    int32_t other = 1;
    pair.addToggle("a", 'T', &toggle, 0);
    pair.addToggle("b", 'T', &other, 1);
    inputState.keys[int{'T'}] = 1;
    pair.handleHotKeys(0.02f);
    EXPECT_EQ(toggle, 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(inputState.keys[int{'T'}], 0);
}

TEST_F(MenuItems, ActionClearsItsKeyWhenCreatedAndFiresOnPress) {
    // A start value other than 0 shows that addAction resets the request.
    int32_t request = 5;
    inputState.keys[int{'J'}] = 1;
    menu.addAction("language", 'J', &request);
    EXPECT_EQ(request, 0);
    EXPECT_EQ(inputState.keys[int{'J'}], 0) << "a key held at creation does not fire the action";
    inputState.keys[int{'J'}] = 1;
    menu.handleHotKeys(0.02f);
    EXPECT_EQ(request, 1);
    EXPECT_EQ(inputState.keys[int{'J'}], 0);
}

TEST_F(MenuItems, TextsAreCutByKind) {
    // 70 characters exceed the limit of every kind, so each text is cut.
    const std::string longText(70, 'x');
    int32_t i = 0;
    float f = 0;
    menu.addLabel(longText.c_str());
    menu.addChoice(longText.c_str(), -1, &i);
    menu.addChoiceOption(longText.c_str(), 1);
    menu.addFloat(longText.c_str(), -1, &f, 0, 1, 0);
    menu.addInteger(longText.c_str(), -1, &i, 0, 1, 1, 0);
    menu.addToggle(longText.c_str(), -1, &i, 0);
    menu.addAction(longText.c_str(), -1, &i);
    // In the order the items were added: label, choice, float, integer, toggle, action. The option
    // is stored inside the choice, so seven calls make six items.
    const size_t expected[] = {58, 58, 48, 48, 38, 38};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(std::strlen(menu.items[k].text), expected[k]) << k;
    EXPECT_EQ(std::strlen(menu.items[1].options[0].text), 58u);
}

}  // namespace
