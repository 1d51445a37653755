#pragma once
// The entry of a program: which of the scanned desktop entries that run one program stands for
// it in a category. `list`, `set`, `check`, Apply and the window all go through this one rule,
// so that the entry shown is the entry written and the entry checked.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "catalog/category.h"
#include "detect/desktop_entry.h"

namespace vorlen {

// The desktop ids that a [Default Applications] section gives each MIME type, in the order
// written.
using TypeDefaults = std::unordered_map<std::string, std::vector<std::string>>;

// What decides between several entries that run one program.
struct EntryRule {
    std::string_view program;                 // a catalogue id or a saved program text
    std::span<const std::string_view> types;  // the category's association types
    std::string_view catalog_desktop_id;      // the catalogue's desktop id for it; empty: none
    // The user's own mimeapps.list, when it was read: the entry it already names for the
    // category's types is the one the user chose, typed as a desktop id.
    const TypeDefaults* user_defaults = nullptr;
};

// The rule for a program in a category: the category's association types, and the desktop id
// of the program's catalogue entry in the category, else the first non-empty one among the
// catalogue entries of that exact id in any category.
[[nodiscard]] EntryRule entry_rule(Category category, std::string_view program,
                                   const TypeDefaults* user_defaults = nullptr);

// Whether the first entry is to be preferred to the second, both running the rule's program.
// In order: the one that the user's own file names for more of the types, among entries that
// declare at least one of them; the one that declares more of the types; the one of the
// catalogue's desktop id; the one named after the program; the one whose Exec takes files or
// URLs. Entries equal in all of these are not preferred either way: scan order decides.
[[nodiscard]] bool prefers_entry(const DesktopEntry& first, const DesktopEntry& second,
                                 const EntryRule& rule, std::span<const DesktopEntry> entries);

// Chooses among the entries that run the rule's program, offered one by one in scan order, the
// entry program_entry gives: an entry is taken when prefers_entry prefers it to the one taken
// so far. Each entry is scored once, and the rule's types are set up once, on the first score,
// so that a program run by many entries costs one pass over each entry's types.
class EntryChooser {
    struct Context;

  public:
    // The set-ups of rules that choosers made with it share: the rules of one category's
    // programs have the same types, which are set up once for all of them. Must outlive them.
    class SharedSetups {
      public:
        SharedSetups();
        ~SharedSetups();
        SharedSetups(const SharedSetups&) = delete;
        SharedSetups& operator=(const SharedSetups&) = delete;

      private:
        friend class EntryChooser;
        const Context& of(const EntryRule& rule, std::span<const DesktopEntry> entries);
        std::vector<std::unique_ptr<Context>> made_;
    };

    // The rule and the entries must outlive the chooser; so must `shared`, when given.
    EntryChooser(const EntryRule& rule, std::span<const DesktopEntry> entries,
                 SharedSetups* shared = nullptr);
    ~EntryChooser();
    EntryChooser(EntryChooser&&) noexcept;
    EntryChooser& operator=(EntryChooser&&) noexcept;

    void offer(const DesktopEntry& entry);
    [[nodiscard]] const DesktopEntry* chosen() const { return best_; }

  private:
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
    Score score_of(const DesktopEntry& entry);

    const EntryRule* rule_;
    std::span<const DesktopEntry> entries_;
    SharedSetups* shared_;
    const DesktopEntry* best_ = nullptr;
    std::optional<Score> best_score_;
    const Context* context_ = nullptr;      // once the first entry is scored
    std::unique_ptr<Context> own_context_;  // without shared set-ups
};

// The entry of the program among the scanned entries, or null when none runs it.
[[nodiscard]] const DesktopEntry* program_entry(std::span<const DesktopEntry> entries,
                                                const EntryRule& rule);

}  // namespace vorlen
