#pragma once
// Desktop entry files: the parser, the Exec word cutting and the scan of the XDG folders.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/lang.h"
#include "catalog/vector_width.h"
#include "detect/entry_text.h"

namespace vorlen {

class PathSearch;

// One scanned desktop entry. Its texts are EntryTexts, so that the thousands a scan keeps take
// half the room they would with std::strings.
struct DesktopEntry {
    EntryText desktop_id;              // file name, ".desktop" included
    EntryText name;                    // first Name or Name[en]; the file name when neither
    std::optional<EntryText> program;  // what the Exec line starts
    EntryText mime_types{};            // the MimeType value as written: types ending in ";"
    bool opens_files = false;          // the Exec line takes files or URLs (%f %F %u %U)
    EntryText icon{};                  // the Icon value as written; empty when none
    // The name shown in Portuguese (Name[pt_BR], Name[pt], Name) and in English (Name[en_US],
    // Name[en], Name) when the translated keys give one other than `name`; empty otherwise, and
    // then `name` is shown. entry_name chooses.
    EntryText name_pt{};
    EntryText name_en{};
    bool terminal_emulator = false;  // Categories lists TerminalEmulator
    bool terminal = false;           // Terminal=true: the program runs inside a terminal

    bool operator==(const DesktopEntry&) const = default;
};

// What the parser takes from the [Desktop Entry] group of one file.
struct ParsedDesktopFile {
    bool is_application = false;              // the last Type line said "Application"
    std::optional<std::string> name;          // the first Name or Name[en] value
    std::optional<std::string> exec;          // the last Exec value
    std::optional<std::string> mime_types{};  // the last MimeType value
    std::optional<std::string> try_exec{};    // the last TryExec value
    bool hidden = false;                      // the last Hidden line said "true" (or "1")
    std::string icon{};                       // the last Icon value; empty when none
    // The translated names, each the first of its key, as Name is.
    std::optional<std::string> name_pt_br{};  // Name[pt_BR]
    std::optional<std::string> name_pt{};     // Name[pt]
    std::optional<std::string> name_en_us{};  // Name[en_US]
    std::optional<std::string> name_en{};     // Name[en]
    std::optional<std::string> plain_name{};  // Name alone (`name` may hold Name[en])
    bool terminal_emulator = false;  // the last Categories value lists TerminalEmulator
    bool terminal = false;           // the last Terminal line said "true" (or "1")

    bool operator==(const ParsedDesktopFile&) const = default;
};

[[nodiscard]] ParsedDesktopFile parse_desktop_file(std::string_view text);

// The same, with the lines that matter found in blocks of the given width; the tests try every
// width this way. Call only with a width the processor has (processor_has).
[[nodiscard]] ParsedDesktopFile parse_desktop_file(std::string_view text, VectorWidth width);

// The name a parsed file shows in the language: in Portuguese the first of Name[pt_BR],
// Name[pt] and Name that it has, in English the first of Name[en_US], Name[en] and Name; none
// when it has none of them.
[[nodiscard]] std::optional<std::string_view> shown_name(const ParsedDesktopFile& parsed,
                                                         Lang lang);

// The name an entry shows in the language (name_pt or name_en, else name).
[[nodiscard]] std::string_view entry_name(const DesktopEntry& entry, Lang lang);

// Cuts an Exec value into words: quotes, backslashes inside quotes, and a "%" that ends the cut.
[[nodiscard]] std::vector<std::string> split_exec_words(std::string_view exec);

// The program an Exec value starts, past "env" and VAR=value words; none for sh and /bin/sh.
[[nodiscard]] std::optional<std::string> exec_program(std::string_view exec);

// Whether an Exec value takes files or URLs: a %f, %F, %u or %U field code ("%%" is a percent
// sign, not a code).
[[nodiscard]] bool exec_opens_files(std::string_view exec);

// Whether a MimeType value (types separated by ";") declares the type, compared exactly.
[[nodiscard]] bool declares_mime_type(std::string_view mime_types, std::string_view type);

// The user's folder first, then the system's, in listing order; the first entry added under a
// file name wins. An entry whose TryExec program is not there is left out; a file that says
// Hidden=true is left out and hides the files of its name in later folders, since the user
// deleted it. Never fails: what cannot be read is left out. The TryExec programs are looked up
// through `path_search`, the command's own, or through one made for the scan when it is null.
[[nodiscard]] std::vector<DesktopEntry> scan_desktop_entries(PathSearch* path_search = nullptr);

}  // namespace vorlen
