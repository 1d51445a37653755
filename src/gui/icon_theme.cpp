/*
 * Finds the file for an icon name among installed icon themes. load_icon_themes reads the index of
 * a theme, of the themes it inherits and of hicolor into an ordered list, keeping only the
 * subfolders that exist at that moment. find_icon_file then walks that list in order, choosing by
 * size inside each theme, and falls back to files lying directly in the base folders. A loaded set
 * can serve many lookups without reading an index again, but it does not notice themes or
 * subfolders added later.
 */
#include "gui/icon_theme.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <utility>

#include "catalog/unicode.h"
#include "paths/file_io.h"
#include "paths/paths.h"

namespace vorlen {
namespace {

constexpr std::string_view kFallbackTheme = "hicolor";
// The order is the preference within one folder: a PNG wins over an SVG of the same name, and that
// over an XPM.
constexpr std::string_view kExtensions[] = {".png", ".svg", ".xpm"};

// The folders of hicolor's own index that hold applications' icons: what a hicolor folder
// without an index.theme anywhere (icons a user copied into ~/.local/share/icons) is read with.
constexpr std::string_view kBuiltinHicolorIndex =
    "[Icon Theme]\n"
    "Directories=16x16/apps,22x22/apps,24x24/apps,32x32/apps,36x36/apps,48x48/apps,64x64/apps,"
    "72x72/apps,96x96/apps,128x128/apps,192x192/apps,256x256/apps,512x512/apps,scalable/apps\n"
    "[16x16/apps]\nSize=16\n[22x22/apps]\nSize=22\n[24x24/apps]\nSize=24\n"
    "[32x32/apps]\nSize=32\n[36x36/apps]\nSize=36\n[48x48/apps]\nSize=48\n"
    "[64x64/apps]\nSize=64\n[72x72/apps]\nSize=72\n[96x96/apps]\nSize=96\n"
    "[128x128/apps]\nSize=128\n[192x192/apps]\nSize=192\n[256x256/apps]\nSize=256\n"
    "[512x512/apps]\nSize=512\n"
    "[scalable/apps]\nSize=128\nMinSize=1\nMaxSize=256\nType=Scalable\n";

// The lines of a text, split at "\n" with a "\r" before it dropped, each trimmed.
template <typename F>
void for_each_line(std::string_view text, F&& f) {
    // A newline at the very end yields no extra empty line: "a\r\nb\n" gives "a" and "b".
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        f(trim_unicode_space(line));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

// The pieces of a comma-separated list, trimmed, empty ones dropped.
std::vector<std::string> split_list(std::string_view value) {
    // "a, ,b," gives "a" and "b".
    std::vector<std::string> items;
    while (true) {
        const std::size_t comma = value.find(',');
        const std::string_view item = trim_unicode_space(value.substr(0, comma));
        if (!item.empty()) items.emplace_back(item);
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return items;
}

// The whole text must be a number that fits an int. "48px", "+48" and an empty text give none.
std::optional<int> parse_int(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// One "key=value" line: the key and the value, each trimmed; none for other lines.
std::optional<std::pair<std::string_view, std::string_view>> key_value(std::string_view line) {
    // Splits at the first "=", so a value may contain more of them.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || line.starts_with('#')) return std::nullopt;
    return std::pair{trim_unicode_space(line.substr(0, equals)),
                     trim_unicode_space(line.substr(equals + 1))};
}

bool is_file(const std::string& path) {
    // stat follows symbolic links, so a link to a regular file counts as a file.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool is_folder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A theme name is one folder name: nothing that leaves the base folder.
bool usable_theme_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

void add_theme(IconThemeSet& set, std::string_view name, int depth) {
    // The depth limit bounds the recursion along long chains of parents; cycles are ended by the
    // search for the name below.
    if (!usable_theme_name(name) || depth > 32) return;
    // A theme is entered once, at its first place in the order. This ends cycles such as A
    // inheriting B inheriting A.
    for (const IconThemeSet::Theme& theme : set.themes) {
        if (theme.name == name) return;
    }
    std::optional<std::string> index_text;
    // The first base folder with a readable index describes the theme, even when its icons are
    // spread over several base folders.
    for (const std::string& base : set.base_folders) {
        index_text = read_whole_file(join_path(join_path(base, name), "index.theme"), nullptr,
                                     kMaxSmallFileSize);
        if (index_text) break;
    }
    if (!index_text) {
        if (name != kFallbackTheme) return;  // no such theme
        index_text = std::string(kBuiltinHicolorIndex);
    }
    const IconThemeIndex index = parse_icon_theme_index(*index_text);
    IconThemeSet::Theme theme;
    theme.name = std::string(name);
    theme.parents = index.inherits;
    for (const IconThemeDir& dir : index.dirs) {
        IconThemeSet::Theme::Dir found{dir, {}};
        // Each subfolder is looked for under all base folders, whichever held the index, so icons
        // in one base folder add to a theme installed in another. The order of the base folders is
        // kept, and the earlier one wins a lookup.
        for (const std::string& base : set.base_folders) {
            std::string folder = join_path(join_path(base, name), dir.path);
            if (is_folder(folder)) found.folders.push_back(std::move(folder));
        }
        if (!found.folders.empty()) theme.dirs.push_back(std::move(found));
    }
    // Stored before the parents are visited: this puts a theme ahead of its parents in the search
    // and lets the duplicate check see it.
    set.themes.push_back(std::move(theme));
    // Its parents follow it, each with its own parents, as the lookup descends.
    const std::vector<std::string> parents = set.themes.back().parents;
    // `parents` has to be a copy, since the recursive calls append to set.themes and may move its
    // elements, which would leave a reference dangling.
    for (const std::string& parent : parents) add_theme(set, parent, depth + 1);
}

// LookupIcon of one theme: a folder that fits the size exactly first, in the index's order;
// else the closest one.
std::optional<std::string> lookup_in_theme(const IconThemeSet::Theme& theme, std::string_view icon,
                                           int size, int scale) {
    for (const auto& dir : theme.dirs) {
        if (!icon_dir_matches(dir.dir, size, scale)) continue;
        for (const std::string& folder : dir.folders) {
            for (std::string_view extension : kExtensions) {
                std::string path = join_path(folder, std::string(icon) + std::string(extension));
                if (is_file(path)) return path;
            }
        }
    }
    // No folder of a matching size has the icon, so the second pass takes the nearest folder that
    // does have it.
    std::optional<std::string> closest;
    int closest_distance = INT_MAX;
    for (const auto& dir : theme.dirs) {
        const int distance = icon_dir_distance(dir.dir, size, scale);
        // On equal distances the folder listed first stays: for a wanted 40, fixed folders of 32
        // and 48 are both 8 away, and the earlier one is kept.
        if (distance >= closest_distance) continue;
        for (const std::string& folder : dir.folders) {
            bool found = false;
            for (std::string_view extension : kExtensions) {
                std::string path = join_path(folder, std::string(icon) + std::string(extension));
                if (is_file(path)) {
                    closest = std::move(path);
                    // The distance is recorded only with a file in hand, so a near folder without
                    // the icon does not shut out a farther one that has it.
                    closest_distance = distance;
                    found = true;
                    break;
                }
            }
            // Ends the search in this subfolder's copies only; later subfolders may still be
            // closer.
            if (found) break;
        }
    }
    return closest;
}

std::optional<std::string> lookup_name(const IconThemeSet& themes, std::string_view icon, int size,
                                       int scale) {
    // Theme order outweighs size: an icon of a poor size in an earlier theme is taken before an
    // exact fit in a later one.
    for (const IconThemeSet::Theme& theme : themes.themes) {
        if (auto path = lookup_in_theme(theme, icon, size, scale)) return path;
    }
    // Last resort: files that belong to no theme and lie directly in a base folder, where no size
    // is considered.
    for (const std::string& base : themes.base_folders) {
        for (std::string_view extension : kExtensions) {
            std::string path = join_path(base, std::string(icon) + std::string(extension));
            if (is_file(path)) return path;
        }
    }
    return std::nullopt;
}

}  // namespace

// Works in two passes, because the group describing a folder may stand before or after the list
// naming it. The first pass collects the names and the groups, the second joins them in the order
// of the list, which is also the order lookups follow.
IconThemeIndex parse_icon_theme_index(std::string_view text) {
    IconThemeIndex index;
    std::vector<std::string> listed;
    std::vector<IconThemeDir> groups;  // every group read, in file order
    std::string group;
    bool in_theme = false;
    bool seen_theme = false;
    // Points into `groups`, whose growth can move the elements, so it is set anew after each
    // push_back. It is null before the first group and inside the theme group.
    IconThemeDir* current = nullptr;
    for_each_line(text, [&](std::string_view line) {
        if (line.empty() || line.starts_with('#')) return;
        if (line.starts_with('[') && line.ends_with(']')) {
            group = std::string(line.substr(1, line.size() - 2));
            // The first [Icon Theme] group counts; a repeated one is read as any other group.
            in_theme = group == "Icon Theme" && !seen_theme;
            seen_theme = seen_theme || in_theme;
            current = nullptr;
            if (!in_theme) {
                IconThemeDir dir;
                dir.path = group;
                // -1 marks a key not given. The second pass drops a folder still without a size
                // and fills in the missing bounds.
                dir.size = -1;
                dir.min_size = -1;
                dir.max_size = -1;
                groups.push_back(std::move(dir));
                current = &groups.back();
            }
            return;
        }
        const auto pair = key_value(line);
        if (!pair) return;
        const auto [key, value] = *pair;
        if (in_theme) {
            // A repeated Inherits replaces the earlier list, while the folder lists below add up.
            if (key == "Inherits") index.inherits = split_list(value);
            if (key == "Directories" || key == "ScaledDirectories") {
                for (std::string& dir : split_list(value)) listed.push_back(std::move(dir));
            }
            return;
        }
        if (current == nullptr) return;
        const std::optional<int> number = parse_int(value);
        // For the numeric keys a malformed or out-of-range value is ignored, and what was there
        // before stays.
        if (key == "Size" && number && *number > 0) current->size = *number;
        if (key == "Scale" && number && *number > 0) current->scale = *number;
        if (key == "MinSize" && number && *number > 0) current->min_size = *number;
        if (key == "MaxSize" && number && *number > 0) current->max_size = *number;
        if (key == "Threshold" && number && *number >= 0) current->threshold = *number;
        if (key == "Type") {
            if (value == "Fixed") {
                current->type = IconDirType::fixed;
            } else if (value == "Scalable") {
                current->type = IconDirType::scalable;
            } else {
                // An unrecognised type is treated as a threshold folder.
                current->type = IconDirType::threshold;
            }
        }
    });
    for (const std::string& path : listed) {
        // The last group of that name describes it, as a later key overrides an earlier one.
        const IconThemeDir* described = nullptr;
        for (const IconThemeDir& dir : groups) {
            if (dir.path == path) described = &dir;
        }
        // A listed folder without a group, or whose group gives no usable Size, cannot be matched
        // by size and is left out.
        if (described == nullptr || described->size <= 0) continue;
        bool repeated = false;
        // A folder listed twice, for instance in both lists, keeps its first place only.
        for (const IconThemeDir& dir : index.dirs) repeated = repeated || dir.path == path;
        if (repeated) continue;
        IconThemeDir dir = *described;
        // Missing bounds become the size itself: a scalable folder with only Size=48 gets the
        // range 48 to 48.
        if (dir.min_size <= 0) dir.min_size = dir.size;
        if (dir.max_size <= 0) dir.max_size = dir.size;
        index.dirs.push_back(std::move(dir));
    }
    return index;
}

// The last setting inside a [Settings] group wins, and keys in other groups are ignored.
std::optional<std::string> gtk_icon_theme_name(std::string_view settings_ini) {
    std::optional<std::string> name;
    bool in_settings = false;
    for_each_line(settings_ini, [&](std::string_view line) {
        if (line.starts_with('[') && line.ends_with(']')) {
            in_settings = line == "[Settings]";
            return;
        }
        if (!in_settings) return;
        const auto pair = key_value(line);
        if (!pair || pair->first != "gtk-icon-theme-name") return;
        std::string_view value = pair->second;
        // The length check keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        name = std::string(value);
    });
    // An empty last value counts as no setting, even when an earlier line gave a name.
    if (name && name->empty()) return std::nullopt;
    return name;
}

bool icon_dir_matches(const IconThemeDir& dir, int size, int scale) {
    // The scale has to be equal: a folder of size 24 at scale 2 does not match a request for 48 at
    // scale 1, although icon_dir_distance puts it at 0.
    if (dir.scale != scale) return false;
    // In long: an index file can give sizes and thresholds near the largest int.
    switch (dir.type) {
        case IconDirType::fixed:
            return dir.size == size;
        case IconDirType::scalable:
            return dir.min_size <= size && size <= dir.max_size;
        case IconDirType::threshold:
            // With size 48 and threshold 2, the sizes 46 to 50 match.
            return long(dir.size) - dir.threshold <= size && size <= long(dir.size) + dir.threshold;
    }
    return false;
}

// Measures in real pixels, size times scale, so folders of different scales can be compared. The
// result is 0 inside the folder's range, else the gap to its nearer end.
int icon_dir_distance(const IconThemeDir& dir, int size, int scale) {
    const long wanted = long(size) * scale;
    long low = 0, high = 0;
    switch (dir.type) {
        case IconDirType::fixed:
            // Capped one below INT_MAX, the starting value in lookup_in_theme, so that even the
            // farthest folder can still be chosen there.
            return int(std::min<long>(INT_MAX - 1, std::labs(long(dir.size) * dir.scale - wanted)));
        case IconDirType::scalable:
            low = long(dir.min_size) * dir.scale;
            high = long(dir.max_size) * dir.scale;
            break;
        case IconDirType::threshold:
            low = (long(dir.size) - dir.threshold) * dir.scale;
            high = (long(dir.size) + dir.threshold) * dir.scale;
            break;
    }
    // For a threshold folder of size 48, threshold 2 and scale 1 the range is 46 to 50: a wanted
    // 32 is 14 below it, and a wanted 64 is 14 above.
    if (wanted < low) return int(std::min<long>(INT_MAX - 1, low - wanted));
    if (wanted > high) return int(std::min<long>(INT_MAX - 1, wanted - high));
    return 0;
}

IconThemeSet load_icon_themes(std::string_view theme_name, std::vector<std::string> base_folders) {
    IconThemeSet set;
    // Must be filled before the first add_theme, which looks for the themes in these folders.
    set.base_folders = std::move(base_folders);
    add_theme(set, theme_name, 0);
    // Makes hicolor part of the search even when the chosen theme does not exist or does not
    // inherit it. If it was already reached as a parent, this call adds nothing.
    add_theme(set, kFallbackTheme, 0);
    return set;
}

std::optional<std::string> find_icon_file(const IconThemeSet& themes, std::string_view icon,
                                          int size, int scale) {
    if (icon.empty()) return std::nullopt;
    // An absolute path is used as it stands or not at all; theme, size and scale play no part.
    if (icon.front() == '/') {
        const std::string path(icon);
        if (is_file(path)) return path;
        return std::nullopt;
    }
    // A name is one file name in a folder: nothing that climbs out of it.
    if (icon.find('/') != std::string_view::npos || icon == "." || icon == "..") {
        return std::nullopt;
    }
    // The name is tried unchanged first, because a dot can be part of an icon's name. Only then is
    // a known extension cut off, so "foo.png" is looked up as "foo.png" and after that as "foo".
    if (auto path = lookup_name(themes, icon, size, scale)) return path;
    for (std::string_view extension : kExtensions) {
        // The name must be longer than the extension, so that ".png" alone does not become an
        // empty name.
        if (icon.size() > extension.size() && icon.ends_with(extension)) {
            return lookup_name(themes, icon.substr(0, icon.size() - extension.size()), size, scale);
        }
    }
    return std::nullopt;
}

std::optional<std::string> find_icon_file(std::string_view icon, int size, int scale,
                                          std::string_view theme_name,
                                          std::vector<std::string> base_folders) {
    // Reads the indexes anew on each call; for repeated lookups, load the set once and use the
    // other overload.
    return find_icon_file(load_icon_themes(theme_name, std::move(base_folders)), icon, size, scale);
}

std::vector<std::string> icon_base_folders() {
    // The order is the precedence: lookups try these folders from first to last, both for a
    // theme's index and for its icons.
    std::vector<std::string> folders{join_path(data_home(), "icons")};
    for (const std::string& dir : data_dirs()) folders.push_back(join_path(dir, "icons"));
    folders.push_back(join_path(home_dir(), ".icons"));
    folders.emplace_back("/usr/share/pixmaps");
    return folders;
}

std::string user_icon_theme() {
    const std::optional<std::string> text = read_whole_file(
        join_path(join_path(config_home(), "gtk-3.0"), "settings.ini"), nullptr, kMaxSmallFileSize);
    // Without a readable file the name is empty. load_icon_themes accepts that: add_theme refuses
    // an empty name, and hicolor alone is searched.
    if (!text) return {};
    return gtk_icon_theme_name(*text).value_or("");
}

}  // namespace vorlen
