#include "detect/category_options.h"

#include <algorithm>

#include "catalog/mime_types.h"
#include "catalog/unicode.h"

namespace vorlen {
namespace {

constexpr std::string_view kTerminalEmulator = "TerminalEmulator";

// Whether a MimeType value declares the type or one of its aliases: the desktop reads a type
// through its canonical name, so an entry that declares audio/mp3 opens audio/mpeg.
bool declares_type_or_alias(std::string_view mime_types, std::string_view type,
                            const MimeAliases& aliases) {
    if (type.empty()) return false;
    const std::string_view wanted = canonical_type(aliases, type);
    while (!mime_types.empty()) {
        const std::size_t semicolon = mime_types.find(';');
        const std::string_view piece = mime_types.substr(0, semicolon);
        if (!piece.empty() && (piece == type || canonical_type(aliases, piece) == wanted)) {
            return true;
        }
        if (semicolon == std::string_view::npos) break;
        mime_types.remove_prefix(semicolon + 1);
    }
    return false;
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
    return declares_type_or_alias(entry.mime_types, main_type(category), aliases);
}

std::vector<InstalledApp> options_beyond_catalog(Category category,
                                                 std::span<const DesktopEntry> entries,
                                                 const MimeAliases& aliases,
                                                 const TypeDefaults* user_defaults, Lang lang) {
    std::vector<std::string> ids;
    for (const DesktopEntry& entry : entries) {
        if (!entry.program || !entry_serves(entry, category, aliases)) continue;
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
