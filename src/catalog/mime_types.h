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

}  // namespace vorlen
