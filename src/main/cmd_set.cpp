// set: resolve a typed program, check that it is installed, save the choice and apply it.

#include <variant>
#include <vector>

#include "apply/apply.h"
#include "apply/commands.h"
#include "apply/effect.h"
#include "apply/mime_aliases.h"
#include "apply/mime_precedence.h"
#include "apply/mime_reset.h"
#include "apply/mimeapps.h"
#include "apply/terminal_precedence.h"
#include "catalog/category.h"
#include "catalog/lang.h"
#include "catalog/messages.h"
#include "catalog/unicode.h"
#include "detect/category_options.h"
#include "detect/desktop_entry.h"
#include "detect/installed.h"
#include "main/cli.h"
#include "main/commands.h"
#include "main/fd_stream.h"
#include "paths/file_io.h"
#include "paths/paths.h"
#include "state/app_state.h"

namespace vorlen {
namespace {

// Saves the change under the lock; false after the diagnostic when that failed. An unparsable
// file that was kept aside is named in a warning. With `previous`, the choice the file held
// before the change is put there.
bool save_choice(Category category, std::string_view id, TextOut& err,
                 std::optional<std::string>* previous = nullptr) {
    const SaveResult saved = AppState::update([&](AppState& state) {
        if (previous != nullptr) *previous = state.choice(category);
        state.set(category, id);
    });
    if (saved.broken_copy) write_broken_kept(err, saved.path, *saved.broken_copy);
    if (saved.failed != FileStep::none) {
        write_file_failure(err, saved.failed, saved.path, saved.error);
        return false;
    }
    return true;
}

void write_reload_line(TextOut& out) {
    out << "\n  Vorlen: " << localized(msg::reload_requested) << '\n';
}

// What a typed program text stands for: the catalogue id when it names an installed entry of
// the category; else, when it is the desktop id of a scanned entry, that entry's program (by its
// last path component) with the typed desktop id; else the installed option beyond the
// catalogue that it designates by id, desktop id or name, which comes before a catalogue entry
// of that name that is not installed; else that catalogue entry's id; else the text as typed.
struct TypedProgram {
    std::string id;
    std::optional<std::string> desktop_id;
};

TypedProgram resolve_program_id(Category category, std::string_view typed,
                                std::span<const DesktopEntry> entries) {
    const CatalogEntry* item = find_catalog_entry(category, typed);
    if (item != nullptr && is_installed(item->id, entries)) return {std::string(item->id), {}};
    if (const DesktopEntry* entry = find_entry_by_desktop_id(typed, entries);
        entry != nullptr && entry->program) {
        return {*entry_program_id(*entry), std::string(typed)};
    }
    const std::vector<InstalledApp> options =
        options_beyond_catalog(category, entries, read_mime_aliases(), nullptr, current_lang());
    if (const InstalledApp* option = find_option(options, typed)) return {option->id, {}};
    if (item != nullptr) return {std::string(item->id), {}};
    return {std::string(typed), std::nullopt};
}

void write_warning(TextOut& err, std::string_view text) {
    err << kProgramName << ": " << warning_word() << ": " << text << '\n';
}

// Asks the association rules what the desktop will now open for each type written, and warns
// when it is not the chosen program.
void warn_where_choice_fails(TextOut& err, Category category, const ApplyReport& report,
                             std::span<const DesktopEntry> entries) {
    if (const std::string text = browser_failure_text(report.browser_run); !text.empty()) {
        write_warning(err, text);
    }
    if (!report.desktop_id || report.mimeapps_error_path) return;
    const DefaultsChain chain = DefaultsChain::read(entries);
    const EffectReport effect = check_effect(category, *report.desktop_id, chain);
    for (const std::string& warning : effect_warnings(effect, *report.desktop_id)) {
        write_warning(err, warning);
    }
}

int write_not_installed(TextOut& err, Category category, std::string_view id,
                        const std::vector<DesktopEntry>& entries) {
    err << kProgramName << ": '" << shown_word(id) << "' " << localized(msg::not_installed_in)
        << " '" << category_key(category) << "'\n";
    err << localized(msg::installed_options) << ":\n";
    for (const InstalledApp& app : installed_apps(category, entries)) {
        err << "  " << app.id << " (" << app.name << ")\n";
    }
    return 1;
}

constexpr TextPair kRemovedLine{" linha do mimeapps removida", " mimeapps line"};
constexpr TextPair kRemovedLines{" linhas do mimeapps removidas", " mimeapps lines"};

// "removed 3 mimeapps lines" / "3 linhas do mimeapps removidas": the count goes first in
// Portuguese.
std::string removed_lines_text(std::size_t count) {
    const std::string n = std::to_string(count);
    const std::string_view lines = localized(count == 1 ? kRemovedLine : kRemovedLines);
    if (current_lang() == Lang::portuguese) return n + std::string(lines);
    return "removed " + n + std::string(lines);
}

// Clearing a choice also takes back the associations it wrote, so that the category really
// falls back to the default; the browser setting of xdg-settings is left as it is.
int clear_choice(Category category, std::span<const DesktopEntry> entries, TextOut& out,
                 TextOut& err) {
    std::optional<std::string> previous;
    if (!save_choice(category, "", err, &previous)) return 1;
    MimeResetResult reset;
    if (const std::optional<std::string> desktop_id =
            desktop_id_to_reset(category, previous, entries)) {
        reset = reset_mime_defaults(category, *desktop_id);
    }
    const bool reloaded = reload_compositor();
    out << category_key(category) << '=' << localized(msg::default_value) << '\n';
    if (reset.removed > 0) {
        out << "  " << removed_lines_text(reset.removed) << ": " << reset.path << '\n';
    }
    if (reloaded) write_reload_line(out);
    if (reset.failed_step == FileStep::none) return 0;
    out.flush();
    write_file_failure(err, reset.failed_step, reset.path, reset.error);
    return 1;
}

// After the terminal was put first in the user's list: a list read before it that starts
// another terminal is named.
void warn_where_terminal_fails(TextOut& err, const ApplyReport& report,
                               const std::optional<std::string>& desktop_id,
                               std::span<const DesktopEntry> entries) {
    if (!desktop_id || report.terminals_list_error_path) return;
    const TerminalsChain chain = TerminalsChain::read(entries);
    for (const std::string& warning : terminal_warnings(*desktop_id, chain)) {
        write_warning(err, warning);
    }
}

// Both files or neither: for a category whose choice reaches the desktop's files, the lock of
// mimeapps.list is taken before defaults.json is saved and held to the end, so the window's
// Apply never builds its lines from a choice this `set` is changing, nor undoes what it wrote.
// False after the diagnostic when it stayed taken.
bool lock_desktop_files(Category category, FileLock& lock, TextOut& err) {
    if (!has_mime_types(category) && category != Category::file_manager &&
        category != Category::terminal) {
        return true;
    }
    const FileUpdate locked = lock_mimeapps(lock);
    if (locked.failed == FileStep::none) return true;
    write_file_failure(err, locked.failed, own_mimeapps_path(), locked.error);
    return false;
}

}  // namespace

int cmd_set(std::span<const std::string> words, TextOut& out, TextOut& err) {
    if (words.size() < 2) {
        err << localized(msg::usage) << ": " << kProgramName << " set <"
            << localized(msg::category_word) << "> <app>\n";
        return 2;
    }
    const std::optional<Category> category = parse_category(words[0]);
    if (!category) {
        write_unknown_category(err, words[0]);
        return 2;
    }

    const std::vector<DesktopEntry> entries = scan_desktop_entries();
    const TypedProgram typed = resolve_program_id(*category, words[1], entries);
    const std::string& id = typed.id;
    FileLock desktop_files;
    if (id == "default") {
        if (!lock_desktop_files(*category, desktop_files, err)) return 1;
        return clear_choice(*category, entries, out, err);
    }

    // defaults.json is UTF-8 text, so a program text that is not valid UTF-8 is never saved: no
    // catalogue entry or desktop entry can name it, and it is reported as not installed.
    if (!is_valid_utf8(id) || !is_installed(id, entries)) {
        return write_not_installed(err, *category, id, entries);
    }

    if (!lock_desktop_files(*category, desktop_files, err)) return 1;
    if (!save_choice(*category, id, err)) return 1;

    ApplyOptions options;
    options.desktop_id = typed.desktop_id;
    const ApplyResult result = apply_default(*category, id, entries, options);
    if (const std::string* error = std::get_if<std::string>(&result)) {
        err << kProgramName << ": " << *error << '\n';
        return 1;
    }
    const ApplyReport& report = std::get<ApplyReport>(result);
    out << category_key(*category) << '=' << id << '\n';
    if (report.desktop_id) {
        out << "  " << localized(msg::registered_desktop) << ": " << *report.desktop_id << '\n';
    }
    if (report.mimeapps_path) {
        out << "  " << localized(msg::updated_mimeapps) << ": " << *report.mimeapps_path << '\n';
    }
    if (report.terminals_list_path) {
        out << "  " << localized(msg::updated_terminals_list) << ": " << *report.terminals_list_path
            << '\n';
    }
    if (report.browser_set) out << "  xdg-settings: " << localized(msg::browser_set) << '\n';
    if (report.compositor_reloaded) write_reload_line(out);
    out.flush();

    // The choice stays saved and applied elsewhere, but a list file was left as it was.
    int status = 0;
    if (report.mimeapps_error_path) {
        write_file_failure(err, report.mimeapps_failed_step, *report.mimeapps_error_path,
                           report.mimeapps_error);
        status = 1;
    }
    if (report.terminals_list_error_path) {
        write_file_failure(err, report.terminals_list_failed_step,
                           *report.terminals_list_error_path, report.terminals_list_error);
        status = 1;
    }
    warn_where_choice_fails(err, *category, report, entries);
    if (*category == Category::terminal) {
        warn_where_terminal_fails(
            err, report,
            typed.desktop_id ? typed.desktop_id : resolve_desktop_id(*category, id, entries),
            entries);
    }
    return status;
}

}  // namespace vorlen
