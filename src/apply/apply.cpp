#include "apply/apply.h"

#include <vector>

#include "apply/commands.h"
#include "apply/list_file.h"
#include "apply/mime_precedence.h"
#include "apply/mimeapps.h"
#include "apply/terminals_list.h"
#include "detect/installed.h"
#include "paths/file_io.h"
#include "paths/paths.h"

namespace vorlen {
namespace {

bool is_exact_catalog_id(std::string_view app) {
    for (Category category : kAllCategories) {
        for (const CatalogEntry& entry : catalog_entries(category)) {
            if (entry.id == app) return true;
        }
    }
    return false;
}

// The first non-empty catalogue desktop id among the entries of exactly that id, categories in
// order.
std::optional<std::string> catalog_desktop_id_of(std::string_view app) {
    for (Category category : kAllCategories) {
        for (const CatalogEntry& entry : catalog_entries(category)) {
            if (entry.id == app && !entry.desktop_id.empty()) return std::string(entry.desktop_id);
        }
    }
    return std::nullopt;
}

// The user's mimeapps.list already gives every type of the pairs (by its name or an alias) to
// its desktop id, and to nothing else. Its text may still differ from a rewrite (the rewrite
// moves the lines to the end of the section), but what the desktop reads from it would not.
bool mime_defaults_up_to_date(std::span<const MimePair> pairs) {
    const std::string path = join_path(config_home(), "mimeapps.list");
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

std::optional<std::string> resolve_desktop_id(Category category, std::string_view app,
                                              std::span<const DesktopEntry> entries) {
    if (const CatalogEntry* entry = find_catalog_entry(category, app);
        entry != nullptr && !entry->desktop_id.empty()) {
        // The catalogue's id only when such a file is installed, or when no installed entry runs
        // the program: Debian's mousepad is org.xfce.mousepad.desktop, a snap's firefox is
        // firefox_firefox.desktop, and an association with a file that does not exist opens
        // nothing.
        if (find_entry_by_desktop_id(entry->desktop_id, entries) != nullptr) {
            return std::string(entry->desktop_id);
        }
        if (const DesktopEntry* found = find_program_entry(entry->id, entries)) {
            return found->desktop_id;
        }
        return std::string(entry->desktop_id);
    }
    // The scanned entries speak only for programs the catalogue knows by exactly this id, such
    // as terminal programs that have no desktop id of their own in the catalogue.
    if (!is_exact_catalog_id(app)) return std::nullopt;
    if (const DesktopEntry* found = find_program_entry(app, entries);
        found != nullptr && !found->desktop_id.empty()) {
        return found->desktop_id;
    }
    return catalog_desktop_id_of(app);
}

std::vector<MimePair> mime_pairs(Category category, std::string_view desktop_id) {
    std::vector<MimePair> pairs;
    for (std::string_view mime_type : mime_types(category)) {
        pairs.push_back({std::string(mime_type), std::string(desktop_id)});
    }
    return pairs;
}

ApplyResult apply_default(Category category, std::string_view app,
                          std::span<const DesktopEntry> entries, const ApplyOptions& options) {
    std::optional<std::string> desktop_id =
        options.desktop_id ? options.desktop_id : resolve_desktop_id(category, app, entries);
    const bool mime_category = has_mime_types(category);
    if (mime_category && !desktop_id) {
        return "cannot apply " + std::string(category_key(category)) +
               ": no .desktop id known for '" + std::string(app) + "'";
    }

    ApplyReport report;
    if (mime_category) {
        const std::vector<MimePair> pairs = mime_pairs(category, *desktop_id);
        if (options.skip_if_up_to_date && mime_defaults_up_to_date(pairs)) {
            report.desktop_id = std::move(desktop_id);
            report.up_to_date = true;
            return report;
        }
        if (category == Category::browser) {
            report.browser_run = set_default_browser(*desktop_id);
            report.browser_set = report.browser_run.ok();
        }
        MimeWriteResult written = write_mime_defaults(pairs);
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
