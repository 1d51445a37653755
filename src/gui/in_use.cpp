#include "gui/in_use.h"

#include "apply/apply.h"
#include "catalog/lang.h"
#include "catalog/mime_types.h"

namespace vorlen {
namespace {

constexpr TextPair kInUse{"em uso", "in use"};
constexpr TextPair kOpens{"abre ", "opens "};
constexpr TextPair kInstead{" em vez disso (", " instead ("};

}  // namespace

InUse program_in_use(Category category, std::span<const InstalledApp> installed,
                     std::span<const DesktopEntry> entries, const DefaultsChain& chain) {
    InUse in_use;
    // The categories whose choice the desktop reads from mimeapps.list: the seven with MIME
    // associations and the file manager, which opens folders. The terminal editor's main type
    // only finds its options: the program that opens text is the text editor's.
    if (!has_mime_types(category) && category != Category::file_manager) return in_use;
    const std::string_view type = main_type(category);
    std::optional<EffectiveDefault> opened = chain.lookup(type);
    if (!opened) return in_use;
    in_use.desktop_id = std::move(opened->desktop_id);
    in_use.path = std::move(opened->path);
    for (const InstalledApp& app : installed) {
        if (app.desktop_id == in_use.desktop_id) {
            in_use.option_id = app.id;
            in_use.name = app.name;
            return in_use;
        }
    }
    if (const DesktopEntry* entry = find_entry_by_desktop_id(in_use.desktop_id, entries)) {
        in_use.name = entry_name(*entry, current_lang());
    }
    if (in_use.name.empty()) in_use.name = in_use.desktop_id;
    return in_use;
}

std::string starting_choice(Category category, const AppState& saved, const InUse& in_use) {
    const std::optional<std::string>& choice = saved.choice(category);
    if (choice && !choice->empty()) return *choice;
    if (!builtin_default(category).empty() && !in_use.option_id.empty()) return in_use.option_id;
    return saved.effective(category);
}

std::string opens_instead_text(Category category, std::string_view choice, const InUse& in_use,
                               std::span<const DesktopEntry> entries,
                               const TypeDefaults& user_defaults) {
    if (choice.empty() || in_use.desktop_id.empty()) return {};
    const std::optional<std::string> desktop_id =
        resolve_desktop_id(category, choice, entries, &user_defaults);
    if (desktop_id == in_use.desktop_id) return {};
    // Another entry of the same program is still that program.
    const DesktopEntry* opened = find_entry_by_desktop_id(in_use.desktop_id, entries);
    if (opened != nullptr && runs_program(*opened, choice)) return {};
    std::string text(localized(kOpens));
    text.append(in_use.name).append(localized(kInstead));
    text.append(last_path_component(in_use.path).value_or(in_use.path)).append(")");
    return text;
}

std::string_view in_use_mark() { return localized(kInUse); }

}  // namespace vorlen
