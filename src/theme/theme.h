#pragma once
// Theme discovery: the stylesheets, their colour definitions, the palette and its file stamps.

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlen {

// Red, green, blue, alpha; premultiplied once stored in a Palette.
struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color&) const = default;
};

// Premultiplies an unmultiplied colour: alpha 255 keeps it, alpha 0 gives all four bytes 0.
Color premultiply(Color unmultiplied);

struct Palette {
    Color bg, bg_alpha, surface, surface_alt, fg, muted, dim, accent, border, focus, danger;
    bool light = false;  // bg brighter than fg
    bool operator==(const Palette&) const = default;
};

// The compiled-in colours every key falls back to.
Palette fallback_palette();

// A colour value of a stylesheet (#rgb, #rrggbb, #rrggbbaa, rgb(), rgba()), unmultiplied.
std::optional<Color> parse_color(std::string_view value);

// What is remembered of one watched file.
struct FileStamp {
    bool present = false;
    std::uint64_t size = 0;
    std::optional<std::timespec> mtime;
};
bool operator==(const FileStamp& a, const FileStamp& b);

using ColorTable = std::map<std::string, Color, std::less<>>;

struct ThemeState {
    std::string system_style, system_theme, system_themes;
    std::string calendar_theme;
    std::string active_theme_file;
    std::string resource_style, resource_theme, resource_themes;
    std::optional<std::vector<FileStamp>> stamps;  // nullopt: not loaded yet
    Palette palette;
};

// Computes the paths, sets the not-loaded mark and the fallback palette, then reloads. The
// first form uses "/etc/vorlen-default-apps" and the built-in resources folder; the second takes
// both folders (tests point them at temporary folders).
ThemeState load_theme();
ThemeState load_theme(const std::string& system_folder, const std::string& resources_folder);

// Reads the four stylesheets again and replaces the palette and the stamps.

void reload_palette(ThemeState& theme);
// The five watched files: active-theme file, style file, theme file, the named theme's own file
// (missing while no name is set), the calendar's theme.
std::vector<FileStamp> stamp_theme_files(const ThemeState& theme);
// True before the first load or when any stamp differs from the files on disk.
bool theme_changed(const ThemeState& theme);

// Adds the definitions of one stylesheet (and what it imports) to the table. A path already on
// the import chain is not imported again; nesting stops at 32 imports, and one reading at 512
// files or 4 MiB read in all (the rest of it is then ignored), for imports that reach the same
// file through ever longer paths.
void read_stylesheet(const std::string& path, ColorTable& table, std::vector<std::string>& chain);

}  // namespace vorlen
