// The selector's own keys and the X11 interface scale, as plain functions.

#include <gtest/gtest.h>

#include "gui/display_scale.h"
#include "gui/keyboard.h"

namespace vorlen {
namespace {

// Tables of inputs and expected results pin down two plain functions, so no window, display or
// ImGui context is needed. The key tests pass one key event, with its modifiers and the state of
// any open list, to key_action and compare the action it returns. The scale test passes the X
// resource text and the GDK_SCALE value to interface_scale. Each loop runs every row
// independently, so the order of rows does not matter.
TEST(SelectorKeys, TabMovesFocusAndEscapeCtrlQCtrlWClose) {
    struct Case {
        const char* what;
        Key key;
        // The rows fill these flags by position and all are bool, so swapping two here or in a row
        // still compiles and silently tests another case.
        bool down, ctrl, shift, list_open;
        KeyAction expected;
    };
    const Case cases[] = {
        {"Tab", Key::tab, true, false, false, false, KeyAction::focus_next},
        {"Shift+Tab", Key::tab, true, false, true, false, KeyAction::focus_previous},
        // Ctrl+Tab never reaches ImGui, whose window switcher it would open.
        {"Ctrl+Tab", Key::tab, true, true, false, false, KeyAction::focus_next},
        {"Tab released", Key::tab, false, false, false, false, KeyAction::swallow},
        {"Tab in an open list", Key::tab, true, false, false, true, KeyAction::swallow},
        {"Escape", Key::escape, true, false, false, false, KeyAction::close_window},
        {"Escape in an open list", Key::escape, true, false, false, true, KeyAction::pass},
        {"Escape released", Key::escape, false, false, false, false, KeyAction::pass},
        {"Ctrl+Q", Key::q, true, true, false, false, KeyAction::close_window},
        {"Ctrl+W in an open list", Key::w, true, true, false, true, KeyAction::close_window},
        {"q typed", Key::q, true, false, false, true, KeyAction::pass},
        {"other key", Key::other, true, true, true, false, KeyAction::pass},
    };
    for (const Case& c : cases) {
        // All rows share one expectation, so the trace is what names the failing row.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(key_action(c.key, c.down, c.ctrl, c.shift, c.list_open), c.expected);
    }
}

// Escape peels off one layer per press: a filtered list gives clear_filter, an unfiltered one gets
// the key passed on, and only with no list does the window close. Space is swallowed on press and
// release alike while there is filter text.
TEST(SelectorKeys, EscapeEmptiesAListsFilterFirstAndSpaceIsTypedIntoIt) {
    struct Case {
        const char* what;
        Key key;
        bool down, list_open, list_filtered;
        KeyAction expected;
    };
    const Case cases[] = {
        {"Escape in a filtered list", Key::escape, true, true, true, KeyAction::clear_filter},
        {"Escape released in a filtered list", Key::escape, false, true, true, KeyAction::pass},
        {"Escape in a list without text", Key::escape, true, true, false, KeyAction::pass},
        {"Escape with no list", Key::escape, true, false, false, KeyAction::close_window},
        {"Space in a filtered list", Key::space, true, true, true, KeyAction::swallow},
        {"Space released in a filtered list", Key::space, false, true, true, KeyAction::swallow},
        {"Space in a list without text", Key::space, true, true, false, KeyAction::pass},
        {"Space on a picker", Key::space, true, false, false, KeyAction::pass},
        {"Tab in a filtered list", Key::tab, true, true, true, KeyAction::swallow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(key_action(c.key, c.down, false, false, c.list_open, c.list_filtered),
                  c.expected);
    }
    // Ctrl+Q closes the window from a filtered list too.
    EXPECT_EQ(key_action(Key::q, true, true, false, true, true), KeyAction::close_window);
}

// The dpi is divided by 96, rounded to the nearest quarter and held between 1 and 4: 130 / 96 is
// about 1.35, which gives 1.25, while 960 / 96 is 10, which gives 4. No usable value from either
// source yields nullopt rather than 1.
TEST(DisplayScale, XftDpiThenGdkScaleRoundedToAQuarter) {
    struct Case {
        const char* resources;
        const char* gdk_scale;
        std::optional<float> expected;
    };
    const Case cases[] = {
        {"Xft.dpi:\t192\n", nullptr, 2.0f},
        {"Xft.antialias:\t1\nXft.dpi: 120\nXft.hinting:\t1\n", nullptr, 1.25f},
        {"Xft.dpi:\t144\n", "3", 1.5f},  // the resource wins
        {"Xft.dpi:\t100\n", nullptr, 1.0f},
        {"Xft.dpi:\t130\n", nullptr, 1.25f},
        {"", "2", 2.0f},
        {"", "1.6", 1.5f},
        {"Xft.dpi:\tlots\n", "2", 2.0f},  // an unreadable dpi falls back to GDK_SCALE
        {"Xft.dpix:\t192\n", nullptr, std::nullopt},
        {"", "0", std::nullopt},
        {"", "-2", std::nullopt},
        {"", nullptr, std::nullopt},
        {"Xft.dpi:\t72\n", nullptr, 1.0f},   // never below 1
        {"Xft.dpi:\t960\n", nullptr, 4.0f},  // nor above 4
    };
    for (const Case& c : cases) {
        // A null gdk_scale stands for an unset variable and must be replaced here, since appending
        // a null pointer to a std::string is undefined.
        SCOPED_TRACE(std::string(c.resources) + " / " + (c.gdk_scale ? c.gdk_scale : "unset"));
        // Exact comparison of floats works because quarters have exact binary forms.
        EXPECT_EQ(interface_scale(c.resources, c.gdk_scale), c.expected);
    }
}

}  // namespace
}  // namespace vorlen
