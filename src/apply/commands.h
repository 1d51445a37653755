#pragma once
// The outside commands that carry a choice beyond mimeapps.list.

#include <string>
#include <string_view>
#include <vector>

#include "catalog/category.h"

namespace vorlen {

// Runs the program found by is_on_path with the arguments as separate strings (no shell), all
// three standard streams on /dev/null, and waits for it. True only for a normal exit with 0.
bool run_quietly(std::string_view program, const std::vector<std::string>& args);

// xdg-settings set default-web-browser DESKTOP_ID
bool set_default_browser(std::string_view desktop_id);

// hyprctl reload
bool reload_compositor();

// notify-send "Default Programs" "LABEL → APP", with the category's English label.
bool notify_applied(Category category, std::string_view app);

}  // namespace vorlen
