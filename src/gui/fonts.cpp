#include "gui/fonts.h"

#include <fontconfig/fontconfig.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

namespace vorlen {

// ---- CharacterSet ---------------------------------------------------------------------------

bool CharacterSet::add(char32_t c) {
    if (c >= 0x10000) c = kReplacementCharacter;
    std::uint64_t& word = bits_[c / 64];
    const std::uint64_t bit = std::uint64_t{1} << (c % 64);
    if ((word & bit) != 0) return false;
    word |= bit;
    ++count_;
    return true;
}

bool CharacterSet::add_text(std::string_view utf8) {
    bool added = false;
    const char* text = utf8.data();
    const char* end = text + utf8.size();
    while (text < end) {
        unsigned int c = 0;
        const int length = ImTextCharFromUtf8(&c, text, end);
        if (length <= 0) break;
        text += length;
        // Line breaks and tabs are laid out, not drawn.
        if (c >= 0x20 && c != 0x7F) added |= add(c);
    }
    return added;
}

bool CharacterSet::add_all(const CharacterSet& other) {
    bool added = false;
    for (std::size_t i = 0; i < bits_.size(); ++i) {
        const std::uint64_t fresh = other.bits_[i] & ~bits_[i];
        if (fresh == 0) continue;
        bits_[i] |= fresh;
        count_ += static_cast<std::size_t>(std::popcount(fresh));
        added = true;
    }
    return added;
}

bool CharacterSet::contains(char32_t c) const {
    if (c >= 0x10000) return false;
    return (bits_[c / 64] >> (c % 64) & 1) != 0;
}

std::vector<char32_t> CharacterSet::characters() const {
    std::vector<char32_t> out;
    out.reserve(count_);
    for (std::size_t i = 0; i < bits_.size(); ++i) {
        for (std::uint64_t word = bits_[i]; word != 0; word &= word - 1) {
            out.push_back(static_cast<char32_t>(i * 64 + std::countr_zero(word)));
        }
    }
    return out;
}

CharacterSet base_characters() {
    CharacterSet set;
    for (char32_t c = 0x20; c < 0x7F; ++c) set.add(c);
    set.add(0x2026);  // … ends a label that does not fit
    set.add(0x25CF);  // ● marks an unapplied pick
    return set;
}

namespace {

// ---- fontconfig -----------------------------------------------------------------------------

// stb_truetype reads TrueType and CFF-flavoured OpenType; Type 1 and bitmap fonts are skipped.
bool readable_format(FcPattern* font) {
    FcChar8* format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
    const std::string_view text(reinterpret_cast<const char*>(format));
    return text == "TrueType" || text == "CFF";
}

std::string file_of(FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return {};
    return reinterpret_cast<const char*>(file);
}

int int_of(FcPattern* font, const char* object, int fallback) {
    int value = fallback;
    FcPatternGetInteger(font, object, 0, &value);
    return value;
}

// Visits the outline fonts that match the pattern, best first, skipping files stb_truetype cannot
// read, until the visitor returns true.
void for_each_readable_font(FcConfig* config, FcPattern* pattern,
                            const std::function<bool(FcPattern*)>& visit) {
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    if (set == nullptr) return;
    for (int i = 0; i < set->nfont; ++i) {
        if (readable_format(set->fonts[i]) && visit(set->fonts[i])) break;
    }
    FcFontSetDestroy(set);
}

struct Found {
    std::string file;
    FcCharSet* charset = nullptr;  // owned by the caller; null when no font was found
};

// The best upright TrueType/OpenType font for the family list, regular or bold. A bold request
// that only finds regular faces finds nothing, so the caller can fall back to the regular font.
Found find_font(FcConfig* config, const char* family, const char* generic, bool bold) {
    Found found;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    for_each_readable_font(config, pattern, [&](FcPattern* font) {
        if (int_of(font, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN) return false;
        const int weight = int_of(font, FC_WEIGHT, FC_WEIGHT_REGULAR);
        if (bold ? weight < FC_WEIGHT_DEMIBOLD : weight >= FC_WEIGHT_DEMIBOLD) return false;
        found.file = file_of(font);
        if (found.file.empty()) return false;
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch) {
            found.charset = FcCharSetCopy(charset);
        }
        return true;
    });
    FcPatternDestroy(pattern);
    return found;
}

// Adds to `fallbacks` fonts that cover the wanted characters the main font lacks: fontconfig
// sorts the installed fonts by how well they cover them, and each font that has one of those
// still missing is taken, until none is missing or no font is left.
void add_fallbacks(FcConfig* config, const Found& main_font, const CharacterSet& wanted,
                   std::vector<FontFace>& fallbacks) {
    std::vector<FcChar32> missing;
    for (char32_t c : wanted.characters()) {
        if (c == kReplacementCharacter) continue;  // drawn as our own box
        if (main_font.charset == nullptr || !FcCharSetHasChar(main_font.charset, c)) {
            missing.push_back(c);
        }
    }
    if (missing.empty()) return;

    FcCharSet* charset_wanted = FcCharSetCreate();
    for (FcChar32 c : missing) FcCharSetAddChar(charset_wanted, c);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddCharSet(pattern, FC_CHARSET, charset_wanted);
    for_each_readable_font(config, pattern, [&](FcPattern* font) {
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) return false;
        const auto covered = [&](FcChar32 c) { return FcCharSetHasChar(charset, c) != 0; };
        if (std::none_of(missing.begin(), missing.end(), covered)) return false;
        FontFace face{file_of(font), int_of(font, FC_INDEX, 0)};
        if (face.file.empty()) return false;
        std::erase_if(missing, covered);
        if (std::find(fallbacks.begin(), fallbacks.end(), face) == fallbacks.end()) {
            fallbacks.push_back(std::move(face));
        }
        return missing.empty();
    });
    FcPatternDestroy(pattern);
    FcCharSetDestroy(charset_wanted);
}

// ---- the atlas ------------------------------------------------------------------------------

// The whole file in a buffer from ImGui's allocator, which the atlas takes over.
void* read_font_file(const std::string& path, int& size) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return nullptr;
    void* data = nullptr;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long length = std::ftell(file);
        if (length > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            data = IM_ALLOC(static_cast<size_t>(length));
            if (std::fread(data, 1, static_cast<size_t>(length), file) ==
                static_cast<size_t>(length)) {
                size = static_cast<int>(length);
            } else {
                IM_FREE(data);
                data = nullptr;
            }
        }
    }
    std::fclose(file);
    return data;
}

