#include "detect/program_entry.h"

#include <algorithm>
#include <tuple>

#include "catalog/mime_types.h"
#include "detect/installed.h"

namespace vorlen {
namespace {

constexpr std::string_view kDesktopSuffix = ".desktop";

// The desktop id the user's file makes the desktop open for the type: the first one of its line
// that names a scanned entry, as the desktop reads it; empty when there is none.
std::string_view user_default(const TypeDefaults& defaults, std::string_view type,
                              std::span<const DesktopEntry> entries) {
    const auto line = defaults.find(std::string(type));
    if (line == defaults.end()) return {};
    for (const std::string& id : line->second) {
        if (find_entry_by_desktop_id(id, entries) != nullptr) return id;
    }
    return {};
}

// How well an entry answers the rule, criterion by criterion, most important first.
struct Score {
    std::size_t named_by_user = 0;
    std::size_t declared = 0;
    bool catalog_id = false;
    bool named_after_program = false;
    bool opens_files = false;

    auto key() const {
        return std::tie(named_by_user, declared, catalog_id, named_after_program, opens_files);
    }
};

Score score_of(const DesktopEntry& entry, const EntryRule& rule,
               std::span<const DesktopEntry> entries) {
    Score score;
    for (std::string_view type : rule.types) {
        if (declares_mime_type(entry.mime_types, type)) ++score.declared;
    }
    // Only an entry that declares some of the types counts as the user's choice: one that
    // declares none (a settings entry that runs the same program) was never meant to open them.
    if (rule.user_defaults != nullptr && score.declared > 0) {
        for (std::string_view type : rule.types) {
            if (user_default(*rule.user_defaults, type, entries) == entry.desktop_id) {
                ++score.named_by_user;
            }
        }
    }
    const std::string_view id = entry.desktop_id;
    score.catalog_id = !rule.catalog_desktop_id.empty() && id == rule.catalog_desktop_id;
    score.named_after_program = id.size() == rule.program.size() + kDesktopSuffix.size() &&
                                id.starts_with(rule.program) && id.ends_with(kDesktopSuffix);
    score.opens_files = entry.opens_files;
    return score;
}

}  // namespace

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
    return score_of(first, rule, entries).key() > score_of(second, rule, entries).key();
}

const DesktopEntry* program_entry(std::span<const DesktopEntry> entries, const EntryRule& rule) {
    const DesktopEntry* best = nullptr;
    Score best_score;
    bool scored = false;  // a program run by one entry needs no score at all
    for (const DesktopEntry& entry : entries) {
        if (!runs_program(entry, rule.program)) continue;
        if (best == nullptr) {
            best = &entry;
            continue;
        }
        if (!scored) {
            best_score = score_of(*best, rule, entries);
            scored = true;
        }
        const Score score = score_of(entry, rule, entries);
        if (score.key() > best_score.key()) {
            best = &entry;
            best_score = score;
        }
    }
    return best;
}

}  // namespace vorlen
