#pragma once
// The MIME types of the categories that open files or links, in the order their association
// lines are written.

#include <span>
#include <string_view>

#include "catalog/category.h"

namespace vorlen {

// The category's MIME types in the order new lines are written; empty for the four categories
// without associations.
std::span<const std::string_view> mime_types(Category category);

bool has_mime_types(Category category);

// Folders: the one type of the file manager, written only for an entry that declares it.
inline constexpr std::string_view kDirectoryType = "inode/directory";

// The types by which a desktop entry shows that it serves the category, and that an apply of
// the category may write: its MIME types, and for the file manager folders.
std::span<const std::string_view> association_types(Category category);

// The one type by which an installed program that is not in the catalogue shows that it opens
// the category's files: text/plain for both editors, x-scheme-handler/https for the browser,
// inode/directory for the file manager, and so on. Empty for the terminal, which is known by its
// entry's categories, and for the launcher, which offers the catalogue alone.
std::string_view main_type(Category category);

}  // namespace vorlen