ImFontConfig font_config(float pixels) {
    ImFontConfig config;
    config.SizePixels = pixels;
    // Pixel-snapped glyphs rasterised once across: crisp at our small sizes, a quarter of the
    // atlas that ImGui's threefold horizontal oversampling would take.
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    return config;
}

bool add_file(ImFontAtlas& atlas, const FontFace& face, ImFontConfig config,
              const ImWchar* ranges) {
    if (face.file.empty()) return false;
    int size = 0;
    void* data = read_font_file(face.file, size);
    if (data == nullptr) return false;
    config.FontNo = face.index;
    std::snprintf(config.Name, sizeof config.Name, "%s", face.file.c_str());
    return atlas.AddFontFromMemoryTTF(data, size, config.SizePixels, &config, ranges) != nullptr;
}

struct BoxRequest {
    ImFont* font;
    int rect;
};

ImFont* add_font(ImFontAtlas& atlas, const std::string& path, const FontFiles& files,
                 float pixels, const ImWchar* ranges) {
    ImFontConfig config = font_config(pixels);
    ImFont* font = nullptr;
    if (add_file(atlas, FontFace{path, 0}, config, ranges)) {
        font = atlas.Fonts.back();
    } else {
        font = atlas.AddFontDefault(&config);
    }
    config.MergeMode = true;
    for (const FontFace& fallback : files.fallbacks) add_file(atlas, fallback, config, ranges);
    return font;
}

// The pixel rectangle of a glyph in the atlas's alpha texture.
struct PixelRect {
    int x0, y0, x1, y1;
};
PixelRect pixel_rect(const ImFontAtlas& atlas, const ImFontGlyph& glyph) {
    return {int(std::lround(glyph.U0 * float(atlas.TexWidth))),
            int(std::lround(glyph.V0 * float(atlas.TexHeight))),
            int(std::lround(glyph.U1 * float(atlas.TexWidth))),
            int(std::lround(glyph.V1 * float(atlas.TexHeight)))};
}

// The box: an outline one pixel thick (more at large sizes), standing on the baseline with the
// height of a capital letter.
void draw_box(ImFontAtlas& atlas, ImFont& font, int rect_index) {
    const ImFontAtlasCustomRect* rect = atlas.GetCustomRectByIndex(rect_index);
    unsigned char* pixels = atlas.TexPixelsAlpha8;
    const int stroke = std::max(1, int(font.FontSize / 14.0f));
    for (int y = 0; y < rect->Height; ++y) {
        for (int x = 0; x < rect->Width; ++x) {
            const bool edge = x < stroke || y < stroke || x >= rect->Width - stroke ||
                              y >= rect->Height - stroke;
            pixels[(rect->Y + y) * atlas.TexWidth + rect->X + x] = edge ? 0xFF : 0x00;
        }
    }
    // Stand it on the baseline, now that the font's ascent is known.
    for (ImFontGlyph& glyph : font.Glyphs) {
        if (glyph.Codepoint != kReplacementCharacter) continue;
        const float height = glyph.Y1 - glyph.Y0;
        glyph.Y1 = std::floor(font.Ascent);
        glyph.Y0 = glyph.Y1 - height;
    }
}

