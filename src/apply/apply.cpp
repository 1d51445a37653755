#include "apply/apply.h"

#include <vector>

#include "apply/commands.h"
#include "apply/list_file.h"
#include "apply/mime_precedence.h"
#include "apply/mimeapps.h"
#include "apply/terminals_list.h"
#include "detect/installed.h"
#include "detect/program_entry.h"
#include "paths/file_io.h"
#include "paths/file_shape.h"
#include "paths/paths.h"

namespace vorlen {
namespace {

// The user's mimeapps.list already gives every type of the pairs (by its name or an alias) to
// its desktop id, and to nothing else. Its text may still differ from a rewrite (the rewrite
// moves the lines to the end of the section), but what the desktop reads from it would not.
bool mime_defaults_up_to_date(std::span<const MimePair> pairs) {
    const std::string path = own_mimeapps_path();
    const std::optional<std::string> text = read_whole_file(path);
    if (!text) return false;
    // A line keyed by an alias of a type counts for the type, as the desktop reads it.
    const MimeAliases aliases = read_mime_aliases();
    const DefaultsFile file = parse_defaults_file(path, *text, aliases);
    for (const MimePair& pair : pairs) {
        const std::vector<std::string_view> ids = file_defaults(file, pair.mime_type, aliases);
        if (ids.empty()) return false;
        for (std::string_view id : ids) {
            if (id != pair.desktop_id) return false;
        }
    }
    return true;
}

}  // namespace

TypeDefaults read_own_defaults() {
    const std::string path = own_mimeapps_path();
    const std::optional<std::string> text = read_whole_file(path);
    if (!text) return {};
    // Read without aliases: each key as written, with the ids of its lines in order.
    TypeDefaults defaults;
    for (auto& [type, lines] : parse_defaults_file(path, *text).defaults) {
        std::vector<std::string>& ids = defaults[type];
        for (DefaultsLine& line : lines) {
            ids.insert(ids.end(), std::make_move_iterator(line.ids.begin()),
                       std::make_move_iterator(line.ids.end()));
        }
    }
    return defaults;
}

std::optional<std::string> resolve_desktop_id(Category category, std::string_view app,
                                              std::span<const DesktopEntry> entries,
                                              const TypeDefaults* user_defaults) {
    // A text of the category's catalogue stands for its program; any other text is a program
    // of its own, as `set` saves one that the user named by its desktop id. So is a text that
    // only resembles a catalogue entry, by its name, and that an installed entry runs: a flatpak
    // Brave saved as "brave" is not the catalogue's Brave, brave-browser.
    const CatalogEntry* item = find_catalog_entry(category, app);
    if (item != nullptr && item->id != app && find_desktop_entry(app, entries) != nullptr) {
        item = nullptr;
    }
    const std::string_view program = item != nullptr ? item->id : app;
    const EntryRule rule = entry_rule(category, program, user_defaults);
    if (const DesktopEntry* found = program_entry(entries, rule)) return found->desktop_id.str();
    // No installed entry runs it. The catalogue's desktop id is still written for a catalogue
    // program, and named as not installed, unless an installed entry of that id runs another
    // program: gedit is not gnome-text-editor's org.gnome.TextEditor.desktop.
    if (rule.catalog_desktop_id.empty() ||
        find_entry_by_desktop_id(rule.catalog_desktop_id, entries) != nullptr) {
        return std::nullopt;
    }
    return std::string(rule.catalog_desktop_id);
}

std::span<const std::string_view> written_types(Category category, std::string_view desktop_id,
                                                std::span<const DesktopEntry> entries) {
    if (category != Category::file_manager) return mime_types(category);
    // Folders go to the file manager only when its entry says it opens them.
    const DesktopEntry* entry = find_entry_by_desktop_id(desktop_id, entries);
    if (entry == nullptr || !declares_mime_type(entry->mime_types, kDirectoryType)) return {};
    return association_types(category);
}

std::vector<MimePair> mime_pairs(Category category, std::string_view desktop_id) {
    return mime_pairs(mime_types(category), desktop_id);
}

std::vector<MimePair> mime_pairs(std::span<const std::string_view> types,
                                 std::string_view desktop_id) {
    std::vector<MimePair> pairs;
    for (std::string_view mime_type : types) {
        pairs.push_back({std::string(mime_type), std::string(desktop_id)});
    }
    return pairs;
}

ApplyResult apply_default(Category category, std::string_view app,
                          std::span<const DesktopEntry> entries, const ApplyOptions& options) {
    std::optional<std::string> desktop_id = options.desktop_id;
    if (!desktop_id) {
        const TypeDefaults user_defaults = read_own_defaults();
        desktop_id = resolve_desktop_id(category, app, entries, &user_defaults);
    }
    if (has_mime_types(category) && !desktop_id) {
        return "cannot apply " + std::string(category_key(category)) +
               ": no .desktop id known for '" + std::string(app) + "'";
    }
    const std::span<const std::string_view> types =
        desktop_id ? written_types(category, *desktop_id, entries)
                   : std::span<const std::string_view>();

    ApplyReport report;
    if (!types.empty()) {
        const std::vector<MimePair> pairs = mime_pairs(types, *desktop_id);
        if (options.skip_if_up_to_date && mime_defaults_up_to_date(pairs)) {
            report.desktop_id = std::move(desktop_id);
            report.up_to_date = true;
            return report;
        }
        std::error_code shape_error;
        if (category == Category::browser) {
            // xdg-settings may rewrite mimeapps.list itself, through a file of its own that takes
            // the place of a link and has a mode of its own; what it changed of the file's kind
            // is put back, and the lines written next are ours again. The caller holds the lock
            // of mimeapps.list meanwhile, so no writer of ours comes in between.
            const std::string own = own_mimeapps_path();
            const FileShape shape = file_shape(own);
            report.browser_run = set_default_browser(*desktop_id);
            report.browser_set = report.browser_run.ok();
            shape_error = restore_file_shape(own, shape);
        }
        MimeWriteResult written = write_mime_defaults(pairs);
        if (shape_error && !written.error) {
            written.error = shape_error;
            written.failed_step = FileStep::write;
        }
        if (written.written) report.mimeapps_path = written.path;
        if (written.error) {
            report.mimeapps_error_path = written.path;
            report.mimeapps_error = written.error;
            report.mimeapps_failed_step = written.failed_step;
        }
        report.desktop_id = std::move(desktop_id);
    } else if (category == Category::terminal) {
        // Programs outside this desktop find the terminal through xdg-terminals.list, which
        // can only name an installed entry.
        const bool listed =
            desktop_id && find_entry_by_desktop_id(*desktop_id, entries) != nullptr;
        if (options.skip_if_up_to_date &&
            (!listed || !write_default_terminal(*desktop_id, /*dry_run=*/true).changed)) {
            report.up_to_date = true;
            return report;
        }
        if (listed) {
            const ListFileUpdate written = write_default_terminal(*desktop_id);
            if (written.written) report.terminals_list_path = written.path;
            if (written.error) {
                report.terminals_list_error_path = written.path;
                report.terminals_list_error = written.error;
                report.terminals_list_failed_step = written.failed_step;
            }
        }
    }
    // A failed browser command or file write does not hold back the reload and the notification.
    if (options.reload) report.compositor_reloaded = reload_compositor();
    report.notified = notify_applied(category, app);
    return report;
}

}  // namespace vorlen
