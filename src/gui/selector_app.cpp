#include "gui/selector_app.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "apply/apply.h"
#include "apply/commands.h"
#include "apply/effect.h"
#include "apply/mime_precedence.h"
#include "apply/mime_reset.h"
#include "apply/mimeapps.h"
#include "gui/apply_plan.h"
#include "catalog/lang.h"
#include "catalog/messages.h"
#include "detect/installed.h"
#include "paths/file_io.h"
#include "paths/paths.h"

namespace vorlen {
namespace {

// Pieces of the picker labels and of the status message.
constexpr TextPair kSystemDefault{"xdg (padrão do sistema)", "xdg (system default)"};
constexpr TextPair kSystemDefaultNamed{"xdg (padrão do sistema: ", "xdg (system default: "};
constexpr TextPair kDefaultMark{"padrão", "default"};
constexpr TextPair kSuiteMark{"padrão Vorlen", "Vorlen default"};
constexpr TextPair kMissingMark{"não instalado", "not installed"};
constexpr TextPair kCategoriesUpdated{"categorias atualizadas", "categories updated"};
constexpr TextPair kCategoryUpdated{"categoria atualizada", "category updated"};
constexpr TextPair kLeftAlone{"não instalados, mantidos como estavam",
                              "not installed, left as they were"};
constexpr TextPair kLeftAloneOne{"não instalado, mantido como estava",
                                 "not installed, left as it was"};
constexpr TextPair kKeptDesktop{"mantidos os programas atuais do desktop",
                                "kept the desktop's current programs"};
constexpr TextPair kSynced{"Associações de arquivo sincronizadas.", "File associations synced."};
constexpr TextPair kApplying{"Aplicando…", "Applying…"};

// An em dash with a blank on each side, and a middle dot likewise.
constexpr std::string_view kDash = " \u2014 ";
constexpr std::string_view kErrorSeparator = " \u00b7 ";
constexpr std::string_view kCheckMark = "\u2713";

std::string join(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (std::string_view piece : pieces) text += piece;
    return text;
}

// The shown labels of the categories, "Text Editor, Image Viewer", in the current language.
std::string join_labels(std::span<const Category> categories) {
    std::string text;
    for (Category category : categories) {
        text += join({text.empty() ? "" : ", ", category_label(category, current_lang())});
    }
    return text;
}

// "{labels}: {message}" once per distinct message, in the order the first category of each
// came, joined with the middle dot: one failure shared by several categories is said once.
std::string failures_text(const std::vector<std::pair<Category, std::string>>& failures) {
    std::vector<std::pair<std::string, std::vector<Category>>> grouped;
    for (const auto& [category, message] : failures) {
        auto same = std::find_if(grouped.begin(), grouped.end(),
                                 [&](const auto& group) { return group.first == message; });
        if (same == grouped.end()) {
            grouped.push_back({message, {category}});
        } else if (std::find(same->second.begin(), same->second.end(), category) ==
                   same->second.end()) {
            same->second.push_back(category);
        }
    }
    std::string text;
    for (const auto& [message, categories] : grouped) {
        if (!text.empty()) text += kErrorSeparator;
        text += join({join_labels(categories), ": ", message});
    }
    return text;
}

// One outcome alone is said as it is; several are one sentence each, in the order given.
std::string outcomes_text(const std::vector<std::string>& outcomes) {
    if (outcomes.size() == 1) return outcomes.front();
    std::string text;
    for (const std::string& outcome : outcomes) {
        if (!text.empty()) text += ' ';
        text += outcome;
        if (!outcome.ends_with('.')) text += '.';
    }
    return text;
}

// The catalogue entry of that id in the category, or null.
const CatalogEntry* catalog_entry_of(Category category, std::string_view id) {
    for (const CatalogEntry& entry : catalog_entries(category)) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

std::vector<OptionRow> build_options(Category category, std::span<const InstalledApp> installed,
                                     bool show_all, const InUse& in_use) {
    const std::string_view builtin = builtin_default(category);
    auto is_installed_id = [&](std::string_view id) {
        for (const InstalledApp& app : installed) {
            if (app.id == id) return true;
        }
        return false;
    };

    std::vector<OptionRow> rows;
    if (category == Category::browser) {
        // The row names the program behind the desktop's own default when there is one.
        std::string label(localized(kSystemDefault));
        if (!in_use.name.empty()) label = join({localized(kSystemDefaultNamed), in_use.name, ")"});
        rows.push_back(OptionRow{.id = "", .label = label, .name = label});
    }

    for (const InstalledApp& app : installed) {
        std::string label = join({app.name, " (", app.id, ")"});
        if (app.id == builtin) label += join({kDash, localized(kDefaultMark)});
        if (app.id == in_use.option_id) label += join({kDash, in_use_mark()});
        rows.push_back(OptionRow{.id = app.id,
                                 .label = std::move(label),
                                 .icon = app.icon,
                                 .name = app.name,
                                 .desktop_id = app.desktop_id.value_or("")});
    }

    if (!builtin.empty() && !is_installed_id(builtin)) {
        std::string label = join({builtin, kDash, localized(kSuiteMark)});
        if (show_all) label += join({" (", localized(kMissingMark), ")"});
        const CatalogEntry* entry = catalog_entry_of(category, builtin);
        rows.push_back(
            OptionRow{.id = std::string(builtin),
                      .label = std::move(label),
                      .name = std::string(entry != nullptr ? entry->name : builtin),
                      .desktop_id = std::string(entry != nullptr ? entry->desktop_id : "")});
    }

    if (show_all) {
        for (const CatalogEntry& entry : catalog_entries(category)) {
            if (is_installed_id(entry.id)) continue;
            std::string label =
                join({entry.name, " (", entry.id, ")", kDash, localized(kMissingMark)});
            if (entry.id == builtin) label += join({kDash, localized(kSuiteMark)});
            rows.push_back(OptionRow{.id = std::string(entry.id),
                                     .label = std::move(label),
                                     .name = std::string(entry.name),
                                     .desktop_id = std::string(entry.desktop_id)});
        }
    }
    return rows;
}

// "{path}: {error}", or for a lock that stayed taken "could not lock {path}", and the command
// line's texts for a lock file that is no regular file and a folder without file locks.
std::string file_failure_text(FileStep step, const std::string& path, const std::error_code& error) {
    if (step == FileStep::lock) return join({localized(msg::could_not_lock), " ", path});
    if (step == FileStep::read) {
        return join({localized(msg::could_not_read), " ", path, ": ", os_error_text(error)});
    }
    if (step == FileStep::lock_file) {
        return join({lock_path_for(path), " ", localized(msg::not_regular_file)});
    }
    if (step == FileStep::no_locks) {
        return join({localized(msg::locks_unsupported), " ", folder_of_path(lock_path_for(path))});
    }
    return join({path, ": ", os_error_text(error)});
}

// Reads what the desktop opens now into `in_use`, the option lists and `opens_instead`. With
// `start_over`, every picker also starts again from the saved choice or, without one, from what
// the desktop opens now.
void read_desktop(SelectorApp& app, bool start_over) {
    // The user's own associations pick among several entries of one program, as Apply does.
    const TypeDefaults user_defaults = read_own_defaults();
    const DefaultsChain chain = DefaultsChain::read(app.entries);
    // Every category in one pass over the entries, with one reading of the aliases files.
    const auto all_installed = installed_apps_of_all(app.entries, &user_defaults);
    for (Category category : kAllCategories) {
        const std::size_t i = category_index(category);
        const std::vector<InstalledApp>& installed = all_installed[i];
        app.in_use[i] = program_in_use(category, installed, app.entries, chain);
        if (start_over) {
            std::string choice = starting_choice(category, app.saved, app.in_use[i]);
            app.pending[i] = choice;
            app.applied[i] = std::move(choice);
        }
        app.options[i] = build_options(category, installed, app.show_all, app.in_use[i]);
        app.opens_instead[i] =
            opens_instead_text(category, app.applied[i], app.in_use[i], app.entries, user_defaults);
    }
}

SelectorApp assemble(AppState saved, ThemeState theme) {
    SelectorApp app;
    app.saved = std::move(saved);
    app.theme = std::move(theme);
    app.status_text.clear();
    app.status_is_error = false;
    app.show_all = false;
    app.rebuild();
    return app;
}

}  // namespace

SelectorApp SelectorApp::create() {
    AppState saved = AppState::load();
    return assemble(std::move(saved), load_theme());
}

SelectorApp SelectorApp::create(ThemeState theme) {
    return assemble(AppState::load(), std::move(theme));
}

void SelectorApp::rebuild() {
    entries = scan_desktop_entries();
    // Picks that were never applied are dropped; saved choices are untouched.
    read_desktop(*this, true);
}

std::string SelectorApp::selected_text(Category category) const {
    const std::string& choice = pending[category_index(category)];
    for (const OptionRow& row : options[category_index(category)]) {
        if (row.id == choice) return row.label;
    }
    if (choice.empty()) return std::string(localized(kSystemDefault));
    return choice;
}

std::string SelectorApp::selected_icon(Category category) const {
    const std::string& choice = pending[category_index(category)];
    if (choice.empty()) return {};
    for (const OptionRow& row : options[category_index(category)]) {
        if (row.id == choice) return row.icon;
    }
    return {};
}

void SelectorApp::apply_choices(const ApplyProgress& progress) {
    // Record what changed in the saved state. A pick of the built-in default is stored as no
    // choice, so a later change of the built-in default reaches the user.
    std::vector<Category> changed;
    for (Category category : kAllCategories) {
        const std::size_t i = category_index(category);
        const std::string_view builtin = builtin_default(category);
        const std::string choice = pending[i].empty() ? std::string(builtin) : pending[i];
        if (choice == applied[i]) continue;
        if (choice != builtin) {
            saved.set(category, choice);
        } else if (saved.choice(category).has_value()) {
            saved.set(category, "");
        }
        applied[i] = choice;
        unsaved[i] = true;
        changed.push_back(category);
    }

    // Only the categories changed here (now or by an Apply whose save failed) are written, into
    // the file as it stands: a choice that `set` saved while the window was open stays.
    // One critical section for everything below: the lock of mimeapps.list is held from before
    // defaults.json is saved to the last line written, so the lines are built from the choices
    // as they are in the file, and a `set` running meanwhile waits instead of being undone.
    FileLock desktop_files;
    if (const FileUpdate locked = lock_mimeapps(desktop_files); locked.failed != FileStep::none) {
        set_status(file_failure_text(locked.failed, own_mimeapps_path(), locked.error), true);
        return;
    }

    // A choice cleared here takes back the lines the choice it replaces wrote: that is the one
    // in the file, read under its lock.
    const PerCategory<bool> picked = unsaved;
    PerCategory<std::optional<std::string>> reset_from;
    const SaveResult result = AppState::update([&](AppState& state) {
        for (Category category : kAllCategories) {
            const std::size_t i = category_index(category);
            if (!unsaved[i]) continue;
            reset_from[i].reset();
            if (!saved.choice(category)) reset_from[i] = state.choice(category);
            state.choice(category) = saved.choice(category);
        }
    });
    if (result.failed != FileStep::none) {
        set_status(file_failure_text(result.failed, result.path, result.error), true);
        return;
    }
    saved = result.state;
    unsaved = {};
    // A category this Apply did not change follows the file, which another writer may have
    // changed since the window opened: the desktop is then synchronised with that choice, not
    // with an older one.
    for (Category category : kAllCategories) {
        if (std::find(changed.begin(), changed.end(), category) != changed.end()) continue;
        const std::size_t i = category_index(category);
        std::string effective = starting_choice(category, saved, in_use[i]);
        if (effective == applied[i]) continue;
        pending[i] = effective;
        applied[i] = std::move(effective);
    }

    // Failures per category, named by the category's shown label in the status. A category
    // that failed keeps its pick marked as not applied.
    not_applied = {};
    std::vector<std::pair<Category, std::string>> errors;
    const auto failed = [&](Category category, std::string message) {
        not_applied[category_index(category)] = true;
        errors.emplace_back(category, std::move(message));
    };
    const auto stopped = [&] { return progress.stop && progress.stop(); };
    for (Category category : kAllCategories) {
        const std::optional<std::string> desktop_id =
            desktop_id_to_reset(category, reset_from[category_index(category)], entries);
        if (!desktop_id) continue;
        if (stopped()) return;
        if (progress.category_started) progress.category_started(category);
        const MimeResetResult reset = reset_mime_defaults(category, *desktop_id);
        if (reset.error) {
            failed(category, file_failure_text(reset.failed_step, reset.path, reset.error));
        }
    }

    // A category is written only when the user picked something new for it, when their saved
    // choice is not what the desktop opens, or when the desktop has no default for it at all:
    // any other category keeps the associations the desktop has, and runs nothing.
    std::vector<std::string> warnings;
    std::vector<Category> left_alone;
    std::vector<Category> kept;
    std::vector<std::pair<Category, std::string>> written;
    std::size_t updated = 0;
    bool something_applied = false;
    ApplyOptions options;
    options.reload = false;
    options.skip_if_up_to_date = true;
    const DefaultsChain before = DefaultsChain::read(entries);
    const TerminalsChain terminals = TerminalsChain::read(entries);
    const TypeDefaults user_defaults = read_own_defaults();
    const ApplyContext context{entries, before, terminals, user_defaults};
    for (Category category : kAllCategories) {
        const std::size_t i = category_index(category);
        const std::string& choice = pending[i];
        const bool is_changed = picked[i];
        const std::optional<std::string>& saved_choice = saved.choice(category);
        const bool started_in_use = !(saved_choice && !saved_choice->empty()) && !choice.empty() &&
                                    choice == in_use[i].option_id;
        const ApplyDecision decision = decide_apply(
            category, choice, is_changed, saved_choice.has_value(), context, started_in_use);
        if (decision == ApplyDecision::not_installed) left_alone.push_back(category);
        if (decision == ApplyDecision::kept_desktop) kept.push_back(category);
        if (decision != ApplyDecision::write) {
            if (is_changed) ++updated;
            continue;
        }
        // Closing the window waits for the category under way, not for those after it.
        if (stopped()) return;
        if (progress.category_started) progress.category_started(category);
        const ApplyResult result = apply_default(category, choice, entries, options);
        if (const auto* message = std::get_if<std::string>(&result)) {
            failed(category, *message);
            continue;
        }
        const ApplyReport& report = std::get<ApplyReport>(result);
        if (!report.up_to_date) something_applied = true;
        if (is_changed || !report.up_to_date) ++updated;
        // A file that could not be read or written: the user must not be told all went well.
        if (report.mimeapps_error_path) {
            failed(category, file_failure_text(report.mimeapps_failed_step,
                                               *report.mimeapps_error_path, report.mimeapps_error));
        }
        if (report.terminals_list_error_path) {
            failed(category, file_failure_text(report.terminals_list_failed_step,
                                               *report.terminals_list_error_path,
                                               report.terminals_list_error));
        }
        if (std::string text = browser_failure_text(report.browser_run); !text.empty()) {
            warnings.push_back(std::move(text));
        }
        if (report.desktop_id && !report.mimeapps_error_path) {
            written.emplace_back(category, *report.desktop_id);
        }
    }
    // One reload after the last category, whatever number of them changed.
    if (something_applied || !changed.empty()) (void)reload_compositor();

    // What the desktop will open now, read once after every write.
    if (!written.empty()) {
        const DefaultsChain chain = DefaultsChain::read(entries);
        for (const auto& [category, desktop_id] : written) {
            for (std::string& warning :
                 effect_warnings(check_effect(category, desktop_id, chain), desktop_id)) {
                // text/html belongs to two categories: one file that wins it is named once.
                if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end()) {
                    warnings.push_back(std::move(warning));
                }
            }
        }
    }

