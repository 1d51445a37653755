// The window's size and place on the usable area of its display, as a plain function.

#include <gtest/gtest.h>

#include "gui/window_fit.h"

namespace vorlen {
namespace {

// Runs one placement function over a table of screens and checks each result twice: field by field
// against worked numbers, then against the general rule that window plus frame stays inside the
// usable area. The second check derives its limits from the inputs, so a new table row gets it
// without extra code.
TEST(WindowFit, KeepsTheScaledSizeWithinTheUsableAreaAndCentresTheWindowOnIt) {
    // Wanted and smallest sizes are already scaled: the scale 2 rows hold 1360 x 1440, twice 680 x
    // 720.
    struct Case {
        const char* what;
        int wanted_width, wanted_height, min_width, min_height;
        ScreenArea usable;
        FrameBorders frame;
        WindowPlacement expected;
    };
    // With a frame, the outer size is what gets centred. In the title bar case 1360 + 2 is 1362
    // wide, (1600 - 1362) / 2 is 119, and the left edge adds 1, giving x 120; the height is cut to
    // 1000 - 25 = 975.
    const Case cases[] = {
        {"fits: size kept, centred", 680, 720, 560, 400, {0, 0, 2400, 1600}, {},
         {860, 440, 680, 720, 560, 400}},
        {"a panel at the top: centred below it", 680, 720, 560, 400, {0, 40, 1920, 1040}, {},
         {620, 200, 680, 720, 560, 400}},
        {"scale 2 on 1024 x 600: the screen, the smallest size with it", 1360, 1440, 1120, 800,
         {0, 0, 1024, 600}, {}, {0, 0, 1024, 600, 1024, 600}},
        {"scale 1.5 on 1920 x 1080 less a 32-pixel panel", 1020, 1080, 840, 600,
         {0, 32, 1920, 1048}, {}, {450, 32, 1020, 1048, 840, 600}},
        {"scale 2 on 3840 x 2160 of a second screen at the right", 1360, 1440, 1120, 800,
         {1920, 0, 3840, 2160}, {}, {3160, 360, 1360, 1440, 1120, 800}},
        {"a frame with a 24-pixel title bar and 1-pixel edges", 1360, 1440, 1120, 800,
         {0, 0, 1600, 1000}, {24, 1, 1, 1}, {120, 24, 1360, 975, 1120, 800}},
        {"a screen smaller than the frame: one pixel at least", 680, 720, 560, 400,
         {0, 0, 20, 20}, {24, 1, 1, 1}, {1, 24, 18, 1, 18, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowPlacement placed = fit_window(c.wanted_width, c.wanted_height, c.min_width,
                                                  c.min_height, c.usable, c.frame);
        EXPECT_EQ(placed.x, c.expected.x);
        EXPECT_EQ(placed.y, c.expected.y);
        EXPECT_EQ(placed.width, c.expected.width);
        EXPECT_EQ(placed.height, c.expected.height);
        EXPECT_EQ(placed.min_width, c.expected.min_width);
        EXPECT_EQ(placed.min_height, c.expected.min_height);
        // The framed window never leaves the usable area when the area can hold it at all.
        if (c.usable.width > c.frame.left + c.frame.right &&
            c.usable.height > c.frame.top + c.frame.bottom) {
            // Positions exclude the frame, so its edges are added back. The title bar case touches
            // the limit: 24 + 975 + 1 = 1000. The 20 x 20 screen skips these checks, as its frame
            // alone needs 25 rows.
            EXPECT_GE(placed.x - c.frame.left, c.usable.x);
            EXPECT_GE(placed.y - c.frame.top, c.usable.y);
            EXPECT_LE(placed.x + placed.width + c.frame.right, c.usable.x + c.usable.width);
            EXPECT_LE(placed.y + placed.height + c.frame.bottom, c.usable.y + c.usable.height);
        }
    }
}

}  // namespace
}  // namespace vorlen
