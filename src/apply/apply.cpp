#include "apply/apply.h"

#include <vector>

#include "apply/commands.h"
#include "apply/mimeapps.h"
#include "detect/installed.h"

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

}  // namespace

std::optional<std::string> resolve_desktop_id(Category category, std::string_view app,
                                              std::span<const DesktopEntry> entries) {
    if (const CatalogEntry* entry = find_catalog_entry(category, app);
        entry != nullptr && !entry->desktop_id.empty()) {
        return std::string(entry->desktop_id);
    }
    // The scanned entries speak only for programs the catalogue knows by exactly this id, such
    // as terminal programs that have no desktop id of their own in the catalogue.
    if (!is_exact_catalog_id(app)) return std::nullopt;
    if (const DesktopEntry* found = find_desktop_entry(app, entries);
        found != nullptr && !found->desktop_id.empty()) {
        return found->desktop_id;
    }
    return catalog_desktop_id_of(app);
}

ApplyResult apply_default(Category category, std::string_view app,
                          std::span<const DesktopEntry> entries) {
    std::optional<std::string> desktop_id = resolve_desktop_id(category, app, entries);
    const bool mime_category = has_mime_types(category);
    if (mime_category && !desktop_id) {
        return "cannot apply " + std::string(category_key(category)) +
               ": no .desktop id known for '" + std::string(app) + "'";
    }

    ApplyReport report;
    if (mime_category) {
        std::vector<MimePair> pairs;
        for (std::string_view mime_type : mime_types(category)) {
            pairs.push_back({std::string(mime_type), *desktop_id});
        }
        if (category == Category::browser) report.browser_set = set_default_browser(*desktop_id);
        MimeWriteResult written = write_mime_defaults(pairs);
        if (written.written) report.mimeapps_path = written.path;
        if (written.error) {
            report.mimeapps_error_path = written.path;
            report.mimeapps_error = written.error;
            report.mimeapps_failed_step = written.failed_step;
        }
        report.desktop_id = std::move(desktop_id);
    }
    // A failed browser command or file write does not hold back the reload and the notification.
    report.compositor_reloaded = reload_compositor();
    report.notified = notify_applied(category, app);
    return report;
}

}  // namespace vorlen
