#include "detect/installed.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "apply/mime_aliases.h"
#include "catalog/mime_types.h"
#include "catalog/unicode.h"
#include "detect/category_options.h"
#include "detect/path_search.h"

namespace vorlen {
namespace {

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

bool is_on_path(std::string_view name) { return PathSearch().finds(name); }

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

bool runs_program(const DesktopEntry& entry, std::string_view id) {
    if (!entry.program) return false;
    const std::string_view program = *entry.program;
    if (program == id) return true;
    return may_end_in(program, id) && last_component_is(last_path_component(program), id);
}

const DesktopEntry* find_desktop_entry(std::string_view id, std::span<const DesktopEntry> entries) {
    for (const DesktopEntry& entry : entries) {
        if (runs_program(entry, id)) return &entry;
    }
    return nullptr;
}

const DesktopEntry* find_entry_by_desktop_id(std::string_view desktop_id,
                                             std::span<const DesktopEntry> entries) {
    for (const DesktopEntry& entry : entries) {
        if (entry.desktop_id == desktop_id) return &entry;
    }
    return nullptr;
}

namespace {

// For every catalogue entry, the entry of its program (program_entry.h), in one pass over the
// entries for all of them. A program starts an id when it is the id, or when its last path
// component is: both are looked up among the ids, sorted once, so an entry costs two binary
// searches however many ids there are. Most programs are run by one entry; the rule compares
// entries only for those run by several.
std::vector<const DesktopEntry*> find_catalog_entries(std::span<const CatalogEntry* const> items,
                                                      std::span<const EntryRule> rules,
                                                      std::span<const DesktopEntry> entries,
                                                      EntryChooser::SharedSetups& setups) {
    // Ordered by length first: most comparisons are then settled without looking at the bytes.
    auto before = [](std::string_view a, std::string_view b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    };
    std::vector<std::pair<std::string_view, std::size_t>> ids;
    ids.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) ids.emplace_back(items[i]->id, i);
    std::sort(ids.begin(), ids.end(), [&](const auto& a, const auto& b) {
        return before(a.first, b.first) || (a.first == b.first && a.second < b.second);
    });

    std::vector<EntryChooser> choosers;
    choosers.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        choosers.emplace_back(rules[i], entries, &setups);
    }
    auto mark = [&](std::string_view id, const DesktopEntry& entry) {
        auto it = std::lower_bound(
            ids.begin(), ids.end(), id,
            [&](const auto& pair, std::string_view value) { return before(pair.first, value); });
        // The same entry may be marked twice, by its program and by its last component: the
        // chooser takes an entry once.
        for (; it != ids.end() && it->first == id; ++it) choosers[it->second].offer(entry);
    };
    for (const DesktopEntry& entry : entries) {
        if (!entry.program) continue;
        const std::string_view program = *entry.program;
        mark(program, entry);
        const std::optional<std::string_view> last = last_path_component(program);
        if (last && *last != program && is_valid_utf8(*last)) mark(*last, entry);
    }
    std::vector<const DesktopEntry*> found;
    found.reserve(items.size());
    for (const EntryChooser& chooser : choosers) found.push_back(chooser.chosen());
    return found;
}

// The installed options among the items, given the desktop entry found for each, sorted.
std::vector<InstalledApp> installed_options(std::span<const CatalogEntry* const> items,
                                            std::span<const DesktopEntry* const> found, Lang lang,
                                            PathSearch& path_search) {
    std::vector<InstalledApp> apps;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const CatalogEntry& item = *items[i];
        const DesktopEntry* entry = found[i];
        if (entry == nullptr && !path_search.finds(item.id)) continue;

        InstalledApp app;
        app.id = std::string(item.id);
        app.tui = item.tui;
        if (entry != nullptr) {
            app.name = std::string(entry_name(*entry, lang));
            app.desktop_id = entry->desktop_id;
            app.icon = entry->icon;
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

// The catalogue's options, then those beyond it.
void append(std::vector<InstalledApp>& apps, std::vector<InstalledApp> more) {
    apps.insert(apps.end(), std::make_move_iterator(more.begin()),
                std::make_move_iterator(more.end()));
}

}  // namespace

std::vector<InstalledApp> installed_apps(Category category, std::span<const DesktopEntry> entries,
                                         const TypeDefaults* user_defaults, Lang lang,
                                         PathSearch* path_search) {
    std::vector<const CatalogEntry*> items;
    std::vector<EntryRule> rules;
    for (const CatalogEntry& item : catalog_entries(category)) {
        items.push_back(&item);
        rules.push_back({item.id, association_types(category), item.desktop_id, user_defaults});
    }
    EntryChooser::SharedSetups setups;
    const std::vector<const DesktopEntry*> found =
        find_catalog_entries(items, rules, entries, setups);
    std::optional<PathSearch> own_search;
    std::vector<InstalledApp> apps =
        installed_options(items, found, lang, path_search ? *path_search : own_search.emplace());
    append(apps, options_beyond_catalog(category, entries, read_mime_aliases(), user_defaults, lang));
    return apps;
}

std::array<std::vector<InstalledApp>, kCategoryCount> installed_apps_of_all(
    std::span<const DesktopEntry> entries, const TypeDefaults* user_defaults, Lang lang,
    PathSearch* path_search) {
    std::vector<const CatalogEntry*> items;
    std::vector<EntryRule> rules;
    std::array<std::size_t, kCategoryCount + 1> first{};
    for (std::size_t c = 0; c < kCategoryCount; ++c) {
        first[c] = items.size();
        for (const CatalogEntry& item : catalog_entries(kAllCategories[c])) {
            items.push_back(&item);
            rules.push_back(
                {item.id, association_types(kAllCategories[c]), item.desktop_id, user_defaults});
        }
    }
    first[kCategoryCount] = items.size();
    // The rules of the catalogue's programs and of those beyond it share their set-ups: one
    // for each category's types.
    EntryChooser::SharedSetups setups;
    const std::vector<const DesktopEntry*> found =
        find_catalog_entries(items, rules, entries, setups);

    std::optional<PathSearch> own_search;
    PathSearch& search = path_search ? *path_search : own_search.emplace();
    std::array<std::vector<InstalledApp>, kCategoryCount> result;
    std::array<std::vector<InstalledApp>, kCategoryCount> more =
        options_beyond_catalog_of_all(entries, read_mime_aliases(), user_defaults, lang, &setups);
    for (std::size_t c = 0; c < kCategoryCount; ++c) {
        const std::size_t count = first[c + 1] - first[c];
        result[c] = installed_options(std::span(items).subspan(first[c], count),
                                      std::span(found).subspan(first[c], count), lang, search);
        append(result[c], std::move(more[c]));
    }
    return result;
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