// A thin underscore rasterised at a small size spreads over two rows at a quarter of full
// coverage each, or falls below the line: it reads as a blank. Its strongest row is made solid
// and the glyph is kept inside the line.
void strengthen_underscore(ImFontAtlas& atlas, ImFont& font) {
    const ImFontGlyph* found = font.FindGlyphNoFallback('_');
    if (found == nullptr || !found->Visible) return;
    ImFontGlyph& glyph = const_cast<ImFontGlyph&>(*found);
    const PixelRect r = pixel_rect(atlas, glyph);
    unsigned char* pixels = atlas.TexPixelsAlpha8;
    int best_row = r.y0, best_sum = -1;
    for (int y = r.y0; y < r.y1; ++y) {
        int sum = 0;
        for (int x = r.x0; x < r.x1; ++x) sum += pixels[y * atlas.TexWidth + x];
        if (sum > best_sum) {
            best_sum = sum;
            best_row = y;
        }
    }
    for (int x = r.x0; x < r.x1; ++x) pixels[best_row * atlas.TexWidth + x] = 0xFF;
    const float overflow = glyph.Y1 - font.FontSize;
    if (overflow > 0.0f) {
        glyph.Y0 -= std::ceil(overflow);
        glyph.Y1 -= std::ceil(overflow);
    }
}

}  // namespace

FontFiles find_font_files(const CharacterSet& wanted) {
    FontFiles files;
    // A private configuration, destroyed afterwards, so the caches do not stay in memory for the
    // life of the window.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return files;
    Found sans = find_font(config, "DejaVu Sans", "sans-serif", false);
    Found sans_bold = find_font(config, "DejaVu Sans", "sans-serif", true);
    Found mono = find_font(config, "DejaVu Sans Mono", "monospace", false);
    Found mono_bold = find_font(config, "DejaVu Sans Mono", "monospace", true);
    for (const Found* found : {&sans, &sans_bold, &mono, &mono_bold}) {
        if (!found->file.empty()) add_fallbacks(config, *found, wanted, files.fallbacks);
    }
    files.sans = sans.file;
    files.sans_bold = sans_bold.file;
    files.mono = mono.file;
    files.mono_bold = mono_bold.file;
    for (const Found* found : {&sans, &sans_bold, &mono, &mono_bold}) {
        if (found->charset != nullptr) FcCharSetDestroy(found->charset);
    }
    FcConfigDestroy(config);
    return files;
}

void load_screen_fonts(ImFontAtlas& atlas, const FontFiles& files, float scale,
                       const CharacterSet& wanted) {
    atlas.Clear();
    // The glyph ranges: one pair per run of consecutive characters, zero-terminated. The box is
    // our own glyph, never a font's.
    std::vector<ImWchar> ranges;
    for (char32_t c : wanted.characters()) {
        if (c == kReplacementCharacter || c == 0) continue;
        if (!ranges.empty() && char32_t(ranges.back()) + 1 == c) {
            ranges.back() = static_cast<ImWchar>(c);
        } else {
            ranges.push_back(static_cast<ImWchar>(c));
            ranges.push_back(static_cast<ImWchar>(c));
        }
    }
    ranges.push_back(0);

    const std::string& sans_bold = files.sans_bold.empty() ? files.sans : files.sans_bold;
    const std::string& mono_bold = files.mono_bold.empty() ? files.mono : files.mono_bold;
    // In the order of ScreenFonts; the first font added is ImGui's default, the proportional
    // text of widgets.
    const std::pair<const std::string*, float> fonts[] = {
        {&files.sans, 13.0f}, {&sans_bold, 13.0f}, {&files.mono, 12.0f},
        {&files.mono, 11.0f}, {&mono_bold, 17.0f}, {&mono_bold, 13.0f},
    };
    std::vector<BoxRequest> boxes;
    for (const auto& [path, points] : fonts) {
        const float pixels = points * scale;
        ImFont* font = add_font(atlas, *path, files, pixels, ranges.data());
        const int width = std::max(3, int(std::lround(pixels * 0.5f)));
        const int height = std::max(4, int(std::lround(pixels * 0.7f)));
        const float advance = float(width) + std::max(2.0f, std::round(pixels * 0.15f));
        const ImVec2 offset(std::round((advance - float(width)) * 0.5f), 0.0f);
        boxes.push_back(
            {font, atlas.AddCustomRectFontGlyph(font, ImWchar(kReplacementCharacter), width,
                                                height, advance, offset)});
    }
    atlas.Build();
    if (atlas.TexPixelsAlpha8 == nullptr) return;
    for (const BoxRequest& box : boxes) {
        draw_box(atlas, *box.font, box.rect);
        strengthen_underscore(atlas, *box.font);
    }
}

ScreenFonts screen_fonts(const ImFontAtlas& atlas) {
    ImFont* fonts[6] = {};
    for (int i = 0; i < 6; ++i) {
        if (i < atlas.Fonts.Size) {
            fonts[i] = atlas.Fonts[i];
        } else if (atlas.Fonts.Size > 0) {
            fonts[i] = atlas.Fonts[0];
        }
    }
    return {fonts[0], fonts[1], fonts[2], fonts[3], fonts[4], fonts[5]};
}

}  // namespace vorlen
