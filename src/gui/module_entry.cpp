// The entry point of the selector module. The window and everything it links (SDL2, OpenGL,
// ImGui, fontconfig) live in a module that `show` loads, so that the other commands start
// without loading a graphics stack they never use.

#include <string>

#include "gui/window.h"
#include "gui/module_abi.h"

extern "C" __attribute__((visibility("default"))) int vorlen_selector_run(std::string* error) {
    if (const auto failure = vorlen::run_selector()) {
        if (error != nullptr) *error = *failure;
        return 1;
    }
    return 0;
}
