#include "main/selector_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "gui/module_abi.h"
#include "paths/install_layout.h"
#include "paths/paths.h"

namespace vorlen {

std::optional<std::string> run_selector_module() {
    std::string load_errors;
    // In the build folder, the build folder; installed, the library folder relative to bin/.
    for (const std::string& folder : selector_module_folders()) {
        const std::string path = join_path(folder, kSelectorModuleName);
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
