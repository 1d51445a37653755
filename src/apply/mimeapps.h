#pragma once
// The rewrite of the [Default Applications] section of mimeapps.list.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "apply/mime_aliases.h"
#include "catalog/category.h"
#include "catalog/mime_types.h"
#include "paths/locked_update.h"

namespace vorlen {

// One association line: MIME_TYPE=DESKTOP_ID;
struct MimePair {
    std::string mime_type;
    std::string desktop_id;
};

// The new text of mimeapps.list: the pairs' types leave every [Default Applications] section and
// their lines go at the end of the first one (added last when there is none); every other line
// is kept. A line of those sections whose key is another name of a pair's type (an alias of it,
// or the type it is an alias of) stays in its place with the pair's desktop id, since the
// desktop reads it as a line for the pair's type. Works on bytes, so a file that is not valid
// UTF-8 keeps every byte of the lines it does not replace.
std::string rewrite_mimeapps(std::string_view old_text, std::span<const MimePair> pairs,
                             const MimeAliases& aliases = {});

// What writing the pairs into config_home()/mimeapps.list, with the aliases of the shared MIME
// database, did.
struct MimeWriteResult {
    std::string path;          // the file that was (or would have been) written
    bool written = false;      // the text changed and was written
    std::error_code error;     // reading or writing failed; the file was left as it was
    FileStep failed_step = FileStep::none;  // which step failed: lock, read or write
};

// The header of the section the program writes, as it stands in the file (blanks aside).
inline constexpr std::string_view kDefaultApplicationsHeader = "[Default Applications]";

// The user's own mimeapps.list, config_home()/mimeapps.list: the one the program writes.
std::string own_mimeapps_path();

// Takes the lock of config_home()/mimeapps.list (creating the folder) for a writer that reads
// defaults.json and writes the desktop's files in one critical section: `set` and Apply hold it
// from before they save defaults.json to their last line, and every write of mimeapps.list made
// meanwhile goes ahead under it.
[[nodiscard]] FileUpdate lock_mimeapps(FileLock& lock);

[[nodiscard]] MimeWriteResult write_mime_defaults(std::span<const MimePair> pairs);

}  // namespace vorlen
