#pragma once
// The files a desktop convention reads in order of precedence: in each folder, first
// "{desktop}-NAME" for each name of XDG_CURRENT_DESKTOP (lower-cased), then "NAME". The
// association files (mimeapps.list) and the terminal lists (xdg-terminals.list) both follow it.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlen {

[[nodiscard]] std::vector<std::string> desktop_chain_paths(std::span<const std::string> folders,
                                                           std::string_view file_name);

}  // namespace vorlen
