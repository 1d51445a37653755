/*
 * Takes one program's lines back out of the user's mimeapps.list when a category's choice is
 * reset. desktop_id_to_reset turns the saved choice into the id whose lines should go, or into
 * none; reset_mime_defaults then runs remove_mime_defaults inside update_list_file and reports the
 * outcome. remove_mime_defaults works on text alone and touches no file.
 */
#include "apply/mime_reset.h"

#include <algorithm>

#include "apply/apply.h"
#include "apply/list_file.h"
#include "apply/mimeapps.h"
#include "catalog/unicode.h"
#include "paths/paths.h"

namespace vorlen {
namespace {

// The line gives one of the types to the desktop id and nothing else.
bool names_only(std::string_view line, std::span<const std::string_view> types,
                std::string_view desktop_id) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view key = trim_unicode_space(line.substr(0, equals));
    if (std::find(types.begin(), types.end(), key) == types.end()) return false;
    std::string_view value = trim_unicode_space(line.substr(equals + 1));
    // One trailing ";" is stripped: "a.desktop;" equals a.desktop, while "a.desktop;b.desktop;"
    // leaves "a.desktop;b.desktop", which does not, so a longer list stays.
    if (value.ends_with(';')) value = trim_unicode_space(value.substr(0, value.size() - 1));
    return value == desktop_id;
}

}  // namespace

MimeRemoval remove_mime_defaults(std::string_view old_text, std::span<const std::string_view> types,
                                 std::string_view desktop_id) {
    MimeRemoval result;
    // An empty id would equal the empty value of a line such as "text/html=" and drop it.
    if (desktop_id.empty()) {
        result.text = std::string(old_text);
        return result;
    }
    std::string text;
    text.reserve(old_text.size());
    bool in_section = false;
    std::string_view rest = old_text;
    while (!rest.empty()) {
        const std::string_view line = take_line(rest);
        const std::string_view trimmed = trim_unicode_space(line);
        // Every header sets the flag anew, so a repeated section counts again after another one
        // ended the first.
        if (!trimmed.empty() && trimmed.front() == '[') {
            in_section = trimmed == kDefaultApplicationsHeader;
        } else if (in_section && names_only(line, types, desktop_id)) {
            ++result.removed;
            continue;
        }
        text.append(line);
        text.push_back('\n');
    }
    // The loop ends each kept line with "\n", even a last one that had none; handing back the old
    // text keeps that from looking like a change.
    result.text = result.removed == 0 ? std::string(old_text) : std::move(text);
    return result;
}

MimeResetResult reset_mime_defaults(Category category, std::string_view desktop_id) {
    MimeResetResult result;
    result.path = own_mimeapps_path();
    const std::span<const std::string_view> types = association_types(category);
    if (types.empty() || desktop_id.empty()) return result;

    // The callback returns only the text, so the count leaves it through this captured variable.
    std::size_t removed = 0;
    const ListFileUpdate update = update_list_file(result.path, [&](std::string_view old_text) {
        MimeRemoval removal = remove_mime_defaults(old_text, types, desktop_id);
        removed = removal.removed;
        return std::move(removal.text);
    });
    result.written = update.written;
    result.removed = update.written ? removed : 0;
    result.error = update.error;
    result.failed_step = update.failed_step;
    return result;
}

std::optional<std::string> desktop_id_to_reset(Category category,
                                               const std::optional<std::string>& saved_choice,
                                               std::span<const DesktopEntry> entries) {
    if (association_types(category).empty() || !saved_choice || saved_choice->empty()) {
        return std::nullopt;
    }
    std::optional<std::string> desktop_id = resolve_desktop_id(category, *saved_choice, entries);
    if (!desktop_id) return std::nullopt;
    if (const std::string_view builtin = builtin_default(category); !builtin.empty()) {
        // Resolved ids are compared, not the saved text, so a choice that spells the built-in
        // differently still counts as it. A built-in that resolves to none never equals the id.
        if (resolve_desktop_id(category, builtin, entries) == desktop_id) return std::nullopt;
    }
    return desktop_id;
}

}  // namespace vorlen
