#include "detect/installed.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "catalog/unicode.h"
#include "paths/paths.h"

namespace vorlen {
namespace {

// A regular file, links followed, with any of the three execute bits. Only the bits count, not
// whether this user may run it.
bool is_executable_file(const std::string& path) {
    // A name with a NUL byte cannot name a file; stat would test a shorter name instead.
    if (path.find('\0') != std::string::npos) return false;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return false;
    return S_ISREG(info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

bool less_by_bytes(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

}  // namespace

bool is_on_path(std::string_view name) {
    if (name.empty()) return false;
    if (name.find('/') != std::string_view::npos) return is_executable_file(std::string(name));

    const char* path_value = std::getenv("PATH");
    if (path_value == nullptr) return false;
    const std::string_view path(path_value);
    if (!is_valid_utf8(path)) return false;

    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view piece = path.substr(start, end - start);
        // An empty piece is skipped, not taken as the current folder.
        if (!piece.empty() && is_executable_file(join_path(piece, name))) return true;
        start = end + 1;
    }
    return false;
}

std::optional<std::string_view> last_path_component(std::string_view path) {
    std::optional<std::string_view> last;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view piece = path.substr(start, end - start);
        if (!piece.empty() && piece != ".") last = piece;
        start = end + 1;
    }
    if (last && *last == "..") return std::nullopt;
    return last;
}

const DesktopEntry* find_desktop_entry(std::string_view id, std::span<const DesktopEntry> entries) {
    for (const DesktopEntry& entry : entries) {
        if (!entry.program) continue;
        const std::string_view program = *entry.program;
        if (program == id) return &entry;
        const auto last = last_path_component(program);
        if (last && is_valid_utf8(*last) && *last == id) return &entry;
    }
    return nullptr;
}

std::vector<InstalledApp> installed_apps(Category category, std::span<const DesktopEntry> entries) {
    std::vector<InstalledApp> apps;
    for (const CatalogEntry& item : catalog_entries(category)) {
        const DesktopEntry* entry = find_desktop_entry(item.id, entries);
        if (entry == nullptr && !is_on_path(item.id)) continue;

        InstalledApp app;
        app.id = std::string(item.id);
        app.tui = item.tui;
        if (entry != nullptr) {
            app.name = entry->name;
            app.desktop_id = entry->desktop_id;
        } else {
            app.name = std::string(item.name);
            if (!item.desktop_id.empty()) app.desktop_id = std::string(item.desktop_id);
        }
        apps.push_back(std::move(app));
    }
    std::stable_sort(apps.begin(), apps.end(), [](const InstalledApp& a, const InstalledApp& b) {
        return less_by_bytes(a.name, b.name);
    });
    return apps;
}

bool is_installed(std::string_view program, std::span<const DesktopEntry> entries) {
    if (is_on_path(program)) return true;

    std::string_view short_form = program;
    if (const auto last = last_path_component(program); last && is_valid_utf8(*last)) {
        short_form = *last;
    }
    for (const DesktopEntry& entry : entries) {
        if (!entry.program) continue;
        if (*entry.program == program) return true;
        const auto last = last_path_component(*entry.program);
        if (last && *last == short_form) return true;
    }
    return false;
}

}  // namespace vorlen
