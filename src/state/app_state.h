#pragma once
// The user's saved choice per category and its file, defaults.json.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "catalog/category.h"
#include "paths/locked_update.h"

namespace vorlen {

struct AppState;
struct SaveResult;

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

    // Writes the whole state to defaults_json_path(), creating missing folders; the error of
    // the step that failed. Goes through `update`, so it takes the lock and never replaces a
    // file it cannot read.
    [[nodiscard]] std::error_code save() const;

    // The read-modify-write of defaults.json that concurrent writers cannot undo: under the
    // file's lock, loads the saved state as `load` does, lets `change` alter it and writes it.
    // A main file that exists but cannot be read is left alone (the read step fails); one that
    // reads but does not parse counts as empty and is first kept as defaults.json.broken, made
    // anew with the file's permission bits (write_new_file).
    [[nodiscard]] static SaveResult update(const std::function<void(AppState&)>& change);

    // The saved choice when present and not empty, else the built-in default.
    std::string effective(Category category) const;

    // Stores the text as the choice; the empty text makes the category absent.
    void set(Category category, std::string_view text);

    bool operator==(const AppState&) const = default;
};

// What AppState::update did.
struct SaveResult {
    FileStep failed = FileStep::none;  // lock, read or write; none when the state was written
    std::error_code error;             // the operating system's error of the failed step
    std::string path;                  // defaults_json_path()
    // Where an unparsable file was kept before the new one replaced it.
    std::optional<std::string> broken_copy;
    AppState state;  // the state as written
};

// Reads the text of a defaults file; nullopt when any reading rule is broken.
std::optional<AppState> parse_defaults_json(std::string_view text);

// The exact byte layout the program writes.
std::string format_defaults_json(const AppState& state);

}  // namespace vorlen
