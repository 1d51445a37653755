#pragma once
// Applying one category's choice to the desktop.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

#include "catalog/category.h"
#include "detect/desktop_entry.h"
#include "paths/locked_update.h"

namespace vorlen {

// What one successful apply did.
struct ApplyReport {
    std::optional<std::string> desktop_id;     // the seven MIME categories only
    std::optional<std::string> mimeapps_path;  // the text changed and was written
    bool browser_set = false;
    bool compositor_reloaded = false;
    bool notified = false;
    // Reading or writing mimeapps.list failed: the path and the error. The later steps still ran.
    std::optional<std::string> mimeapps_error_path;
    std::error_code mimeapps_error;
    FileStep mimeapps_failed_step = FileStep::none;  // lock, read or write
};

// The report, or the English error text when a MIME category has no desktop id.
using ApplyResult = std::variant<ApplyReport, std::string>;

// The desktop id for the app: from the category's catalogue entry, else (for an exact catalogue
// id of any category) from the scanned entries or the catalogue.
std::optional<std::string> resolve_desktop_id(Category category, std::string_view app,
                                              std::span<const DesktopEntry> entries);

[[nodiscard]] ApplyResult apply_default(Category category, std::string_view app,
                                        std::span<const DesktopEntry> entries);

}  // namespace vorlen
