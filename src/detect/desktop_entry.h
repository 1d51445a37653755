#pragma once
// Desktop entry files: the parser, the Exec word cutting and the scan of the XDG folders.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlen {

// One scanned desktop entry.
struct DesktopEntry {
    std::string desktop_id;              // file name, ".desktop" included
    std::string name;                    // first Name or Name[en]; the file name when neither
    std::optional<std::string> program;  // what the Exec line starts

    bool operator==(const DesktopEntry&) const = default;
};

// What the parser takes from the [Desktop Entry] group of one file.
struct ParsedDesktopFile {
    bool is_application = false;      // the last Type line said "Application"
    std::optional<std::string> name;  // the first Name or Name[en] value
    std::optional<std::string> exec;  // the last Exec value

    bool operator==(const ParsedDesktopFile&) const = default;
};

[[nodiscard]] ParsedDesktopFile parse_desktop_file(std::string_view text);

// Cuts an Exec value into words: quotes, backslashes inside quotes, and a "%" that ends the cut.
[[nodiscard]] std::vector<std::string> split_exec_words(std::string_view exec);

// The program an Exec value starts, past "env" and VAR=value words; none for sh and /bin/sh.
[[nodiscard]] std::optional<std::string> exec_program(std::string_view exec);

// The user's folder first, then the system's, in listing order; the first entry added under a
// file name wins. Never fails: what cannot be read is left out.
[[nodiscard]] std::vector<DesktopEntry> scan_desktop_entries();

}  // namespace vorlen
