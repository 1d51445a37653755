#pragma once
// The rewrite of the [Default Applications] section of mimeapps.list.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "catalog/category.h"
#include "catalog/mime_types.h"
#include "paths/locked_update.h"

namespace vorlen {

// One association line: MIME_TYPE=DESKTOP_ID;
struct MimePair {
    std::string mime_type;
    std::string desktop_id;
};

// The new text of mimeapps.list: the first [Default Applications] section gets the pairs, every
// other line is kept. Works on bytes, so a file that is not valid UTF-8 keeps every byte of the
// lines it does not replace.
std::string rewrite_mimeapps(std::string_view old_text, std::span<const MimePair> pairs);

// What writing the pairs into config_home()/mimeapps.list did.
struct MimeWriteResult {
    std::string path;          // the file that was (or would have been) written
    bool written = false;      // the text changed and was written
    std::error_code error;     // reading or writing failed; the file was left as it was
    FileStep failed_step = FileStep::none;  // which step failed: lock, read or write
};

[[nodiscard]] MimeWriteResult write_mime_defaults(std::span<const MimePair> pairs);

}  // namespace vorlen
