#pragma once
// Applying one category's choice to the desktop.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "apply/commands.h"
#include "apply/mimeapps.h"
#include "catalog/category.h"
#include "detect/desktop_entry.h"
#include "detect/program_entry.h"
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
    // How xdg-settings ended; not_found when it was not run.
    RunOutcome browser_run;
    // The terminal: xdg-terminals.list changed and was written, or could not be.
    std::optional<std::string> terminals_list_path;
    std::optional<std::string> terminals_list_error_path;
    std::error_code terminals_list_error;
    FileStep terminals_list_failed_step = FileStep::none;  // lock, read or write
    // With skip_if_up_to_date: the files already said this choice, so nothing was run.
    bool up_to_date = false;
};

// How one apply runs.
struct ApplyOptions {
    // The desktop id to write, when the user named one; else it is resolved.
    std::optional<std::string> desktop_id;
    // Ask the compositor to reload at the end; off when the caller reloads once for several.
    bool reload = true;
    // A category whose files already say what the apply would write runs nothing at all: no
    // browser command, no reload, no notification.
    bool skip_if_up_to_date = false;
};

// The report, or the English error text when a MIME category has no desktop id.
using ApplyResult = std::variant<ApplyReport, std::string>;

// The [Default Applications] of the user's own mimeapps.list (config_home()); empty when it
// cannot be read.
[[nodiscard]] TypeDefaults read_own_defaults();

// The desktop id for the app: the entry of its program (program_entry.h), the program being the
// category's catalogue entry that the text names, else the text itself. When no installed entry
// runs it, the catalogue's desktop id, unless an installed entry of that id runs another program.
// With the user's own associations, an entry that they already name is preferred.
std::optional<std::string> resolve_desktop_id(Category category, std::string_view app,
                                              std::span<const DesktopEntry> entries,
                                              const TypeDefaults* user_defaults = nullptr);

// The MIME types an apply of the category writes for that desktop id: the category's own; for
// the file manager inode/directory when the entry of that id declares it; else none.
[[nodiscard]] std::span<const std::string_view> written_types(
    Category category, std::string_view desktop_id, std::span<const DesktopEntry> entries);

[[nodiscard]] ApplyResult apply_default(Category category, std::string_view app,
                                        std::span<const DesktopEntry> entries,
                                        const ApplyOptions& options = {});

// The association lines of a MIME category for one desktop id, in the order they are written.
[[nodiscard]] std::vector<MimePair> mime_pairs(Category category, std::string_view desktop_id);
[[nodiscard]] std::vector<MimePair> mime_pairs(std::span<const std::string_view> types,
                                               std::string_view desktop_id);

}  // namespace vorlen
