#include "gui/fonts.h"

#include <fontconfig/fontconfig.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string_view>

namespace vorlen {

namespace {

// Latin-1, Latin Extended-A, the en and em dashes, the ellipsis, the arrow and the check mark.
constexpr ImWchar kGlyphRanges[] = {
    0x0020, 0x00FF, 0x0100, 0x017F, 0x2013, 0x2014, 0x2026,
    0x2026, 0x2192, 0x2192, 0x2713, 0x2713, 0,
};

std::vector<FcChar32> wanted_characters() {
    std::vector<FcChar32> characters;
    for (const ImWchar* range = kGlyphRanges; range[0] != 0; range += 2) {
        for (FcChar32 c = range[0]; c <= range[1]; ++c) characters.push_back(c);
    }
    return characters;
}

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

// Adds to `fallbacks` fonts that cover the wanted characters the main font lacks.
void add_fallbacks(FcConfig* config, const Found& main_font, std::vector<std::string>& fallbacks) {
    std::vector<FcChar32> missing;
    for (FcChar32 c : wanted_characters()) {
        if (main_font.charset == nullptr || !FcCharSetHasChar(main_font.charset, c)) {
            missing.push_back(c);
        }
    }
    if (missing.empty()) return;

    FcCharSet* wanted = FcCharSetCreate();
    for (FcChar32 c : missing) FcCharSetAddChar(wanted, c);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    for_each_readable_font(config, pattern, [&](FcPattern* font) {
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) return false;
        const auto covered = [&](FcChar32 c) { return FcCharSetHasChar(charset, c) != 0; };
        if (std::none_of(missing.begin(), missing.end(), covered)) return false;
        const std::string file = file_of(font);
        if (file.empty()) return false;
        std::erase_if(missing, covered);
        if (std::find(fallbacks.begin(), fallbacks.end(), file) == fallbacks.end()) {
            fallbacks.push_back(file);
        }
        return missing.empty();
    });
    FcPatternDestroy(pattern);
    FcCharSetDestroy(wanted);
}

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

bool add_file(ImFontAtlas& atlas, const std::string& path, ImFontConfig config) {
    if (path.empty()) return false;
    int size = 0;
    void* data = read_font_file(path, size);
    if (data == nullptr) return false;
    std::snprintf(config.Name, sizeof config.Name, "%s", path.c_str());
    return atlas.AddFontFromMemoryTTF(data, size, config.SizePixels, &config, kGlyphRanges) !=
           nullptr;
}

void add_font(ImFontAtlas& atlas, const std::string& path, const FontFiles& files, float pixels) {
    ImFontConfig config = font_config(pixels);
    if (!add_file(atlas, path, config)) {
        atlas.AddFontDefault(&config);
    }
    config.MergeMode = true;
    for (const std::string& fallback : files.fallbacks) add_file(atlas, fallback, config);
}

}  // namespace

const unsigned short* screen_glyph_ranges() { return kGlyphRanges; }

FontFiles find_font_files() {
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
        if (!found->file.empty()) add_fallbacks(config, *found, files.fallbacks);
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

void load_screen_fonts(ImFontAtlas& atlas, const FontFiles& files, float scale) {
    atlas.Clear();
    const std::string& sans_bold = files.sans_bold.empty() ? files.sans : files.sans_bold;
    const std::string& mono_bold = files.mono_bold.empty() ? files.mono : files.mono_bold;
    // In the order of ScreenFonts; the first font added is ImGui's default, the proportional
    // text of widgets.
    add_font(atlas, files.sans, files, 13.0f * scale);
    add_font(atlas, sans_bold, files, 13.0f * scale);
    add_font(atlas, files.mono, files, 12.0f * scale);
    add_font(atlas, files.mono, files, 11.0f * scale);
    add_font(atlas, mono_bold, files, 17.0f * scale);
    add_font(atlas, mono_bold, files, 13.0f * scale);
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
