#pragma once
// The user's saved choice per category and its file, defaults.json.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "catalog/category.h"

namespace vorlen {

struct AppState {
    std::uint32_t version = 1;
    std::optional<std::string> terminal;
    std::optional<std::string> file_manager;
    std::optional<std::string> text_editor;
    std::optional<std::string> terminal_editor;
    std::optional<std::string> browser;
    std::optional<std::string> image_viewer;
    std::optional<std::string> pdf_viewer;
    std::optional<std::string> video_player;
    std::optional<std::string> audio_player;
    std::optional<std::string> archive;
    std::optional<std::string> launcher;

    // The field of a category.
    std::optional<std::string>& choice(Category category);
    const std::optional<std::string>& choice(Category category) const;

    // The saved state: defaults.json in the settings folder, else the one in the state folder,
    // else a new state. Never fails.
    static AppState load();

    // Writes the whole state to defaults_json_path(), creating missing folders.
    [[nodiscard]] std::error_code save() const;

    // The saved choice when present and not empty, else the built-in default.
    std::string effective(Category category) const;

    // Stores the text as the choice; the empty text makes the category absent.
    void set(Category category, std::string_view text);

    bool operator==(const AppState&) const = default;
};

// Reads the text of a defaults file; nullopt when any reading rule is broken.
std::optional<AppState> parse_defaults_json(std::string_view text);

// The exact byte layout the program writes.
std::string format_defaults_json(const AppState& state);

}  // namespace vorlen
