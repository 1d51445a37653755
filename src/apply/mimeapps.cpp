#include "apply/mimeapps.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "apply/list_file.h"
#include "catalog/unicode.h"
#include "paths/paths.h"

namespace vorlen {
namespace {

// The MIME types of each category that opens files or links, in the order new association lines
// are written. text/html stands in both the text editor and the browser lists: whichever of the
// two is applied last owns it.
constexpr std::string_view k_text_editor[] = {
    "application/ecmascript",
    "application/javascript",
    "application/json",
    "application/sql",
    "application/toml",
    "application/xml",
    "application/x-shellscript",
    "application/x-toml",
    "application/x-yaml",
    "inode/x-empty",
    "text/css",
    "text/csv",
    "text/html",
    "text/javascript",
    "text/markdown",
    "text/plain",
    "text/rust",
    "text/x-c",
    "text/x-c++src",
    "text/x-chdr",
    "text/x-csrc",
    "text/x-go",
    "text/x-java",
    "text/x-log",
    "text/x-lua",
    "text/x-makefile",
    "text/x-markdown",
    "text/x-python",
    "text/x-readme",
    "text/x-script",
    "text/x-shellscript",
    "text/x-toml",
    "text/x-yaml",
    "text/xml",
};

constexpr std::string_view k_browser[] = {
    "x-scheme-handler/http",
    "x-scheme-handler/https",
    "text/html",
};

constexpr std::string_view k_image_viewer[] = {
    "image/avif",
    "image/bmp",
    "image/gif",
    "image/heic",
    "image/heif",
    "image/jp2",
    "image/jpeg",
    "image/jxl",
    "image/png",
    "image/svg+xml",
    "image/tiff",
    "image/vnd.adobe.photoshop",
    "image/vnd.microsoft.icon",
    "image/vnd.radiance",
    "image/webp",
    "image/x-canon-cr2",
    "image/x-canon-cr3",
    "image/x-dds",
    "image/x-exr",
    "image/x-fuji-raf",
    "image/x-icon",
    "image/x-nikon-nef",
    "image/x-olympus-orf",
    "image/x-panasonic-rw2",
    "image/x-portable-anymap",
    "image/x-portable-bitmap",
    "image/x-portable-graymap",
    "image/x-portable-pixmap",
    "image/x-sony-arw",
    "image/x-tga",
    "image/x-xbitmap",
    "image/x-xpixmap",
};

constexpr std::string_view k_pdf_viewer[] = {
    "application/acrobat", "application/pdf",     "application/vnd.ms-xpsdocument",
    "application/x-bzpdf", "application/x-gzpdf", "application/x-pdf",
    "application/x-xps",   "image/vnd.djvu",      "image/vnd.djvu+multipage",
    "image/vnd.pdf",
};

constexpr std::string_view k_video_player[] = {
    "application/sdp",
    "application/smil",
    "application/streamingmedia",
    "application/vnd.apple.mpegurl",
    "application/vnd.ms-asf",
    "application/x-cue",
    "application/x-matroska",
    "video/3gpp",
    "video/3gpp2",
    "video/annodex",
    "video/divx",
    "video/dv",
    "video/fli",
    "video/flv",
    "video/mp2t",
    "video/mp4",
    "video/mp4v-es",
    "video/mpeg",
    "video/msvideo",
    "video/ogg",
    "video/quicktime",
    "video/vnd.mpegurl",
    "video/vnd.rn-realvideo",
    "video/webm",
    "video/x-flv",
    "video/x-m4v",
    "video/x-matroska",
    "video/x-mpeg",
    "video/x-ms-asf",
    "video/x-ms-wmv",
    "video/x-msvideo",
    "video/x-ogm",
    "video/x-theora",
    "video/x-theora+ogg",
};

constexpr std::string_view k_audio_player[] = {
    "application/ogg",
    "audio/aac",
    "audio/ac3",
    "audio/annodex",
    "audio/basic",
    "audio/flac",
    "audio/m4a",
    "audio/mp2",
    "audio/mp4",
    "audio/mpeg",
    "audio/ogg",
    "audio/opus",
    "audio/vnd.rn-realaudio",
    "audio/wav",
    "audio/webm",
    "audio/x-aac",
    "audio/x-aiff",
    "audio/x-ape",
    "audio/x-flac",
    "audio/x-m4a",
    "audio/x-matroska",
    "audio/x-mpeg",
    "audio/x-ms-wma",
    "audio/x-musepack",
    "audio/x-opus+ogg",
    "audio/x-vorbis+ogg",
    "audio/x-wav",
    "audio/x-wavpack",
};

constexpr std::string_view k_archive[] = {
    "application/bzip2",
    "application/gzip",
    "application/vnd.debian.binary-package",
    "application/vnd.rar",
    "application/x-7z-compressed-tar",
    "application/x-7z-compressed",
    "application/x-archive",
    "application/x-bzip",
    "application/x-bzip2",
    "application/x-bzip2-compressed-tar",
    "application/x-compress",
    "application/x-compressed-tar",
    "application/x-cpio",
    "application/x-gzip",
    "application/x-lha",
    "application/x-lzip",
    "application/x-lzip-compressed-tar",
    "application/x-lzma",
    "application/x-lzma-compressed-tar",
    "application/x-lzop",
    "application/x-lzop-compressed-tar",
    "application/x-rar",
    "application/x-rar-compressed",
    "application/x-rpm",
    "application/x-tar",
    "application/x-xar",
    "application/x-xz",
    "application/x-xz-compressed-tar",
    "application/zstd",
    "application/zip",
};

constexpr std::string_view k_default_header = "[Default Applications]";

bool is_header(std::string_view line) {
    std::string_view trimmed = trim_unicode_space(line);
    return !trimmed.empty() && trimmed.front() == '[';
}

// The key of an association line: the text before the first "=", trimmed; none without "=".
std::optional<std::string_view> line_key(std::string_view line) {
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return trim_unicode_space(line.substr(0, eq));
}

bool is_pair_key(std::string_view key, std::span<const MimePair> pairs) {
    return std::any_of(pairs.begin(), pairs.end(),
                       [key](const MimePair& pair) { return pair.mime_type == key; });
}

// The value of an association line names the desktop id and nothing else.
bool names_only(std::string_view line, std::string_view desktop_id) {
    std::string_view value = trim_unicode_space(line.substr(line.find('=') + 1));
    bool named = false;
    while (!value.empty()) {
        const std::size_t semicolon = value.find(';');
        const std::string_view id = value.substr(0, semicolon);
        if (!id.empty()) {
            if (id != desktop_id) return false;
            named = true;
        }
        if (semicolon == std::string_view::npos) break;
        value.remove_prefix(semicolon + 1);
    }
    return named;
}

// The desktop id of each pair's type under its canonical name, the first pair's for a type named
// twice.
using CanonicalIds = std::unordered_map<std::string_view, std::string_view>;

CanonicalIds canonical_ids(std::span<const MimePair> pairs, const MimeAliases& aliases) {
    CanonicalIds ids;
    if (aliases.canonical.empty()) return ids;
    for (const MimePair& pair : pairs) {
        ids.try_emplace(canonical_type(aliases, pair.mime_type), pair.desktop_id);
    }
    return ids;
}

}  // namespace

std::span<const std::string_view> mime_types(Category category) {
    switch (category) {
        case Category::text_editor:
            return k_text_editor;
        case Category::browser:
            return k_browser;
        case Category::image_viewer:
            return k_image_viewer;
        case Category::pdf_viewer:
            return k_pdf_viewer;
        case Category::video_player:
            return k_video_player;
        case Category::audio_player:
            return k_audio_player;
        case Category::archive:
            return k_archive;
        case Category::terminal:
        case Category::file_manager:
        case Category::terminal_editor:
        case Category::launcher:
            break;
    }
    return {};
}

bool has_mime_types(Category category) { return !mime_types(category).empty(); }

std::string rewrite_mimeapps(std::string_view old_text, std::span<const MimePair> pairs,
                             const MimeAliases& aliases) {
    const CanonicalIds pair_ids = canonical_ids(pairs, aliases);
    std::string out;
    out.reserve(old_text.size() + pairs.size() * 48);
    auto add = [&out](std::string_view line) {
        out.append(line);
        out.push_back('\n');
    };
    std::vector<std::string_view> keys;  // the keys standing in the first section
    auto add_pairs = [&add, &keys, pairs] {
        for (const MimePair& pair : pairs) {
            if (std::find(keys.begin(), keys.end(), pair.mime_type) != keys.end()) continue;
            add(pair.mime_type + "=" + pair.desktop_id + ";");
            keys.push_back(pair.mime_type);
        }
    };

    // The desktop reads every section of that name as one, a later line of a key winning, so
    // the pairs' types leave them all; their lines go at the end of the first one. Any other
    // header closes a section.
    enum class Section { other, first, later };
    Section section = Section::other;
    bool seen_first = false;
    for (std::string_view text = old_text; !text.empty();) {
        const std::string_view line = take_line(text);
        if (is_header(line)) {
            if (section == Section::first) add_pairs();
            section = Section::other;
            if (trim_unicode_space(line) == k_default_header) {
                section = seen_first ? Section::later : Section::first;
                // The first header is written in its plain form.
                add(seen_first ? line : k_default_header);
                seen_first = true;
                continue;
            }
            add(line);
            continue;
        }
        const std::optional<std::string_view> key =
            section == Section::other ? std::nullopt : line_key(line);
        if (!key) {
            add(line);
            continue;
        }
        if (is_pair_key(*key, pairs)) continue;
        if (section == Section::first) keys.push_back(*key);
        // A line that names a pair's type by another name now gives it the pair's id.
        if (const auto same_type = pair_ids.find(canonical_type(aliases, *key));
            same_type != pair_ids.end() && !names_only(line, same_type->second)) {
            add(std::string(*key) + "=" + std::string(same_type->second) + ";");
            continue;
        }
        add(line);
    }
    if (section == Section::first) add_pairs();
    // Without a section the new one goes last.
    if (!seen_first) {
        add(k_default_header);
        add_pairs();
    }
    return out;
}

MimeWriteResult write_mime_defaults(std::span<const MimePair> pairs) {
    // Read, rewritten and replaced under the lock, so that a writer of other categories at the
    // same time keeps its lines. A file that cannot be read (or is too large) is left alone:
    // its other sections and entries would be lost.
    const MimeAliases aliases = read_mime_aliases();
    const ListFileUpdate update = update_list_file(
        join_path(config_home(), "mimeapps.list"), [&pairs, &aliases](std::string_view old_text) {
            return rewrite_mimeapps(old_text, pairs, aliases);
        });
    MimeWriteResult result;
    result.path = update.path;
    result.error = update.error;
    result.failed_step = update.failed_step;
    result.written = update.written;
    return result;
}

}  // namespace vorlen
