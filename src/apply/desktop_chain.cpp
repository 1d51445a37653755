/*
 * Builds the candidate paths for a file name, without checking that they exist. Folders /a and /b
 * with the desktop name "X" and the file "f" give /a/x-f, /a/f, /b/x-f, /b/f, so the folder
 * outranks the desktop prefix.
 */
#include "apply/desktop_chain.h"

#include "catalog/unicode.h"
#include "paths/paths.h"

namespace vorlen {

std::vector<std::string> desktop_chain_paths(std::span<const std::string> folders,
                                             std::string_view file_name) {
    std::vector<std::string> desktops;
    for (const std::string& name : current_desktops()) {
        // A name is a word, never a path.
        if (name.find('/') == std::string::npos) desktops.push_back(unicode_lower(name));
    }
    std::vector<std::string> paths;
    for (const std::string& folder : folders) {
        for (const std::string& desktop : desktops) {
            paths.push_back(join_path(folder, desktop + "-" + std::string(file_name)));
        }
        paths.push_back(join_path(folder, file_name));
    }
    return paths;
}

}  // namespace vorlen
