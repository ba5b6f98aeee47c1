// Menu contents: the items of both menus with their texts, hot keys, ranges and defaults, and
// the language switch that carries their state over.
#include "menu_contents.h"

#include <cstdio>

#include "core/input_state.h"
#include "core/startup_config.h"

namespace {

// The two texts of one item; the English one goes first into the English menu.
struct Texts {
    const char* english;
    const char* slovak;
    // Any value other than LanguageSlovak gives the English text.
    const char* of(int language) const { return language == LanguageSlovak ? slovak : english; }
};

// Offers the lighting modes, each option's value being its list index plus one. The ps 1.4 modes
// stand last, so a device without them gets the first three with unchanged numbers. Both menus
// bind the same variable, which starts at mode 1, matching default index 0.
void addModeChoice(Menu& menu, const MenuSettings& s, bool ps14Supported) {
    static const char* const modes[7] = {
        "1. ps 1.1", "2. ps 1.1 without specular", "3. ps 1.1 only attenuation", "4. ps 1.4",
        "5. ps 1.4 without specular", "6. ps 1.4 only attenuation",
        "7. ps 1.4, 2 lights per pass"};
    *s.lightingMode = 1;
    menu.addChoice("mode", -1, s.lightingMode);
    const int count = ps14Supported ? 7 : 3;
    for (int i = 0; i < count; ++i) menu.addChoiceOption(modes[i], i + 1);
    menu.setChoiceDefault(0);
}

// Offers the powers of two from 2 to 512, nine options in all. The default is given as a list
// index and not as a size, so the loop notes where 64 falls: 2, 4, 8, 16, 32, 64 puts it at index
// 5.
void addCubeSizeChoice(Menu& menu, const MenuSettings& s) {
    menu.addChoice("cube normalizer size", -1, s.cubeNormalizerSize);
    char text[menuTextSize];
    int defaultIndex = 0;
    for (int i = 0, size = 2; size <= 512; ++i, size *= 2) {
        std::snprintf(text, sizeof text, "cube map normalizer size = %d", size);
        menu.addChoiceOption(text, size);
        if (size == 64) defaultIndex = i;
    }
    menu.setChoiceDefault(defaultIndex);
}

// Offers OFF and the powers of two up to the device's limit, at most 32. A limit of 8 gives OFF,
// 2, 4 and 8; a limit of 12 gives the same list, and one below 2 leaves only OFF.
void addAnisotropyChoice(Menu& menu, const MenuSettings& s, DWORD maxAnisotropy) {
    menu.addChoice("anisotropic_filter", -1, s.anisotropy);
    menu.addChoiceOption("anisotropic filter: OFF", 0);
    char text[menuTextSize];
    for (DWORD level = 2; level <= 32; level *= 2) {
        if (maxAnisotropy < level) break;
        std::snprintf(text, sizeof text, "anisotropic filter: %lu",
                      static_cast<unsigned long>(level));
        menu.addChoiceOption(text, static_cast<int32_t>(level));
    }
    menu.setChoiceDefault(0);
}

}  // namespace

