#pragma once
// Finding a program's icon file by the desktop's icon theme rules: the user's theme, the themes
// it inherits, then hicolor, each looked up in every base folder; then the base folders
// themselves, unthemed. The index.theme files are read by the small parser here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlen {

// How a theme folder's icons fit the sizes asked for.
enum class IconDirType { fixed, scalable, threshold };

// One folder of a theme, as its group in index.theme describes it.
struct IconThemeDir {
    std::string path;  // relative to the theme's folder, such as "48x48/apps"
    int size = 0;
    int scale = 1;
    IconDirType type = IconDirType::threshold;
    int min_size = 0;  // Size when not given
    int max_size = 0;  // Size when not given
    int threshold = 2;
    bool operator==(const IconThemeDir&) const = default;
};

// What an index.theme says of a theme.
struct IconThemeIndex {
    std::vector<std::string> inherits;  // in order, as written
    std::vector<IconThemeDir> dirs;     // Directories then ScaledDirectories, those with a Size
    bool operator==(const IconThemeIndex&) const = default;
};

// Reads an index.theme text: the [Icon Theme] group's Inherits, Directories and
// ScaledDirectories (comma-separated lists), and each listed folder's group. A folder without a
// usable Size is left out; an unknown Type counts as Threshold, as the rules say.
[[nodiscard]] IconThemeIndex parse_icon_theme_index(std::string_view text);

// The gtk-icon-theme-name of the [Settings] group of a GTK settings.ini text; none when not set
// or empty.
[[nodiscard]] std::optional<std::string> gtk_icon_theme_name(std::string_view settings_ini);

// Whether a theme folder holds icons for the size and scale exactly (the first pass of the
// lookup), and how far its size is from them otherwise (the second pass picks the closest).
[[nodiscard]] bool icon_dir_matches(const IconThemeDir& dir, int size, int scale);
[[nodiscard]] int icon_dir_distance(const IconThemeDir& dir, int size, int scale);

// The themes of one lookup, read once from their index files: the chosen theme and those it
// inherits (depth first, each once), then hicolor. Only the folders that exist are kept.
struct IconThemeSet {
    struct Theme {
        std::string name;
        // The theme's folders that exist, in the index's order, each with the base folders
        // holding it.
        struct Dir {
            IconThemeDir dir;
            std::vector<std::string> folders;  // base/name/path, in base folder order
        };
        std::vector<Dir> dirs;
        std::vector<std::string> parents;  // Inherits, as written
    };
    std::vector<Theme> themes;  // the lookup order of FindIconHelper, flattened
    std::vector<std::string> base_folders;
};

// Reads the index files of the theme (empty: none, hicolor only), of what it inherits and of
// hicolor from the base folders; the index of a theme is the first one found in base folder
// order. Hicolor without an index anywhere gets the usual folders of its applications' icons.
[[nodiscard]] IconThemeSet load_icon_themes(std::string_view theme_name,
                                            std::vector<std::string> base_folders);

// The file of an Icon value for the size in points and the scale: an absolute path as it
// stands (when it is a file); else the closest themed icon, png, svg or xpm; else an unthemed
// file of the name in a base folder. A name that ends in ".png", ".svg" or ".xpm" is also tried
// without it, as some entries write one. None when nothing is found.
[[nodiscard]] std::optional<std::string> find_icon_file(const IconThemeSet& themes,
                                                        std::string_view icon, int size, int scale);

// The same in one call: loads the themes, then looks the icon up.
[[nodiscard]] std::optional<std::string> find_icon_file(std::string_view icon, int size, int scale,
                                                        std::string_view theme_name,
                                                        std::vector<std::string> base_folders);

// The base folders of this session: XDG_DATA_HOME/icons, each XDG_DATA_DIRS folder's icons,
// ~/.icons, then /usr/share/pixmaps.
[[nodiscard]] std::vector<std::string> icon_base_folders();

// The user's icon theme from XDG_CONFIG_HOME/gtk-3.0/settings.ini; empty when none is set.
[[nodiscard]] std::string user_icon_theme();

}  // namespace vorlen
