#include "detect/category_options.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalog/mime_types.h"
#include "catalog/unicode.h"
#include "detect/type_set.h"

namespace vorlen {
namespace {

// A set of categories, one bit per category index.
using CategorySet = std::uint16_t;
static_assert(kCategoryCount <= 16);

constexpr CategorySet bit_of(Category category) {
    return static_cast<CategorySet>(1U << category_index(category));
}

// The names under which entries may declare the main types of some categories, each with the
// categories whose main type it names: the type itself, its canonical type and every alias of
// that one, since the desktop reads a type through its canonical name (an entry that declares
// audio/mp3 opens audio/mpeg). An entry's MimeType value is then read once for all the
// categories: searching it again for every name of every category cost more than reading the
// files' translations.
class MainTypeNames {
  public:
    MainTypeNames(CategorySet categories, const MimeAliases& aliases) {
        for (const Category category : kAllCategories) {
            if ((categories & bit_of(category)) == 0) continue;
            const std::string_view type = main_type(category);
            if (type.empty()) continue;
            const std::string_view canonical = canonical_type(aliases, type);
            add(type, category);
            add(canonical, category);
            for (const auto& [alias, target] : aliases.canonical) {
                if (target == canonical) add(alias, category);
            }
        }
    }

    // The categories whose main type the MimeType value declares, each type compared exactly.
    CategorySet declared_in(std::string_view mime_types) const {
        CategorySet found = 0;
        names_.for_each_declared(mime_types, [&](std::size_t index) { found |= categories_[index]; });
        return found;
    }

  private:
    void add(std::string_view name, Category category) {
        const std::size_t index = names_.add(name);
        if (index == TypeSet::npos) return;
        if (index == categories_.size()) categories_.push_back(0);
        categories_[index] |= bit_of(category);
    }

    TypeSet names_;
    std::vector<CategorySet> categories_;  // by the index of the name in names_
};

// The categories among the asked ones that the entry serves (see entry_serves).
CategorySet served_categories(const DesktopEntry& entry, CategorySet asked,
                              const MainTypeNames& names) {
    CategorySet served = names.declared_in(entry.mime_types) & asked;
    if (!entry.terminal) served &= static_cast<CategorySet>(~bit_of(Category::terminal_editor));
    if (entry.terminal_emulator) served |= asked & bit_of(Category::terminal);
    return served;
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
    return entry.program->str();
}

bool entry_serves(const DesktopEntry& entry, Category category, const MimeAliases& aliases) {
    return served_categories(entry, bit_of(category), MainTypeNames(bit_of(category), aliases)) != 0;
}

namespace {

// The options beyond the catalogue of the asked categories, each category's sorted by id.
std::array<std::vector<InstalledApp>, kCategoryCount> options_of(
    CategorySet asked, std::span<const DesktopEntry> entries, const MimeAliases& aliases,
    const TypeDefaults* user_defaults, Lang lang, EntryChooser::SharedSetups* shared_setups) {
    const MainTypeNames names(asked, aliases);
    std::array<std::vector<std::string>, kCategoryCount> ids;
    for (const DesktopEntry& entry : entries) {
        if (!entry.program) continue;
        const CategorySet served = served_categories(entry, asked, names);
        if (served == 0) continue;
        std::optional<std::string> id = entry_program_id(entry);
        if (!id || id->empty()) continue;
        for (const Category category : kAllCategories) {
            if ((served & bit_of(category)) == 0 || runs_catalog_program(entry, category)) continue;
            ids[category_index(category)].push_back(*id);
        }
    }

    for (std::vector<std::string>& found : ids) {
        // std::string orders its bytes as unsigned, as the listing wants.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
    }

    // The entries that run each id, in scan order, found in one pass over the entries: a
    // desktop with thousands of programs would cost a pass per program otherwise.
    std::unordered_map<std::string_view, std::vector<const DesktopEntry*>> runners;
    for (const std::vector<std::string>& found : ids) {
        for (const std::string& id : found) runners.try_emplace(id);
    }
    if (!runners.empty()) {
        for (const DesktopEntry& entry : entries) {
            if (!entry.program) continue;
            // runs_program: the program is the id, or its last component is.
            const std::string_view program = *entry.program;
            if (auto it = runners.find(program); it != runners.end()) it->second.push_back(&entry);
            const std::optional<std::string_view> last = last_path_component(program);
            if (!last || *last == program || !is_valid_utf8(*last)) continue;
            if (auto it = runners.find(*last); it != runners.end()) it->second.push_back(&entry);
        }
    }

    std::array<std::vector<InstalledApp>, kCategoryCount> options;
    EntryChooser::SharedSetups own_setups;
    EntryChooser::SharedSetups& setups = shared_setups ? *shared_setups : own_setups;
    for (const Category category : kAllCategories) {
        const std::vector<std::string>& found = ids[category_index(category)];
        std::vector<InstalledApp>& out = options[category_index(category)];
        out.reserve(found.size());
        for (const std::string& id : found) {
            // Several entries may run the program, some of them serving other purposes: the one
            // shown is the one Apply writes and `check` checks, as program_entry chooses it.
            const EntryRule rule = entry_rule(category, id, user_defaults);
            EntryChooser chooser(rule, entries, &setups);
            for (const DesktopEntry* runner : runners[id]) chooser.offer(*runner);
            const DesktopEntry* entry = chooser.chosen();
            if (entry == nullptr) continue;
            InstalledApp app;
            app.name = std::string(entry_name(*entry, lang));
            app.id = id;
            app.desktop_id = entry->desktop_id;
            app.tui = entry->terminal;
            app.icon = entry->icon;
            out.push_back(std::move(app));
        }
    }
    return options;
}

}  // namespace

std::vector<InstalledApp> options_beyond_catalog(Category category,
                                                 std::span<const DesktopEntry> entries,
                                                 const MimeAliases& aliases,
                                                 const TypeDefaults* user_defaults, Lang lang) {
    return std::move(options_of(bit_of(category), entries, aliases, user_defaults, lang,
                                nullptr)[category_index(category)]);
}

std::array<std::vector<InstalledApp>, kCategoryCount> options_beyond_catalog_of_all(
    std::span<const DesktopEntry> entries, const MimeAliases& aliases,
    const TypeDefaults* user_defaults, Lang lang, EntryChooser::SharedSetups* setups) {
    CategorySet all = 0;
    for (const Category category : kAllCategories) all |= bit_of(category);
    return options_of(all, entries, aliases, user_defaults, lang, setups);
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
