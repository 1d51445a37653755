// Theme discovery and stylesheet parsing.
//
// Sections:
//   colours      premultiply, fallback_palette, parse_color
//   stylesheets  read_stylesheet and its import chain
//   theme state  the watched paths, reload_palette, stamps and theme_changed

#include "theme/theme.h"

#include <locale.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "catalog/unicode.h"
#include "paths/file_io.h"
#include "paths/install_layout.h"
#include "paths/paths.h"

namespace vorlen {
namespace {

// Builds a colour palette from stylesheets without a CSS parser: read line by line, they yield
// only "@define-color" and "@import url(" lines. reload_palette lets choose_files settle which
// files apply, reads them in a fixed order into one ColorTable where a later definition replaces
// an earlier one, then lays the known names over fallback_palette. The same call records stamps of
// the watched files, and theme_changed compares them with fresh ones to tell whether another
// reload is due. load_theme must fill in the paths before the first reload, since everything else
// works from them.
constexpr std::string_view kSystemFolder = "/etc/vorlen-default-apps";
constexpr std::string_view kDefaultThemeName = "vorlen-dark-aether";

// Imports are stopped by the chain when a path repeats, but paths that differ only through ".."
// or a link back to the same folder never repeat. These limits keep such a stylesheet from
// recursing without end or multiplying its work: one reading (a stylesheet with everything it
// imports) reads at most so many files and so many bytes in all; past either, the rest of the
// reading is ignored.
constexpr std::size_t kMaxImportDepth = 32;
constexpr std::size_t kMaxFilesPerReading = 512;
// Equal to the limit for a single file, so one stylesheet of the full size uses up the whole
// budget and leaves nothing for its imports.
constexpr std::size_t kMaxBytesPerReading = kMaxSmallFileSize;

// ---------------------------------------------------------------------------------------------
// colours

std::optional<int> hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

std::optional<Color> parse_hex_color(std::string_view digits) {
    std::array<int, 8> values{};
    // This check also bounds the loop below: at most 8 digits ever reach the array of 8.
    // Four-digit forms are refused.
    if (digits.size() != 3 && digits.size() != 6 && digits.size() != 8) return std::nullopt;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const auto digit = hex_digit(digits[i]);
        if (!digit) return std::nullopt;
        values[i] = *digit;
    }
    const auto byte = [](int value) { return static_cast<std::uint8_t>(value); };
    if (digits.size() == 3) {
        // Multiplying by 17 doubles a hex digit: "a" is 10, and 10 * 17 = 170 = 0xaa. So "39f"
        // gives 51, 153, 255.
        return Color{byte(values[0] * 17), byte(values[1] * 17), byte(values[2] * 17), 255};
    }
    const auto pair = [&](std::size_t i) { return byte(values[2 * i] * 16 + values[2 * i + 1]); };
    // Alpha is taken from the fourth pair only when there are 8 digits; with 6 the unused array
    // slots are zero and would make the colour fully transparent.
    return Color{pair(0), pair(1), pair(2), digits.size() == 8 ? pair(3) : std::uint8_t{255}};
}

// Gives at least one part, and keeps empty ones: "1,,2" yields "1", "" and "2", so a missing
// channel is refused later instead of shifting the others. The parts are views into the caller's
// text.
std::vector<std::string_view> split_commas(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto comma = text.find(',');
        parts.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return parts;
}

// An unsigned decimal integer from 0 to 255, with an optional leading plus sign.
std::optional<std::uint8_t> parse_channel(std::string_view text) {
    text = trim_unicode_space(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Testing after each digit keeps the value at 2559 or less (255 * 10 + 9), so a long run
        // of digits cannot overflow. Leading zeros are fine: "007" is 7.
        if (value > 255) return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

// A floating-point number as the C library's strtod reads it in the C locale (decimal, "0x"
// hexadecimal, inf, infinity, nan, an optional sign), where the whole text must be the number.
std::optional<double> parse_number(std::string_view text) {
    // Made once and kept for the life of the process. With the user's locale, a decimal comma
    // would make strtod stop at the point in "0.5".
    static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    // Empty text must be refused here: strtod would consume nothing, and the end check below would
    // then pass and return 0.
    if (text.empty() || c_locale == locale_t{}) return std::nullopt;
    const std::string copy(text);  // strtod needs the terminating zero
    char* end = nullptr;
    const double value = ::strtod_l(copy.c_str(), &end, c_locale);
    // Anything left over refuses the text, as in "50%". A zero byte inside it does too, because
    // strtod stops there while the size counts on.
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}

std::optional<Color> parse_function_color(std::string_view inner, bool with_alpha) {
    const auto parts = split_commas(inner);
    if (parts.size() < (with_alpha ? 4u : 3u)) return std::nullopt;
    Color color{0, 0, 0, 255};
    const auto r = parse_channel(parts[0]);
    const auto g = parse_channel(parts[1]);
    const auto b = parse_channel(parts[2]);
    if (!r || !g || !b) return std::nullopt;
    color.r = *r;
    color.g = *g;
    color.b = *b;
    if (with_alpha) {
        const auto alpha = parse_number(trim_unicode_space(parts[3]));
        if (!alpha) return std::nullopt;
        // NaN is caught first because clamp would hand it through, and converting it to an integer
        // is undefined. Infinities clamp to 0 or 1.
        double value = std::isnan(*alpha) ? 0.0 : std::clamp(*alpha, 0.0, 1.0);
        // Rounds to the nearest step: 0.5 * 255 = 127.5 becomes 128.
        color.a = static_cast<std::uint8_t>(std::round(value * 255.0));
    }
    return color;
}

// ---------------------------------------------------------------------------------------------
// stylesheets

bool path_exists(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link whose target is gone counts as missing, as does a path that
    // may not be looked up.
    return ::stat(path.c_str(), &info) == 0;
}

// The components of a path for comparing two import targets: a leading "/" is kept as a
// component of its own, empty and "." components are dropped. ".." is kept as written.
std::vector<std::string_view> path_components(std::string_view path) {
    std::vector<std::string_view> components;
    if (!path.empty() && path.front() == '/') components.push_back("/");
    std::size_t start = 0;
    // Equality is allowed so that an end of text right after a slash is still handled; it gives an
    // empty component, which is dropped. The next start is then size + 1, which ends the loop.
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        const auto component = path.substr(start, slash - start);
        if (!component.empty() && component != ".") components.push_back(component);
        start = slash + 1;
    }
    return components;
}

bool same_path(std::string_view a, std::string_view b) {
    // Purely textual: "/a//b/./c.css" equals "/a/b/c.css", but "/a/x/../b.css" differs from
    // "/a/b.css". No file is looked up.
    return path_components(a) == path_components(b);
}

std::string folder_of(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string_view strip_all(std::string_view text, char quote) {
    while (!text.empty() && text.front() == quote) text.remove_prefix(1);
    while (!text.empty() && text.back() == quote) text.remove_suffix(1);
    return text;
}

// The target of an "@import url(...)" line, or nullopt when the line is to be ignored.
std::optional<std::string_view> import_target(std::string_view line) {
    constexpr std::string_view prefix = "@import url(";
    // The caller has already matched the prefix, so the cut stays within the line. What follows
    // must end in ")" or ");"; an import with a media condition after the bracket is ignored.
    std::string_view target = line.substr(prefix.size());
    if (target.ends_with(")")) {
        target.remove_suffix(1);
    } else if (target.ends_with(");")) {
        target.remove_suffix(2);
    } else {
        return std::nullopt;
    }
    target = trim_unicode_space(target);
    target = strip_all(target, '"');
    target = strip_all(target, '\'');
    if (target.empty()) return std::nullopt;
    return target;
}

// The code point at the start of valid UTF-8 text and its length in bytes.
std::pair<char32_t, std::size_t> first_code_point(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    // The minimum keeps the loop below inside the text. The text must not be empty, since its
    // first byte is read before this.
    const std::size_t length = std::min<std::size_t>(text.size(), lead < 0x80   ? 1
                                                                  : lead < 0xE0 ? 2
                                                                  : lead < 0xF0 ? 3
                                                                                : 4);
    // Keeps the payload bits of the lead byte; each following byte adds six. For C2 A0: 0xC2 &
    // 0x1F = 2, then (2 << 6) | 0x20 = 0xA0, the no-break space.
    char32_t code_point = length == 1   ? lead
                          : length == 2 ? lead & 0x1Fu
                          : length == 3 ? lead & 0x0Fu
                                        : lead & 0x07u;
    for (std::size_t i = 1; i < length; ++i) {
        code_point = (code_point << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    }
    return {code_point, length};
}

void read_definition(std::string_view line, ColorTable& table) {
    constexpr std::string_view prefix = "@define-color ";
    const std::string_view rest = line.substr(prefix.size());
    for (std::size_t i = 0; i < rest.size();) {
        const auto [code_point, length] = first_code_point(rest.substr(i));
        // The first white space, Unicode kinds included, ends the name. A line with a name and no
        // value reaches the end of the loop and defines nothing.
        if (!is_unicode_space(code_point)) {
            i += length;
            continue;
        }
        const std::string_view name = rest.substr(0, i);
        std::string_view value = trim_unicode_space(rest.substr(i + length));
        while (!value.empty() && value.back() == ';') value.remove_suffix(1);
        // Trimmed again because "#fff ;" still ends in a space once the semicolon is gone, and
        // parse_color needs the exact text.
        value = trim_unicode_space(value);
        if (value.empty()) return;
        // A value parse_color does not know, such as a colour name, leaves an earlier definition
        // of the same name in place.
        if (const auto color = parse_color(value))
            table.insert_or_assign(std::string(name), *color);
        return;
    }
}

// Passed by reference through the whole recursion, so the limits hold for all nested imports
// together and not for each file.
struct Reading {
    std::size_t files_read = 0;
    std::size_t bytes_read = 0;
    bool spent = false;  // a limit was reached: nothing more of this reading counts
};

// Works depth first: an import is read in full where its line stands, so definitions further down
// in the importing file override the imported ones.
void read_stylesheet_in(const std::string& path, ColorTable& table, std::vector<std::string>& chain,
                        Reading& reading) {
    if (reading.files_read >= kMaxFilesPerReading) reading.spent = true;
    if (reading.spent) return;
    // Counted before the read, so missing files use up the count as well.
    ++reading.files_read;
    // A file larger than what is left of the budget is not read at all.
    std::error_code error;
    // The subtraction cannot wrap: each read is limited to what was left, so bytes_read stays
    // within the budget.
    const std::size_t limit =
        std::min(kMaxSmallFileSize, kMaxBytesPerReading - reading.bytes_read);
    const auto content = read_whole_file(path, &error, limit);
    if (!content) {
        // Only an oversized file ends the whole reading; a missing or unreadable one is skipped
        // and its importer carries on.
        if (error == std::errc::file_too_large) reading.spent = true;
        return;
    }
    reading.bytes_read += content->size();
    // Besides dropping the file whole, this gives first_code_point the valid UTF-8 it relies on.
    if (!is_valid_utf8(*content)) return;

    std::string_view text = *content;
    // `spent` is tested on each line because a nested import may have set it.
    while (!text.empty() && !reading.spent) {
        const std::string_view line = trim_unicode_space(take_line(text));

        if (line.starts_with("@import url(")) {
            // Too deep an import skips just this line; the file's own definitions still count.
            if (chain.size() >= kMaxImportDepth) continue;
            const auto target = import_target(line);
            if (!target) continue;
            const std::string next =
                target->front() == '/' ? std::string(*target) : join_path(folder_of(path), *target);
            bool on_chain = false;
            // Only the imports now open are compared, so a cycle stops while two separate lines
            // may import the same file, each applying its colours at its own place.
            for (const auto& earlier : chain) on_chain = on_chain || same_path(earlier, next);
            if (on_chain) continue;
            chain.push_back(next);
            read_stylesheet_in(next, table, chain, reading);
            chain.pop_back();
        } else if (line.starts_with("@define-color ") && line.size() > 14) {
            read_definition(line, table);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// theme state

struct ChosenFiles {
    std::string style, theme;
    std::string own_theme;     // the theme's own file in the themes folder
    bool theme_named = false;  // the active-theme file gave the name
};

std::optional<std::string> active_theme_name(const ThemeState& theme) {
    const auto content = read_whole_file(theme.active_theme_file, nullptr, kMaxSmallFileSize);
    if (!content) return std::nullopt;
    const auto name = trim_unicode_space(*content);
    if (name.empty()) return std::nullopt;
    return std::string(name);
}

ChosenFiles choose_files(const ThemeState& theme) {
    ChosenFiles chosen;
    const std::string& themes_folder =
        path_exists(theme.system_themes) ? theme.system_themes : theme.resource_themes;
    const auto name = active_theme_name(theme);
    chosen.theme_named = name.has_value();
    // A named theme without a file is not replaced by the default one; its path is simply not
    // readable and adds no colours.
    chosen.own_theme =
        join_path(themes_folder, name.value_or(std::string(kDefaultThemeName)) + ".css");
    // Style and theme are chosen independently, so a system file may be combined with a built-in
    // one.
    chosen.style = path_exists(theme.system_style) ? theme.system_style : theme.resource_style;
    chosen.theme = path_exists(theme.system_theme) ? theme.system_theme : theme.resource_theme;
    return chosen;
}

FileStamp stamp_file(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return FileStamp{};
    FileStamp stamp;
    stamp.present = true;
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    stamp.mtime = info.st_mtim;
    return stamp;
}

// Alpha plays no part. The weights add up to 1, so the result runs from 0 to 1: about 0.07 for the
// fallback background and 0.89 for its text.
double luminance(Color color) {
    return (0.2126 * color.r + 0.7152 * color.g + 0.0722 * color.b) / 255.0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// colours

Color premultiply(Color unmultiplied) {
    if (unmultiplied.a == 255) return unmultiplied;
    if (unmultiplied.a == 0) return Color{};
    const auto scale = [&](std::uint8_t channel) {
        // Adding 127 rounds to nearest: 189 at alpha 71 is 13419 / 255 = 52.6, stored as 53 where
        // plain division gives 52.
        return static_cast<std::uint8_t>((channel * unmultiplied.a + 127) / 255);
    };
    return Color{scale(unmultiplied.r), scale(unmultiplied.g), scale(unmultiplied.b),
                 unmultiplied.a};
}

Palette fallback_palette() {
    Palette palette;
    palette.bg = premultiply({17, 19, 22, 255});
    palette.bg_alpha = premultiply({17, 19, 22, 252});
    palette.surface = premultiply({32, 31, 39, 255});
    palette.surface_alt = premultiply({38, 41, 51, 255});
    palette.fg = premultiply({223, 229, 234, 255});
    palette.muted = premultiply({176, 191, 203, 255});
    palette.dim = premultiply({176, 191, 203, 87});
    // Border and focus repeat this colour at lower alpha, but as separate entries: a stylesheet
    // that defines only vorlen_accent leaves them unchanged.
    palette.accent = premultiply({53, 144, 189, 255});
    palette.border = premultiply({53, 144, 189, 71});
    palette.focus = premultiply({53, 144, 189, 191});
    palette.danger = premultiply({235, 69, 114, 255});
    palette.light = false;
    return palette;
}

std::optional<Color> parse_color(std::string_view value) {
    if (value.starts_with("#")) return parse_hex_color(value.substr(1));
    if (value.starts_with("rgba(") && value.ends_with(")") && value.size() >= 6) {
        // Drops the 5 characters of "rgba(" and the closing bracket: "rgba(1,2,3,0.5)" has 15,
        // leaving the 9 of "1,2,3,0.5".
        return parse_function_color(value.substr(5, value.size() - 6), true);
    }
    if (value.starts_with("rgb(") && value.ends_with(")") && value.size() >= 5) {
        return parse_function_color(value.substr(4, value.size() - 5), false);
    }
    return std::nullopt;
}

bool operator==(const FileStamp& a, const FileStamp& b) {
    if (a.present != b.present) return false;
    // Two absent files are equal whatever their other fields hold.
    if (!a.present) return true;
    if (a.size != b.size || a.mtime.has_value() != b.mtime.has_value()) return false;
    return !a.mtime || (a.mtime->tv_sec == b.mtime->tv_sec && a.mtime->tv_nsec == b.mtime->tv_nsec);
}

// ---------------------------------------------------------------------------------------------
// stylesheets

void read_stylesheet(const std::string& path, ColorTable& table, std::vector<std::string>& chain) {
    // A fresh budget per call, so one stylesheet that exhausts it does not starve the next in
    // reload_palette.
    Reading reading;
    read_stylesheet_in(path, table, chain, reading);
}

// ---------------------------------------------------------------------------------------------
// theme state

// The built-in stylesheets are found relative to the installed program, or in the source tree when
// it runs from its build folder.
ThemeState load_theme() {
    return load_theme(std::string(kSystemFolder), built_in_resources_folder());
}

ThemeState load_theme(const std::string& system_folder, const std::string& resources_folder) {
    ThemeState theme;
    theme.system_style = join_path(system_folder, "style.css");
    theme.system_theme = join_path(system_folder, "theme.css");
    theme.system_themes = join_path(system_folder, "themes");
    theme.calendar_theme = join_path(join_path(cache_home(), "vorlen-calendar"), "theme.css");
    theme.active_theme_file = join_path(app_config_dir(), ".active-theme");
    theme.resource_style = join_path(resources_folder, "style.css");
    theme.resource_theme = join_path(resources_folder, "theme.css");
    theme.resource_themes = join_path(resources_folder, "themes");
    theme.stamps = std::nullopt;
    theme.palette = fallback_palette();
    reload_palette(theme);
    return theme;
}

void reload_palette(ThemeState& theme) {
    const ChosenFiles chosen = choose_files(theme);
    ColorTable table;
    // Each file starts a new import chain; a later file's definitions replace earlier ones.
    for (const std::string& path :
         {chosen.style, chosen.theme, chosen.own_theme, theme.calendar_theme}) {
        std::vector<std::string> chain;
        read_stylesheet(path, table, chain);
    }

    // Starts from the fallback and not from the current palette, so a colour removed from the
    // stylesheets returns to its built-in value.
    Palette palette = fallback_palette();
    const auto pick = [&](std::string_view key, Color& field) {
        if (const auto found = table.find(key); found != table.end()) {
            field = premultiply(found->second);
        }
    };
    pick("vorlen_bg", palette.bg);
    pick("vorlen_bg_alpha", palette.bg_alpha);
    pick("vorlen_surface", palette.surface);
    pick("vorlen_surface_alt", palette.surface_alt);
    pick("vorlen_fg", palette.fg);
    pick("vorlen_muted", palette.muted);
    pick("vorlen_dim", palette.dim);
    pick("vorlen_accent", palette.accent);
    pick("vorlen_border", palette.border);
    pick("vorlen_focus", palette.focus);
    pick("vorlen_danger", palette.danger);
    // Must follow the picks, as it compares the final, premultiplied colours. Equal luminance
    // counts as dark.
    palette.light = luminance(palette.bg) > luminance(palette.fg);

    theme.palette = palette;
    theme.stamps = stamp_theme_files(theme);
}

std::vector<FileStamp> stamp_theme_files(const ThemeState& theme) {
    const ChosenFiles chosen = choose_files(theme);
    // The order and the count of five must stay fixed, since theme_changed compares position by
    // position; without a named theme an absent stamp fills the fourth place.
    return {stamp_file(theme.active_theme_file), stamp_file(chosen.style), stamp_file(chosen.theme),
            chosen.theme_named ? stamp_file(chosen.own_theme) : FileStamp{},
            stamp_file(theme.calendar_theme)};
}

bool theme_changed(const ThemeState& theme) {
    // Without stamps the theme counts as changed. Otherwise the files are chosen anew, so a system
    // file that has appeared is compared with the stamp of the built-in one it replaces.
    return !theme.stamps || *theme.stamps != stamp_theme_files(theme);
}

}  // namespace vorlen
