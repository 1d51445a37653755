/*
 * Turns the folder settings compiled into the build, together with the place of the running
 * executable, into the folders of the selector module and the stylesheets. The two functions
 * without parameters at the end ask program_folder(), compare the answer with the build folder and
 * pass both results on. The choosing itself is in module_folders() and resources_folder(), which
 * take all they need as arguments and touch no file.
 */
#include "paths/install_layout.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "paths/install_config.h"
#include "paths/normal_path.h"
#include "paths/paths.h"

namespace vorlen {
namespace {

// "/opt/p/bin" and "../lib/x" give "/opt/p/lib/x": the program folder comes from the kernel with
// every link resolved, so ".." may be taken lexically.
std::string from_folder(const std::string& folder, const std::string& relative) {
    return lexically_normal(join_path(folder, relative));
}

InstallLayout make_built_layout() {
    InstallLayout layout;
    layout.build_folder = install_config::kBuildFolder;
    layout.source_resources = install_config::kSourceResources;
    layout.fixed_module_folder = install_config::kFixedModuleFolder;
    layout.fixed_resources_folder = install_config::kFixedResourcesFolder;
    for (const char* folder : install_config::kModuleFoldersFromBin) {
        layout.module_folders_from_bin.emplace_back(folder);
    }
    layout.resources_folder_from_bin = install_config::kResourcesFolderFromBin;
    layout.configured_resources_folder = install_config::kConfiguredResourcesFolder;
    return layout;
}

// An unknown program folder never counts as the build folder.
bool runs_from_build_folder(const InstallLayout& layout, const std::optional<std::string>& folder) {
    return folder && same_folder(*folder, layout.build_folder);
}

}  // namespace

// Filled on the first call and kept until the program exits, so callers may hold on to the
// reference.
const InstallLayout& built_layout() {
    static const InstallLayout layout = make_built_layout();
    return layout;
}

std::optional<std::string> program_folder() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink adds no terminating NUL, so the string is built from the returned length.
    if (length <= 0) return std::nullopt;
    const std::string path(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    // A program directly under the root has its slash at 0 and gives "/" rather than an empty
    // string; "/opt/p/bin/x" gives "/opt/p/bin".
    return path.substr(0, slash == 0 ? 1 : slash);
}

// Compares device and inode rather than text, so two spellings of one folder match. An empty path,
// or one that stat cannot reach, matches nothing, not even itself.
bool same_folder(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    if (a.empty() || b.empty()) return false;
    if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
    return S_ISDIR(first.st_mode) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::vector<std::string> module_folders(const InstallLayout& layout,
                                        const std::optional<std::string>& program_folder,
                                        bool from_build_folder) {
    if (from_build_folder && program_folder) return {*program_folder};
    if (!layout.fixed_module_folder.empty()) return {layout.fixed_module_folder};
    std::vector<std::string> folders;
    if (!program_folder) return folders;
    for (const std::string& relative : layout.module_folders_from_bin) {
        std::string folder = from_folder(*program_folder, relative);
        // Relative folders that come to the same path are kept once, at their earliest place, so
        // the order of trying stands. From "/usr/bin", "../lib/x" gives "/usr/lib/x".
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(std::move(folder));
        }
    }
    return folders;
}

// Unlike module_folders(), this still has an answer when the program folder is unknown and nothing
// is fixed: the configured absolute folder.
std::string resources_folder(const InstallLayout& layout,
                             const std::optional<std::string>& program_folder,
                             bool from_build_folder) {
    if (from_build_folder && program_folder) return layout.source_resources;
    if (!layout.fixed_resources_folder.empty()) return layout.fixed_resources_folder;
    if (!program_folder) return layout.configured_resources_folder;
    return from_folder(*program_folder, layout.resources_folder_from_bin);
}

std::vector<std::string> selector_module_folders() {
    const InstallLayout& layout = built_layout();
    const std::optional<std::string> folder = program_folder();
    return module_folders(layout, folder, runs_from_build_folder(layout, folder));
}

std::string built_in_resources_folder() {
    const InstallLayout& layout = built_layout();
    const std::optional<std::string> folder = program_folder();
    return resources_folder(layout, folder, runs_from_build_folder(layout, folder));
}

}  // namespace vorlen
