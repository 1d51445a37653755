// list: the installed programs of one or all categories, the current choice marked.

#include <array>
#include <ostream>
#include <vector>

#include "catalog/category.h"
#include "catalog/lang.h"
#include "catalog/messages.h"
#include "detect/desktop_entry.h"
#include "detect/installed.h"
#include "main/cli.h"
#include "main/commands.h"
#include "state/app_state.h"

namespace vorlen {
namespace {

constexpr std::size_t kIdField = 20;

// " *" marks the effective default (byte equality), then the id in a 20-column field, the
// name, the terminal tag and the desktop suffix.
void write_option(std::ostream& out, const InstalledApp& app, std::string_view effective) {
    std::string line = app.id == effective ? " * " : "   ";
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

}  // namespace

int cmd_list(std::span<const std::string> words, std::ostream& out, std::ostream& err) {
    std::vector<Category> chosen(kAllCategories.begin(), kAllCategories.end());
    if (!words.empty()) {
        const std::optional<Category> category = parse_category(words.front());
        if (!category) {
            write_unknown_category(err, words.front());
            return 2;
        }
        chosen.assign(1, *category);
    }

    const std::vector<DesktopEntry> entries = scan_desktop_entries();
    const AppState state = AppState::load();
    // Every category at once goes through the entries once, not once per category.
    std::array<std::vector<InstalledApp>, kCategoryCount> all;
    if (chosen.size() == kCategoryCount) {
        all = installed_apps_of_all(entries);
    } else {
        all[category_index(chosen.front())] = installed_apps(chosen.front(), entries);
    }
    for (Category category : chosen) {
        const std::string effective = state.effective(category);
        const std::vector<InstalledApp>& apps = all[category_index(category)];
        out << '[' << category_key(category) << " ("
            << localized(effective.empty() ? msg::list_no_default : msg::list_current) << ")]\n";
        if (apps.empty()) {
            out << "  (" << localized(msg::none_detected) << ")\n";
            continue;
        }
        for (const InstalledApp& app : apps) write_option(out, app, effective);
        out << '\n';
    }
    return 0;
}

}  // namespace vorlen
