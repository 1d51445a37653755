/*
 * Turns environment variables into the folder paths and lists the program works with. For a single
 * folder, a variable with text in it wins, and otherwise fixed components are joined onto the home
 * folder. Lists are cut at their colons in the order written, and the folder lists fall back to
 * fixed system folders when no piece is left. Nothing here checks that a result exists or is
 * absolute, and nothing is cached, so a changed variable shows in the next call.
 */
#include "paths/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>

namespace vorlen {
namespace {

// An XDG variable that is set to the empty string counts as unset.
std::optional<std::string> xdg_variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

// Joins from left to right, each result being the next base: "/home/u" with ".local" and "share"
// gives "/home/u/.local/share".
std::string join_all(std::string base, std::initializer_list<std::string_view> components) {
    for (std::string_view component : components) base = join_path(base, component);
    return base;
}

}  // namespace

std::string join_path(std::string_view base, std::string_view component) {
    std::string out(base);
    // An empty base gets no separator, since that would turn a relative component into a path from
    // the root. Only the base's end is looked at, so "/a" and "/b" give "/a//b".
    if (!out.empty() && out.back() != '/') out.push_back('/');
    out.append(component);
    return out;
}

std::string home_dir() {
    if (const char* home = std::getenv("HOME")) return home;
    // Without HOME, settings must not land in a world-writable folder that another user could
    // prepare for us: ask the user database first.
    if (const passwd* entry = getpwuid(getuid());
        entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] != '\0') {
        // The entry lives in storage the C library may reuse at the next lookup; returning a
        // string copies the folder out first.
        return entry->pw_dir;
    }
    return "/tmp";
}

std::string config_home() {
    if (auto value = xdg_variable("XDG_CONFIG_HOME")) return *value;
    return join_path(home_dir(), ".config");
}

std::string app_config_dir() {
    // Unlike the XDG variables, the program's own override counts whenever it is set.
    if (const char* value = std::getenv("VORLEN_CONFIG_HOME")) return join_path(value, "vorlen");
    return join_path(config_home(), "vorlen");
}

std::string state_app_dir() {
    if (auto value = xdg_variable("XDG_STATE_HOME")) return join_path(*value, "vorlen");
    return join_all(home_dir(), {".local", "state", "vorlen"});
}

// Makes the same choice as data_home, so a change to the variable or the fallback belongs in both.
std::string data_home_applications() {
    if (auto value = xdg_variable("XDG_DATA_HOME")) return join_path(*value, "applications");
    return join_all(home_dir(), {".local", "share", "applications"});
}

namespace {

// The non-empty pieces of a colon-separated list, each with the component joined on (when it is
// not empty).
std::vector<std::string> split_folder_list(std::string_view list, std::string_view component) {
    std::vector<std::string> folders;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        // Without a colon the count is npos, and substr then takes the whole rest as the last
        // piece.
        const std::string_view piece = list.substr(0, colon);
        if (!piece.empty()) {
            folders.push_back(component.empty() ? std::string(piece) : join_path(piece, component));
        }
        // Must come before the removal: npos + 1 wraps to 0, which would remove nothing and loop
        // forever.
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return folders;
}

}  // namespace

std::vector<std::string> data_dirs_applications() {
    std::vector<std::string> folders;
    if (const char* value = std::getenv("XDG_DATA_DIRS")) {
        folders = split_folder_list(value, "applications");
    }
    // Tests the pieces rather than the variable, so a value such as "::" also gets the fallback.
    if (folders.empty()) {
        folders.push_back("/usr/local/share/applications");
        folders.push_back("/usr/share/applications");
    }
    return folders;
}

std::vector<std::string> config_dirs() {
    std::vector<std::string> folders;
    if (const char* value = std::getenv("XDG_CONFIG_DIRS")) folders = split_folder_list(value, "");
    if (folders.empty()) folders.push_back("/etc/xdg");
    return folders;
}

// No fallback here: an unset variable gives an empty list, which callers must expect.
std::vector<std::string> current_desktops() {
    const char* value = std::getenv("XDG_CURRENT_DESKTOP");
    return value == nullptr ? std::vector<std::string>{} : split_folder_list(value, "");
}

std::string cache_home() {
    if (auto value = xdg_variable("XDG_CACHE_HOME")) return *value;
    return join_path(home_dir(), ".cache");
}

std::string defaults_json_path() { return join_path(app_config_dir(), "defaults.json"); }

std::string data_home() {
    if (auto value = xdg_variable("XDG_DATA_HOME")) return *value;
    return join_all(home_dir(), {".local", "share"});
}

std::vector<std::string> data_dirs() {
    std::vector<std::string> folders;
    if (const char* value = std::getenv("XDG_DATA_DIRS")) folders = split_folder_list(value, "");
    if (folders.empty()) folders = {"/usr/local/share", "/usr/share"};
    return folders;
}

}  // namespace vorlen
