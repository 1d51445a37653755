#include "detect/category_options.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "catalog/mime_types.h"
#include "catalog/unicode.h"

namespace vorlen {
namespace {

// The names under which an entry may declare the type: the type itself, its canonical type and
// every alias of that one, since the desktop reads a type through its canonical name (an entry
// that declares audio/mp3 opens audio/mpeg). Found once, so that each entry is only searched for
// a few names.
std::vector<std::string_view> names_of_type(std::string_view type, const MimeAliases& aliases) {
    std::vector<std::string_view> names;
    if (type.empty()) return names;
    const std::string_view canonical = canonical_type(aliases, type);
    names.push_back(type);
    if (canonical != type) names.push_back(canonical);
    for (const auto& [alias, target] : aliases.canonical) {
        if (target == canonical && alias != type) names.push_back(alias);
    }
    return names;
}

bool declares_any(std::string_view mime_types, std::span<const std::string_view> names) {
    return std::any_of(names.begin(), names.end(),
                       [&](std::string_view name) { return declares_mime_type(mime_types, name); });
}

// entry_serves with the names of the main type found already.
bool serves(const DesktopEntry& entry, Category category,
            std::span<const std::string_view> main_type_names) {
    switch (category) {
        case Category::launcher:
            return false;
        case Category::terminal:
            return entry.terminal_emulator;
        case Category::terminal_editor:
            if (!entry.terminal) return false;
            break;
        default:
            break;
    }
    return declares_any(entry.mime_types, main_type_names);
}

// Whether the entry runs one of the category's catalogue programs, which the catalogue already
// offers.
bool runs_catalog_program(const DesktopEntry& entry, Category category) {
    return std::any_of(catalog_entries(category).begin(), catalog_entries(category).end(),
                       [&](const CatalogEntry& item) { return runs_program(entry, item.id); });
}

}  // namespace

std::optional<std::string> entry_program_id(const DesktopEntry& entry) {
    if (!entry.program) return std::nullopt;
    const std::optional<std::string_view> last = last_path_component(*entry.program);
    if (last && is_valid_utf8(*last)) return std::string(*last);
    return *entry.program;
}

bool entry_serves(const DesktopEntry& entry, Category category, const MimeAliases& aliases) {
    return serves(entry, category, names_of_type(main_type(category), aliases));
}

std::vector<InstalledApp> options_beyond_catalog(Category category,
                                                 std::span<const DesktopEntry> entries,
                                                 const MimeAliases& aliases,
                                                 const TypeDefaults* user_defaults, Lang lang) {
    const std::vector<std::string_view> names = names_of_type(main_type(category), aliases);
    std::vector<std::string> ids;
    for (const DesktopEntry& entry : entries) {
        if (!entry.program || !serves(entry, category, names)) continue;
        if (runs_catalog_program(entry, category)) continue;
        if (std::optional<std::string> id = entry_program_id(entry); id && !id->empty()) {
            ids.push_back(std::move(*id));
        }
    }
    // std::string orders its bytes as unsigned, as the listing wants.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    std::vector<InstalledApp> options;
    options.reserve(ids.size());
    for (std::string& id : ids) {
        // Several entries may run the program, some of them serving other purposes: the one
        // shown is the one Apply writes and `check` checks.
        const DesktopEntry* entry = program_entry(entries, entry_rule(category, id, user_defaults));
        if (entry == nullptr) continue;
        InstalledApp app;
        app.name = std::string(entry_name(*entry, lang));
        app.id = std::move(id);
        app.desktop_id = entry->desktop_id;
        app.tui = entry->terminal;
        app.icon = entry->icon;
        options.push_back(std::move(app));
    }
    return options;
}

const InstalledApp* find_option(std::span<const InstalledApp> options, std::string_view typed) {
    const std::string needle = typed_needle(typed);
    if (needle.empty()) return nullptr;
    for (const InstalledApp& app : options) {
        if (needle_designates(needle, app.id, app.name, app.desktop_id.value_or(""))) return &app;
    }
    return nullptr;
}

}  // namespace vorlen
