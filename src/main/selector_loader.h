#pragma once
// Loads the selector module and runs the window from it.

#include <optional>
#include <string>

namespace vorlen {

// Runs the selector from its module: nullopt once the window has closed, else the error text
// (the module cannot be found or loaded, or the window could not be opened).
[[nodiscard]] std::optional<std::string> run_selector_module();

}  // namespace vorlen
