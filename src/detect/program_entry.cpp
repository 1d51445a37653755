#include "detect/program_entry.h"

#include <algorithm>
#include <memory>

#include "catalog/mime_types.h"
#include "detect/installed.h"
#include "detect/type_set.h"

namespace vorlen {
namespace {

constexpr std::string_view kDesktopSuffix = ".desktop";

// The desktop id the user's file makes the desktop open for the type: the first one of its line
// that names a scanned entry, as the desktop reads it; empty when there is none.
std::string_view user_default(const TypeDefaults& defaults, std::string_view type,
                              std::span<const DesktopEntry> entries, std::string& key) {
    // The key's storage is the caller's, kept from one type to the next.
    key.assign(type);
    const auto line = defaults.find(key);
    if (line == defaults.end()) return {};
    for (const std::string& id : line->second) {
        if (find_entry_by_desktop_id(id, entries) != nullptr) return id;
    }
    return {};
}

}  // namespace

// What the scores of one rule share: its types, set up for lookups, and the entry the user's
// file names for each of them; found once, on the first score.
struct EntryChooser::Context {
    TypeSet types;
    std::vector<std::string_view> user_choice;  // by the index of the type; empty: none
    // What it was set up from.
    std::span<const std::string_view> rule_types;
    const TypeDefaults* user_defaults;
    std::span<const DesktopEntry> entries;

    Context(const EntryRule& rule, std::span<const DesktopEntry> entries)
        : types(rule.types),
          rule_types(rule.types),
          user_defaults(rule.user_defaults),
          entries(entries) {
        if (rule.user_defaults == nullptr) return;
        user_choice.resize(types.size());
        std::string key;
        for (const std::string_view type : rule.types) {
            const std::size_t index = types.find(type);
            if (index != TypeSet::npos && user_choice[index].empty()) {
                user_choice[index] = user_default(*rule.user_defaults, type, entries, key);
            }
        }
    }
};

EntryChooser::SharedSetups::SharedSetups() = default;
EntryChooser::SharedSetups::~SharedSetups() = default;

const EntryChooser::Context& EntryChooser::SharedSetups::of(const EntryRule& rule,
                                                            std::span<const DesktopEntry> entries) {
    // The types of a rule are a category's list (association_types), the same view for every
    // program of the category: a few set-ups at most, told apart by where they point.
    for (const std::unique_ptr<Context>& made : made_) {
        if (made->rule_types.data() == rule.types.data() &&
            made->rule_types.size() == rule.types.size() &&
            made->user_defaults == rule.user_defaults && made->entries.data() == entries.data() &&
            made->entries.size() == entries.size()) {
            return *made;
        }
    }
    made_.push_back(std::make_unique<Context>(rule, entries));
    return *made_.back();
}

EntryChooser::EntryChooser(const EntryRule& rule, std::span<const DesktopEntry> entries,
                           SharedSetups* shared)
    : rule_(&rule), entries_(entries), shared_(shared) {}

EntryChooser::~EntryChooser() = default;
EntryChooser::EntryChooser(EntryChooser&&) noexcept = default;
EntryChooser& EntryChooser::operator=(EntryChooser&&) noexcept = default;

EntryChooser::Score EntryChooser::score_of(const DesktopEntry& entry) {
    if (context_ == nullptr) {
        if (shared_ != nullptr) {
            context_ = &shared_->of(*rule_, entries_);
        } else {
            own_context_ = std::make_unique<Context>(*rule_, entries_);
            context_ = own_context_.get();
        }
    }
    Score score;
    score.declared = context_->types.count_declared(entry.mime_types);
    // Only an entry that declares some of the types counts as the user's choice: one that
    // declares none (a settings entry that runs the same program) was never meant to open them.
    if (score.declared > 0) {
        for (const std::string_view chosen : context_->user_choice) {
            if (!chosen.empty() && chosen == entry.desktop_id) ++score.named_by_user;
        }
    }
    const std::string_view id = entry.desktop_id;
    const EntryRule& rule = *rule_;
    score.catalog_id = !rule.catalog_desktop_id.empty() && id == rule.catalog_desktop_id;
    score.named_after_program = id.size() == rule.program.size() + kDesktopSuffix.size() &&
                                id.starts_with(rule.program) && id.ends_with(kDesktopSuffix);
    score.opens_files = entry.opens_files;
    return score;
}

void EntryChooser::offer(const DesktopEntry& entry) {
    if (best_ == &entry) return;
    if (best_ == nullptr) {
        best_ = &entry;
        return;
    }
    // A program run by one entry needs no score at all.
    if (!best_score_) best_score_ = score_of(*best_);
    const Score score = score_of(entry);
    if (score.key() > best_score_->key()) {
        best_ = &entry;
        best_score_ = score;
    }
}

EntryRule entry_rule(Category category, std::string_view program,
                     const TypeDefaults* user_defaults) {
    EntryRule rule{program, association_types(category), {}, user_defaults};
    for (const CatalogEntry& item : catalog_entries(category)) {
        if (item.id == program) {
            rule.catalog_desktop_id = item.desktop_id;
            return rule;
        }
    }
    for (Category other : kAllCategories) {
        for (const CatalogEntry& item : catalog_entries(other)) {
            if (item.id == program && !item.desktop_id.empty()) {
                rule.catalog_desktop_id = item.desktop_id;
                return rule;
            }
        }
    }
    return rule;
}

bool prefers_entry(const DesktopEntry& first, const DesktopEntry& second, const EntryRule& rule,
                   std::span<const DesktopEntry> entries) {
    EntryChooser chooser(rule, entries);
    chooser.offer(second);
    chooser.offer(first);
    return chooser.chosen() == &first && &first != &second;
}

const DesktopEntry* program_entry(std::span<const DesktopEntry> entries, const EntryRule& rule) {
    EntryChooser chooser(rule, entries);
    for (const DesktopEntry& entry : entries) {
        if (runs_program(entry, rule.program)) chooser.offer(entry);
    }
    return chooser.chosen();
}

}  // namespace vorlen
