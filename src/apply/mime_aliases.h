#pragma once
// The aliases of the shared MIME database: other names of a MIME type ("audio/mp3" for
// "audio/mpeg"). The desktop's association rules read a line keyed by an alias as a line for the
// type itself, so whoever reads or writes mimeapps.list has to as well.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorlen {

// Hashes std::string and std::string_view alike, so that maps keyed by std::string can be asked
// with a view and no copy.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

// Each alias and the canonical type it names.
struct MimeAliases {
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> canonical;
};

// The aliases of one "mime/aliases" text: a line is an alias, one space and its canonical type.
// Empty lines and lines that begin with "#" are skipped, and so are lines without a space or
// with a second blank; the first line for an alias counts.
MimeAliases parse_mime_aliases(std::string_view text);

// The "mime/aliases" files in the order they count: $XDG_DATA_HOME's, then each $XDG_DATA_DIRS
// folder's.
std::vector<std::string> mime_aliases_paths();

// The aliases of every file of mime_aliases_paths() that can be read; an alias named in several
// files takes the canonical type of the first. No file means no aliases.
MimeAliases read_mime_aliases();

// The canonical type of a type: the one it is an alias of, else the type itself. The view is
// into the aliases or into the argument.
std::string_view canonical_type(const MimeAliases& aliases, std::string_view mime_type);

}  // namespace vorlen
