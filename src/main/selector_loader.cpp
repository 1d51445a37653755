#include "main/selector_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "paths/paths.h"
#include "gui/module_abi.h"

namespace vorlen {
namespace {

// The folder of the running program, from the kernel rather than from argv[0] or the
// environment, so nobody can point the program at another module.
std::optional<std::string> program_folder() {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return std::nullopt;
    const std::string path(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    return path.substr(0, slash == 0 ? 1 : slash);
}

// Beside the program (a build folder), then the installed library folder.
std::vector<std::string> module_candidates() {
    std::vector<std::string> candidates;
    if (const auto folder = program_folder()) {
        candidates.push_back(join_path(*folder, kSelectorModuleName));
    }
    candidates.push_back(join_path(VORLEN_MODULE_DIR, kSelectorModuleName));
    return candidates;
}

}  // namespace

std::optional<std::string> run_selector_module() {
    std::string load_errors;
    for (const std::string& path : module_candidates()) {
        if (::access(path.c_str(), F_OK) != 0) continue;
        // Kept loaded until the process ends: the window system libraries it brings may have
        // registered exit handlers.
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* detail = ::dlerror();
            load_errors = detail != nullptr ? detail : path;
            continue;
        }
        const auto entry = reinterpret_cast<SelectorEntry>(::dlsym(module, kSelectorEntrySymbol));
        if (entry == nullptr) {
            load_errors = path + ": no selector entry point";
            continue;
        }
        std::string error;
        if (entry(&error) != 0) return error;
        return std::nullopt;
    }
    if (!load_errors.empty()) return "cannot load the selector: " + load_errors;
    return std::string("cannot find the selector module ") + kSelectorModuleName;
}

}  // namespace vorlen
