#include "detect/installed.h"

#include <sys/stat.h>

#include <algorithm>
#include <bitset>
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

// A cheap test before the last component is taken: a program whose last component is the id
// ends with the id, unless trailing slashes or "." pieces follow it.
bool may_end_in(std::string_view program, std::string_view id) {
    if (program.empty()) return id.empty();
    const char tail = program.back();
    if (tail == '/' || tail == '.') return true;
    return !id.empty() && tail == id.back() && program.ends_with(id);
}

// A last component that is not valid UTF-8 never counts; the bytes are compared first, since
// that almost always settles it.
bool last_component_is(std::optional<std::string_view> last, std::string_view id) {
    return last && *last == id && is_valid_utf8(*last);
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
    // Walks back from the end, so only the last pieces are looked at: slashes and "." pieces are
    // passed over, and the first other piece decides.
    std::size_t end = path.size();
    while (end > 0) {
        if (path[end - 1] == '/') {
            --end;
            continue;
        }
        const std::size_t slash = path.rfind('/', end - 1);
        const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
        const std::string_view piece = path.substr(start, end - start);
        if (piece == "..") return std::nullopt;
        if (piece != ".") return piece;
        end = start;
    }
    return std::nullopt;
}

const DesktopEntry* find_desktop_entry(std::string_view id, std::span<const DesktopEntry> entries) {
    for (const DesktopEntry& entry : entries) {
        if (!entry.program) continue;
        const std::string_view program = *entry.program;
        if (program == id) return &entry;
        if (!may_end_in(program, id)) continue;
        if (last_component_is(last_path_component(program), id)) return &entry;
    }
    return nullptr;
}

const DesktopEntry* find_program_entry(std::string_view id, std::span<const DesktopEntry> entries) {
    const DesktopEntry* first = find_desktop_entry(id, entries);
    if (first == nullptr) return nullptr;
    const std::string named = std::string(id) + ".desktop";
    if (first->desktop_id == named) return first;
    // The named entry can only come later in scan order.
    const std::size_t from = static_cast<std::size_t>(first - entries.data()) + 1;
    const DesktopEntry* same = find_entry_by_desktop_id(named, entries.subspan(from));
    if (same != nullptr && find_desktop_entry(id, std::span(same, 1)) != nullptr) return same;
    return first;
}

const DesktopEntry* find_entry_by_desktop_id(std::string_view desktop_id,
                                             std::span<const DesktopEntry> entries) {
    for (const DesktopEntry& entry : entries) {
        if (entry.desktop_id == desktop_id) return &entry;
    }
    return nullptr;
}

std::vector<InstalledApp> installed_apps(Category category, std::span<const DesktopEntry> entries) {
    const std::span<const CatalogEntry> catalog = catalog_entries(category);

    // One pass over the entries for the whole category, rather than one per catalogue program;
    // each id keeps the first entry in scan order that starts it. A program that starts an id,
    // as a whole or by its last component, ends with the id's last byte unless slashes or "."
    // pieces follow the component, so most entries are passed over after one table look-up.
    std::bitset<256> id_tails;
    for (const CatalogEntry& item : catalog) {
        if (!item.id.empty()) id_tails.set(static_cast<unsigned char>(item.id.back()));
    }
    std::vector<const DesktopEntry*> found(catalog.size(), nullptr);
    std::size_t missing = catalog.size();
    for (const DesktopEntry& entry : entries) {
        if (missing == 0) break;
        if (!entry.program) continue;
        const std::string_view program = *entry.program;
        if (!program.empty()) {
            const char tail = program.back();
            if (tail != '/' && tail != '.' && !id_tails.test(static_cast<unsigned char>(tail))) {
                continue;
            }
        }
        for (std::size_t i = 0; i < catalog.size(); ++i) {
            if (found[i] != nullptr) continue;
            const std::string_view id = catalog[i].id;
            if (program == id ||
                (may_end_in(program, id) && last_component_is(last_path_component(program), id))) {
                found[i] = &entry;
                --missing;
            }
        }
    }

    std::vector<InstalledApp> apps;
    for (std::size_t i = 0; i < catalog.size(); ++i) {
        const CatalogEntry& item = catalog[i];
        const DesktopEntry* entry = found[i];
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
        if (!may_end_in(*entry.program, short_form)) continue;
        const auto last = last_path_component(*entry.program);
        if (last && *last == short_form) return true;
    }
    return false;
}

}  // namespace vorlen