// Fills both menus in one pass, so the same index means the same item in either language.
// switchMenuLanguage relies on this when it copies state by index. Both menus also bind the same
// setting variables through s. The result is false when either menu ends up with an unexpected
// number of items.
bool buildMenus(Menu (&menus)[menuLanguageCount], TextWriter* writer,
                const MenuSettings& s, const MenuDeviceSupport& support) {
    // A menu without its backing quad is still drawn, so init's result does not count.
    for (Menu& menu : menus) menu.init(writer);
    // Stays off on devices without the filter choice.
    *s.anisotropy = 0;

    // Each step adds one item to both menus, English first.
    auto each = [&menus](auto add) {
        for (int language = 0; language < menuLanguageCount; ++language)
            add(menus[language], language);
    };
    each([](Menu& m, int l) {
        m.addLabel(Texts{"Show/hide menu - key F1           ",
                         "Zobrazenie/skrytie menu klavesa F1"}.of(l));
    });
    // The blank line is an item too and counts in the expected total.
    each([](Menu& m, int) { m.addLabel(""); });
    each([&](Menu& m, int) { addModeChoice(m, s, support.ps14Supported); });
    // 'L' alone belongs to this item; together with Ctrl it asks for the language switch instead.
    each([&](Menu& m, int l) {
        m.addInteger(Texts{"max lights per triangle",
                           "maximalny pocet svetiel na jeden trojuholnik"}.of(l),
                     'L', s.maxLightsPerTriangle, 1, 92, 1, 50);
    });
    each([&](Menu& m, int l) {
        m.addToggle(Texts{"static lights", "staticke svetla"}.of(l), 'I', s.staticLightsOn, 1);
    });
    each([&](Menu& m, int l) {
        m.addToggle(Texts{"dynamic lights", "dynamicke svetla"}.of(l), 'O', s.dynamicLightsOn,
                    1);
    });
    static const char* const ambientTexts[3] = {"ambient R", "ambient G", "ambient B"};
    // One item per colour component, each bound to its own element of ambientColor; all three
    // share the hot key 'Z'. Capturing c by reference works because each runs the lambda at once.
    for (int c = 0; c < 3; ++c) {
        each([&](Menu& m, int) {
            m.addFloat(ambientTexts[c], 'Z', &s.ambientColor[c], 0.0f, 1.0f, 0.1f);
        });
    }
    each([&](Menu& m, int) { addCubeSizeChoice(m, s); });
    each([&](Menu& m, int l) {
        m.addToggle(Texts{"Collision", "Kolizia"}.of(l), 'K', s.collisionOn, 1);
    });
    each([&](Menu& m, int l) {
        m.addToggle(Texts{"Gravitation", "Gravitacia"}.of(l), 'G', s.gravityOn, 0);
    });
    each([&](Menu& m, int l) {
        m.addToggle(Texts{"lights moving", "pohyb svetiel"}.of(l), 'J', s.lightsMoving, 1);
    });
    each([&](Menu& m, int l) {
        m.addFloat(Texts{"light rotate speed", "rychlost rotacie svetla"}.of(l), -1,
                   s.lightRotateSpeed, 2.0f, 360.0f, 30.0f);
    });
    each([&](Menu& m, int l) {
        m.addFloat(Texts{"shot light speed", "rychlost vystrelenych svetiel"}.of(l), -1,
                   s.shotSpeed, 0.1f, 50.0f, 5.0f);
    });
    each([&](Menu& m, int l) {
        m.addFloat(Texts{"shot light range for shot", "dosah vystrelenych svetiel"}.of(l), -1,
                   s.shotRange, 0.5f, 20.0f, 3.0f);
    });
    each([&](Menu& m, int l) {
        m.addFloat(Texts{"shots per second", "pocet vystrelenych svetiel za sekundu"}.of(l), -1,
                   s.shotsPerSecond, 0.5f, 100.0f, 10.0f);
    });
    each([&](Menu& m, int l) {
        m.addToggle(Texts{"show lights", "kresli svetla"}.of(l), -1, s.showLights, 1);
    });
    each([&](Menu& m, int l) {
        m.addToggle(Texts{"wire frame", "kresli ciary"}.of(l), 'P', s.wireFrame, 0);
    });
    each([&](Menu& m, int) { m.addToggle("Cull face", 'C', s.cullFace, 1); });
    each([&](Menu& m, int l) {
        m.addToggle(Texts{"print statistic", "vypisuj statistiku"}.of(l), 'T',
                    s.printStatistics, 0);
    });
    each([&](Menu& m, int l) {
        m.addToggle(Texts{"print variable", "vypisuj premenne"}.of(l), -1, s.printVariables, 0);
    });
    // The condition is the same for both menus, so the items after this one keep matching indexes.
    if (support.anisotropicFiltering) {
        each([&](Menu& m, int) { addAnisotropyChoice(m, s, support.maxAnisotropy); });
    }
    // Each menu offers the other language, in that language's own words.
    each([&](Menu& m, int l) {
        m.addAction(Texts{"Slovensky jazyk", "English language"}.of(l), -1, s.switchLanguage);
    });

    // There are 22 items before the filter choice; the language action makes 23 and the filter
    // choice 24. Adding or removing an item above means changing these numbers, or buildMenus
    // reports failure.
    const int expected = support.anisotropicFiltering ? 24 : 23;
    return menus[0].items.size() == expected && menus[1].items.size() == expected;
}

// Two ways ask for a switch: Ctrl+L, or the menu's language action through its variable. Both stay
// set until switchMenuLanguage clears them.
bool languageSwitchRequested(int32_t switchLanguage) {
    return (inputState.keys[int{'L'}] && inputState.keys[VK_CONTROL]) || switchLanguage;
}

void switchMenuLanguage(Menu (&menus)[menuLanguageCount], int32_t& switchLanguage) {
    // While this key stayed set with Ctrl held, languageSwitchRequested would say yes again and
    // switch straight back.
    inputState.keys[int{'L'}] = 0;
    // Bound before language changes below; afterwards the same expression would name the new menu.
    const Menu& from = menus[language];
    language = language == LanguageSlovak ? LanguageEnglish : LanguageSlovak;
    // Clears the action's request for the same reason as the key above.
    switchLanguage = 0;
    Menu& to = menus[language];
    // Pairs items by index, up to the shorter list. Only the state is carried over, so the new
    // menu keeps its own texts.
    for (int i = 0; i < from.items.size() && i < to.items.size(); ++i) {
        to.items[i].hotKey = from.items[i].hotKey;
        to.items[i].selectedOption = from.items[i].selectedOption;
        to.items[i].sliderPos = from.items[i].sliderPos;
        to.items[i].intValue = from.items[i].intValue;
    }
}
