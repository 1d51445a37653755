// list: the installed programs of one or all categories, the current choice marked.

#include <array>
#include <optional>
#include <vector>

#include "apply/apply.h"
#include "catalog/category.h"
#include "catalog/lang.h"
#include "catalog/messages.h"
#include "detect/desktop_entry.h"
#include "detect/installed.h"
#include "detect/path_search.h"
#include "detect/program_entry.h"
#include "main/cli.h"
#include "main/commands.h"
#include "main/fd_stream.h"
#include "state/app_state.h"

namespace vorlen {
namespace {

constexpr std::size_t kIdField = 20;
constexpr std::string_view kIdsOption = "--ids";

// " *" marks the effective default (byte equality), then the id in a 20-column field, the
// name, the terminal tag and the desktop suffix.
// `line` is storage kept from one option to the next.
void write_option(TextOut& out, const InstalledApp& app, std::string_view effective,
                  std::string& line) {
    line.assign(app.id == effective ? " * " : "   ");
    line.append(app.id);
    if (app.id.size() < kIdField) line.append(kIdField - app.id.size(), ' ');
    line.push_back(' ');
    line.append(app.name);
    if (app.tui) line.append(" [tui]");
    if (app.desktop_id && !app.desktop_id->empty()) {
        line.append(" (").append(*app.desktop_id).append(")");
    }
    line.push_back('\n');
    out << line;
}

// The installed options of the chosen categories, by category index. Every category at once
// goes through the entries once, not once per category.
std::array<std::vector<InstalledApp>, kCategoryCount> installed_apps_of(
    std::span<const Category> chosen, std::span<const DesktopEntry> entries,
    PathSearch& path_search, Lang lang, const TypeDefaults* user_defaults = nullptr) {
    if (chosen.size() == kCategoryCount) {
        return installed_apps_of_all(entries, user_defaults, lang, &path_search);
    }
    std::array<std::vector<InstalledApp>, kCategoryCount> all;
    for (Category category : chosen) {
        all[category_index(category)] =
            installed_apps(category, entries, user_defaults, lang, &path_search);
    }
    return all;
}

// A saved program that is none of the category's options (`set` saves the program of a desktop
// id the user typed, which need not declare the category's types), as an option built from the
// entry of the program; nothing when it is an option already, a catalogue entry or not
// installed.
std::optional<InstalledApp> saved_program_option(Category category, std::string_view saved,
                                                 std::span<const InstalledApp> options,
                                                 std::span<const DesktopEntry> entries,
                                                 const TypeDefaults& user_defaults,
                                                 PathSearch& path_search, Lang lang) {
    if (saved.empty() || find_catalog_entry(category, saved) != nullptr) return std::nullopt;
    for (const InstalledApp& option : options) {
        if (option.id == saved) return std::nullopt;
    }
    InstalledApp app;
    app.id = std::string(saved);
    if (const DesktopEntry* entry =
            program_entry(entries, entry_rule(category, saved, &user_defaults))) {
        app.name = std::string(entry_name(*entry, lang));
        app.desktop_id = entry->desktop_id;
        app.icon = entry->icon;
    } else if (path_search.finds(saved)) {
        app.name = app.id;
    } else {
        return std::nullopt;
    }
    return app;
}

// The category named by the first word, or every category without one; nothing (after the
// diagnostic) for a word that is no category.
std::optional<std::vector<Category>> chosen_categories(std::span<const std::string> words,
                                                       TextOut& err) {
    if (words.empty()) return std::vector<Category>(kAllCategories.begin(), kAllCategories.end());
    const std::optional<Category> category = parse_category(words.front());
    if (!category) {
        write_unknown_category(err, words.front());
        return std::nullopt;
    }
    return std::vector<Category>{*category};
}

// How many catalogue programs the listing of the categories looks up on PATH.
std::size_t catalogue_names(std::span<const Category> categories) {
    std::size_t names = 0;
    for (const Category category : categories) names += catalog_entries(category).size();
    return names;
}

// `list --ids [category]`, the form for completions and scripts: the installed ids of the
// category one a line, or "key<TAB>id" for every category; nothing else.
int write_ids(std::span<const std::string> words, TextOut& out, TextOut& err) {
    const std::optional<std::vector<Category>> picked = chosen_categories(words, err);
    if (!picked) return 2;
    const std::vector<Category>& chosen = *picked;
    const bool with_keys = words.empty();
    // One PATH search serves the scan's TryExec programs and the catalogue's.
    PathSearch path_search(catalogue_names(chosen));
    const std::vector<DesktopEntry> entries = scan_desktop_entries(&path_search);
    const auto all = installed_apps_of(chosen, entries, path_search, current_lang());
    std::string text;
    for (Category category : chosen) {
        for (const InstalledApp& app : all[category_index(category)]) {
            if (with_keys) text.append(category_key(category)).push_back('\t');
            text.append(app.id).push_back('\n');
        }
    }
    out << text;
    return 0;
}

}  // namespace

int cmd_list(std::span<const std::string> words, TextOut& out, TextOut& err) {
    if (!words.empty() && words.front() == kIdsOption) return write_ids(words.subspan(1), out, err);
    const std::optional<std::vector<Category>> picked = chosen_categories(words, err);
    if (!picked) return 2;
    const std::vector<Category>& chosen = *picked;

    // One PATH search serves the scan's TryExec programs and the catalogue's.
    PathSearch path_search(catalogue_names(chosen));
    const std::vector<DesktopEntry> entries = scan_desktop_entries(&path_search);
    const AppState state = AppState::load();
    // The user's own associations pick among several entries of one program, as `check` does.
    const TypeDefaults user_defaults = read_own_defaults();
    // The language is settled once: every heading and name of the listing is in it.
    const Lang lang = current_lang();
    const auto all = installed_apps_of(chosen, entries, path_search, lang, &user_defaults);
    std::string line;
    for (Category category : chosen) {
        const std::string effective = state.effective(category);
        const std::vector<InstalledApp>& apps = all[category_index(category)];
        const std::optional<InstalledApp> saved = saved_program_option(
            category, effective, apps, entries, user_defaults, path_search, lang);
        out << '[' << category_key(category) << " ("
            << localized(effective.empty() ? msg::list_no_default : msg::list_current, lang)
            << ")]\n";
        if (apps.empty() && !saved) {
            out << "  (" << localized(msg::none_detected, lang) << ")\n";
            continue;
        }
        for (const InstalledApp& app : apps) write_option(out, app, effective, line);
        if (saved) write_option(out, *saved, effective, line);
        out << '\n';
    }
    return 0;
}

}  // namespace vorlen