    // The pickers' marks and lines follow what the desktop opens after the writes.
    read_desktop(*this, false);

    // The outcome that matters comes first: the failures, else what was updated; then what was
    // left alone and the warnings.
    std::vector<std::string> parts;
    if (!errors.empty()) {
        parts.push_back(failures_text(errors));
    } else {
        if (updated > 0) {
            const TextPair& counted = updated == 1 ? kCategoryUpdated : kCategoriesUpdated;
            parts.push_back(
                join({std::to_string(updated), " ", localized(counted), " ", kCheckMark}));
        } else {
            parts.emplace_back(localized(kSynced));
        }
    }
    if (!left_alone.empty()) {
        const TextPair& alone = left_alone.size() == 1 ? kLeftAloneOne : kLeftAlone;
        parts.push_back(join({join_labels(left_alone), ": ", localized(alone)}));
    }
    if (!kept.empty()) parts.push_back(join({join_labels(kept), ": ", localized(kKeptDesktop)}));
    for (std::string& warning : warnings) parts.push_back(std::move(warning));
    set_status(outcomes_text(parts), !errors.empty());
}

void SelectorApp::take_applied(SelectorApp&& done) {
    status_text = std::move(done.status_text);
    status_is_error = done.status_is_error;
    status_picks = std::move(done.status_picks);
    saved = std::move(done.saved);
    applied = std::move(done.applied);
    pending = std::move(done.pending);
    options = std::move(done.options);
    in_use = std::move(done.in_use);
    opens_instead = std::move(done.opens_instead);
    unsaved = done.unsaved;
    not_applied = done.not_applied;
}

bool SelectorApp::status_outdated() const {
    return !status_text.empty() && status_picks && *status_picks != pending;
}

void SelectorApp::set_status(std::string text, bool is_error) {
    status_text = std::move(text);
    status_is_error = is_error;
    status_picks = pending;
}

std::string applying_text(std::optional<Category> category) {
    std::string text(localized(kApplying));
    if (category) text += join({" ", category_label(*category, current_lang())});
    return text;
}

}  // namespace vorlen
