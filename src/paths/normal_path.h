#pragma once
// A path tidied by its text alone: no file system is asked, so a ".." undoes the piece before it
// even where that piece is a link. Only for paths whose links are already resolved.

#include <string>
#include <string_view>

namespace vorlen {

// The lexically normal form of a path: separators collapsed, "." pieces dropped, a piece followed
// by ".." dropped with it, ".." right after the root dropped, a trailing separator kept except
// after a final ".."; "." for a path that ends up empty. An empty path, and one of separators
// alone, stay as they are.
[[nodiscard]] std::string lexically_normal(std::string_view path);

}  // namespace vorlen
