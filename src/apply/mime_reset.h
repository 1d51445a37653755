#pragma once
// Taking back the associations a category's choice wrote into the user's mimeapps.list, when the
// choice is reset to the default: the lines that give one of the category's types to exactly the
// desktop id that choice wrote go, every other line stays.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "catalog/category.h"
#include "detect/desktop_entry.h"
#include "paths/locked_update.h"

namespace vorlen {

// The new text and how many lines were taken out of it.
struct MimeRemoval {
    std::string text;
    std::size_t removed = 0;
};

// Drops every line, in any section whose header is exactly "[Default Applications]" (blanks
// around it aside), whose key is one of the types and whose value is the desktop id alone ("id"
// or "id;", blanks around it aside). A line that lists other ids too, or a default for another
// type, was not written by this choice and stays. With nothing dropped the old text comes back
// byte for byte; else the lines are joined with "\n" as the association writer does.
MimeRemoval remove_mime_defaults(std::string_view old_text, std::span<const std::string_view> types,
                                 std::string_view desktop_id);

// What taking a category's lines out of config_home()/mimeapps.list did.
struct MimeResetResult {
    std::string path;
    std::size_t removed = 0;  // lines taken out; 0 when nothing was written
    bool written = false;
    std::error_code error;  // reading or writing failed; the file was left as it was
    FileStep failed_step = FileStep::none;  // lock, read or write
};

// Removes the category's lines for the desktop id with the locked safe replace; an unchanged text
// is not written. A category without associations (the file manager has inode/directory), or
// an empty id, changes nothing.
[[nodiscard]] MimeResetResult reset_mime_defaults(Category category, std::string_view desktop_id);

// The desktop id whose lines a reset of the category takes back, given the choice that was saved
// before it: the id that choice was written under. None when nothing was saved, when the saved
// choice has no desktop id, when the category has no associations, or when the id is also the one
// of the category's built-in default, which the category keeps after the reset: those lines
// may have been written by an apply of the built-in default and say what the reset asks for.
std::optional<std::string> desktop_id_to_reset(Category category,
                                               const std::optional<std::string>& saved_choice,
                                               std::span<const DesktopEntry> entries);

}  // namespace vorlen
