#pragma once
// Every folder the program reads or writes, derived from the environment on each call.
// Paths are byte strings, taken from the environment unchanged.

#include <string>
#include <string_view>
#include <vector>

namespace vorlen {

// Appends a component with one "/" between, unless the base is empty or already ends in "/".
std::string join_path(std::string_view base, std::string_view component);

// HOME when set; else the home folder of the real user id in the user database; else "/tmp".
std::string home_dir();

std::string config_home();             // XDG_CONFIG_HOME, else ~/.config
std::string app_config_dir();          // (VORLEN_CONFIG_HOME or config_home)/vorlen
std::string state_app_dir();           // (XDG_STATE_HOME or ~/.local/state)/vorlen
std::string data_home_applications();  // (XDG_DATA_HOME or ~/.local/share)/applications
std::vector<std::string> data_dirs_applications();  // each XDG_DATA_DIRS folder + /applications
std::vector<std::string> config_dirs();  // each XDG_CONFIG_DIRS folder, else /etc/xdg
std::string cache_home();              // XDG_CACHE_HOME, else ~/.cache

// The names of XDG_CURRENT_DESKTOP, as they stand (colon-separated, empty ones skipped).
std::vector<std::string> current_desktops();

// app_config_dir()/defaults.json: the saved defaults file the program writes.
std::string defaults_json_path();

std::string data_home();               // XDG_DATA_HOME, else ~/.local/share
std::vector<std::string> data_dirs();  // each XDG_DATA_DIRS folder, else the two /usr ones

}  // namespace vorlen
