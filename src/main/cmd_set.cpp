// set: resolve a typed program, check that it is installed, save the choice and apply it.

#include <ostream>
#include <variant>
#include <vector>

#include "apply/apply.h"
#include "apply/commands.h"
#include "catalog/category.h"
#include "catalog/lang.h"
#include "catalog/messages.h"
#include "catalog/unicode.h"
#include "detect/desktop_entry.h"
#include "detect/installed.h"
#include "main/cli.h"
#include "main/commands.h"
#include "paths/file_io.h"
#include "paths/paths.h"
#include "state/app_state.h"

namespace vorlen {
namespace {

// Saves the change under the lock; false after the diagnostic when that failed. An unparsable
// file that was kept aside is named in a warning.
bool save_choice(Category category, std::string_view id, std::ostream& err) {
    const SaveResult saved =
        AppState::update([&](AppState& state) { state.set(category, id); });
    if (saved.broken_copy) write_broken_kept(err, saved.path, *saved.broken_copy);
    if (saved.failed != FileStep::none) {
        write_file_failure(err, saved.failed, saved.path, saved.error);
        return false;
    }
    return true;
}

void write_reload_line(std::ostream& out) {
    out << "\n  Vorlen: " << localized(msg::reload_requested) << '\n';
}

// The catalogue id when the text names an entry of the category, else the text as typed.
std::string resolve_program_id(Category category, std::string_view typed) {
    if (const CatalogEntry* entry = find_catalog_entry(category, typed)) {
        return std::string(entry->id);
    }
    return std::string(typed);
}

int write_not_installed(std::ostream& err, Category category, std::string_view id,
                        const std::vector<DesktopEntry>& entries) {
    err << kProgramName << ": '" << shown_word(id) << "' " << localized(msg::not_installed_in)
        << " '" << category_key(category) << "'\n";
    err << localized(msg::installed_options) << ":\n";
    for (const InstalledApp& app : installed_apps(category, entries)) {
        err << "  " << app.id << " (" << app.name << ")\n";
    }
    return 1;
}

int clear_choice(Category category, std::ostream& out, std::ostream& err) {
    if (!save_choice(category, "", err)) return 1;
    const bool reloaded = reload_compositor();
    out << category_key(category) << '=' << localized(msg::default_value) << '\n';
    if (reloaded) write_reload_line(out);
    return 0;
}

}  // namespace

int cmd_set(std::span<const std::string> words, std::ostream& out, std::ostream& err) {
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
    const std::string id = resolve_program_id(*category, words[1]);
    if (id == "default") return clear_choice(*category, out, err);

    // defaults.json is UTF-8 text, so a program text that is not valid UTF-8 is never saved: no
    // catalogue entry or desktop entry can name it, and it is reported as not installed.
    if (!is_valid_utf8(id) || !is_installed(id, entries)) {
        return write_not_installed(err, *category, id, entries);
    }

    if (!save_choice(*category, id, err)) return 1;

    const ApplyResult result = apply_default(*category, id, entries);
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
    if (report.browser_set) out << "  xdg-settings: " << localized(msg::browser_set) << '\n';
    if (report.compositor_reloaded) write_reload_line(out);

    // The choice stays saved and applied elsewhere, but mimeapps.list was left as it was.
    if (report.mimeapps_error_path) {
        write_file_failure(err, report.mimeapps_failed_step, *report.mimeapps_error_path,
                           report.mimeapps_error);
        return 1;
    }
    return 0;
}

}  // namespace vorlen
