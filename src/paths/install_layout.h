#pragma once
// Where the program finds its selector module and its built-in stylesheets: relative to its own
// file, so an installed tree works from any prefix, or in the build folder while developing.

#include <optional>
#include <string>
#include <vector>

namespace vorlen {

// What the build configured. Relative folders start from the folder of the installed program
// (its bin/); a fixed folder, when not empty, is used as it is instead.
struct InstallLayout {
    std::string build_folder;      // where the build writes the program
    std::string source_resources;  // resources/ of the source tree
    std::string fixed_module_folder;
    std::string fixed_resources_folder;
    std::vector<std::string> module_folders_from_bin;  // in the order they are tried
    std::string resources_folder_from_bin;
    std::string configured_resources_folder;  // absolute; used only when /proc is unreadable
};

// The layout compiled into this build.
const InstallLayout& built_layout();

// The folder of the running program, from the kernel (/proc/self/exe) rather than argv[0] or the
// environment, so nobody can point the program at another module or stylesheets.
std::optional<std::string> program_folder();

// True when both paths name the same existing folder (links followed).
bool same_folder(const std::string& a, const std::string& b);

// The folders to look for the selector module in, in order: the build folder itself when the
// program runs from it, else the fixed folder, else each relative folder taken from the
// program's folder. Empty when no program folder is known and nothing is fixed.
std::vector<std::string> module_folders(const InstallLayout& layout,
                                        const std::optional<std::string>& program_folder,
                                        bool from_build_folder);

// The folder of the built-in stylesheets, chosen as the module folders are (the source tree's
// resources/ from the build folder).
std::string resources_folder(const InstallLayout& layout,
                             const std::optional<std::string>& program_folder,
                             bool from_build_folder);

// The same two for the running program.
std::vector<std::string> selector_module_folders();
std::string built_in_resources_folder();

}  // namespace vorlen
