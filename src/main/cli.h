#pragma once
// The command line: dispatch on the first word and the texts every command shares.

#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "paths/locked_update.h"

namespace vorlen {

class TextOut;

// The fixed name that starts every diagnostic and the version line.
inline constexpr std::string_view kProgramName = "vorlen-default-apps";
inline constexpr std::string_view kVersion = "0.1.4";

// Runs the command named by the first word. `args` are the words after the program path;
// `invoked` is the program path as started (shown only in the help). Results go to `out`,
// diagnostics to `err`. Returns the exit status: 0 done, 1 failed, 2 wrong command line.
int run_cli(std::span<const std::string> args, std::string_view invoked, TextOut& out,
            TextOut& err);

// The usage part of the help, in the current language, every line ending in "\n".
std::string short_help_text(std::string_view invoked);

// The note that the full help adds after the usage part, naming the saved defaults file.
std::string help_note_text(std::string_view defaults_path);

// A word the user typed, made safe to show: every invalid UTF-8 sequence becomes U+FFFD.
std::string shown_word(std::string_view word);

// "{prog}: unknown category '{word}' (valid: {keys})" on `err`.
void write_unknown_category(TextOut& err, std::string_view word);
// The same line as a text, newline included.
std::string unknown_category_text(std::string_view word);

// The diagnostic of a failed locked update of a written file, by the step that failed:
// "{prog}: could not lock {path}", "{prog}: could not read {path}: {error}",
// "{prog}: could not write {path}: {error}", "{prog}: {lock path} is not a regular file" or
// "{prog}: file locks are not supported on {folder of the lock file}". Nothing for
// FileStep::none.
void write_file_failure(TextOut& err, FileStep step, std::string_view path,
                        const std::error_code& error);

// "{prog}: warning: {path} could not be parsed and counted as empty; a copy was kept at {copy}".
void write_broken_kept(TextOut& err, std::string_view path, std::string_view copy);

}  // namespace vorlen
