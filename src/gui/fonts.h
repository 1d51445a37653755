#pragma once
// The fonts of the selector: found with fontconfig, rasterised into ImGui's atlas at every size
// the screen uses, for exactly the characters the screen shows. The main fonts are DejaVu Sans
// and DejaVu Sans Mono; every character they lack is taken from another installed font that
// fontconfig names for it, merged into each of the screen's fonts. A character that no installed
// font covers is drawn as one replacement box.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace vorlen {

// The replacement box: the glyph drawn for every character the atlas has no glyph for. ImGui
// decodes characters beyond the Basic Multilingual Plane (emoji) and broken UTF-8 as this one.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// A set of characters of the Basic Multilingual Plane (all that ImGui's 16-bit characters hold).
class CharacterSet {
  public:
    // Adds one character; true when it was not in the set yet.
    bool add(char32_t c);
    // Adds every character of a UTF-8 text, decoded as ImGui decodes it for drawing; true when
    // any of them was new.
    bool add_text(std::string_view utf8);
    // Adds every character of the other set; true when any was new.
    bool add_all(const CharacterSet& other);
    bool contains(char32_t c) const;
    std::size_t size() const { return count_; }
    // The characters in increasing order.
    std::vector<char32_t> characters() const;

  private:
    std::array<std::uint64_t, 0x10000 / 64> bits_{};
    std::size_t count_ = 0;
};

// The characters every atlas holds whatever the texts: printable ASCII (messages carry numbers
// and file paths), the ellipsis that ends a cut label and the mark of an unapplied pick.
CharacterSet base_characters();

// One face of a font file (a collection holds several).
struct FontFace {
    std::string file;
    int index = 0;
    bool operator==(const FontFace&) const = default;
};

// Font files chosen for the screen; an empty path means fontconfig found none.
struct FontFiles {
    std::string sans;       // proportional text: buttons, pickers and their entries
    std::string sans_bold;  // strong button text; empty when no bold face was found
    std::string mono;       // header, category names, status message
    std::string mono_bold;  // strong monospace text
    // Fonts that supply the wanted characters the chosen fonts lack, merged after them, best
    // first: each character comes from the first of them that has it.
    std::vector<FontFace> fallbacks;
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

// Looks the fonts up with fontconfig, preferring DejaVu Sans and DejaVu Sans Mono, and for each
// wanted character that one of them lacks asks fontconfig for an installed font that has it.
// Only TrueType and OpenType files are kept (stb_truetype reads no Type 1 or bitmap fonts).
FontFiles find_font_files(const CharacterSet& wanted);

// Clears the atlas, adds the screen's fonts rasterised at `scale` pixels per point for the
// wanted characters (the fallbacks merged into each) and builds it. Fonts whose file is missing
// fall back to ImGui's built-in font. Every font gets the replacement box, and an underscore at
// least one pixel thick that stays inside the line. The caller sets io.FontGlobalScale to
// 1/scale so that layout stays in points, and uploads the atlas.
void load_screen_fonts(ImFontAtlas& atlas, const FontFiles& files, float scale,
                       const CharacterSet& wanted);

// The screen's fonts in an atlas filled by load_screen_fonts; any that is missing (an atlas
// filled otherwise, as in some tests) is the atlas's first font.
ScreenFonts screen_fonts(const ImFontAtlas& atlas);

}  // namespace vorlen
