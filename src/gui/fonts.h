#pragma once
// The fonts of the selector: found with fontconfig, rasterised into ImGui's atlas at every size
// the screen uses. ImGui's built-in font lacks the em dash, the arrow and the check mark that our
// labels and messages carry, so we load system TrueType/OpenType fonts instead.

#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace vorlen {

// Font files chosen for the screen; an empty path means fontconfig found none.
struct FontFiles {
    std::string sans;       // proportional text: buttons, pickers and their entries
    std::string sans_bold;  // strong button text; empty when no bold face was found
    std::string mono;       // header, category names, status message
    std::string mono_bold;  // strong monospace text
    // Fonts that supply the characters above that the chosen fonts lack, merged after them.
    std::vector<std::string> fallbacks;
};

// The fonts the screen draws with, at their sizes in logical points.
struct ScreenFonts {
    ImFont* body = nullptr;         // regular proportional, 13: pickers and their entries
    ImFont* body_strong = nullptr;  // strong proportional, 13: button texts
    ImFont* mono = nullptr;         // regular monospace, 12: the status message
    ImFont* mono_weak = nullptr;    // regular monospace, 11: the settings path line
    ImFont* title = nullptr;        // strong monospace, 17: the title
    ImFont* name = nullptr;         // strong monospace, 13: category names
};

// Looks the fonts up with fontconfig, preferring DejaVu Sans and DejaVu Sans Mono. Only
// TrueType and OpenType files are kept (stb_truetype reads no Type 1 or bitmap fonts).
FontFiles find_font_files();

// The characters every text of the screen may carry, as ImGui glyph ranges (zero-terminated).
// Static storage: the atlas keeps a pointer to them until it is built.
const unsigned short* screen_glyph_ranges();

// Clears the atlas and adds the screen's fonts rasterised at `scale` pixels per point (the ratio
// of the drawable to the window size), merging the fallbacks into each. Fonts whose file is
// missing fall back to ImGui's built-in font. The caller sets io.FontGlobalScale to 1/scale so
// that layout stays in points, and builds or uploads the atlas.
void load_screen_fonts(ImFontAtlas& atlas, const FontFiles& files, float scale);

// The screen's fonts in an atlas filled by load_screen_fonts; any that is missing (an atlas
// filled otherwise, as in some tests) is the atlas's first font.
ScreenFonts screen_fonts(const ImFontAtlas& atlas);

}  // namespace vorlen
