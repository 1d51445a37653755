#pragma once
// The outside commands that carry a choice beyond mimeapps.list.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/category.h"

namespace vorlen {

// How a run of an outside program ended.
struct RunOutcome {
    enum class End { not_found, not_started, exited, signalled };
    End end = End::not_found;
    int code = 0;  // the exit status, or the signal's number

    bool ok() const { return end == End::exited && code == 0; }
    // It was on PATH but did not succeed.
    bool failed() const { return end != End::not_found && !ok(); }
};

// Runs the program found by is_on_path with the arguments as separate strings (no shell), all
// three standard streams on /dev/null, and waits for it.
RunOutcome run_program(std::string_view program, const std::vector<std::string>& args);

// run_program, true only for a normal exit with 0.
bool run_quietly(std::string_view program, const std::vector<std::string>& args);

// The same, with standard output read back; nothing unless it exits with 0.
std::optional<std::string> run_for_output(std::string_view program,
                                          const std::vector<std::string>& args);

// xdg-settings set default-web-browser DESKTOP_ID
RunOutcome set_default_browser(std::string_view desktop_id);

// hyprctl reload
bool reload_compositor();

// notify-send "Default Programs" "LABEL → APP", with the category's English label.
bool notify_applied(Category category, std::string_view app);

}  // namespace vorlen
