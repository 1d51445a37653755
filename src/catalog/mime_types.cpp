/*
 * Answers which MIME types belong to a category and which single type stands for it. Each list of
 * literals is packed into a character pool while compiling, and the lookups turn a pool into a
 * span of string_views when a category is first asked for. mime_types() is the base that
 * has_mime_types() and association_types() build on, the latter adding folders for the file
 * manager. main_type() is a separate table of literals, so a change to a list does not reach it.
 */
#include "catalog/mime_types.h"

#include <array>

#include "catalog/text_pool.h"

namespace vorlen {
namespace {

// The MIME types of each category that opens files or links, in the order new association lines
// are written. text/html stands in both the text editor and the browser lists: whichever of the
// two is applied last owns it. These lists are read while compiling; the program keeps them as
// pools of texts (below), which need no relocation at start.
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

// The prefix of a type does not decide its list: DjVu and image/vnd.pdf stand here and not among
// the images. Apart from text/html no type is in two lists, so a type added to a second one would
// also come to depend on which category is applied last.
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

// application/ogg is claimed here alone, while video/ogg belongs to the video player.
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

// The order is not strictly alphabetical (x-7z-compressed-tar comes before x-7z-compressed, zstd
// before zip), so a binary search over these lists would miss entries.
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

// Kept out of mime_types(), so has_mime_types() stays false for the file manager; only
// association_types() hands it out.
constexpr std::string_view k_file_manager[] = {kDirectoryType};

// The size is computed from the same array that is packed, so the two cannot drift apart when a
// type is added. Too small a size would not compile, since the copy would write past the array
// during constant evaluation. The pools need static storage because pooled_views() takes them by
// reference as a template argument.
constexpr auto kTextEditorTypes =
    make_text_pool<pooled_size(k_text_editor)>(std::to_array(k_text_editor));
// The three texts have 21, 22 and 9 characters, so the pool holds 52 and its starts are 0, 21, 43
// and 52; the last one closes the final text.
constexpr auto kBrowserTypes = make_text_pool<pooled_size(k_browser)>(std::to_array(k_browser));
constexpr auto kImageViewerTypes =
    make_text_pool<pooled_size(k_image_viewer)>(std::to_array(k_image_viewer));
constexpr auto kPdfViewerTypes =
    make_text_pool<pooled_size(k_pdf_viewer)>(std::to_array(k_pdf_viewer));
constexpr auto kVideoPlayerTypes =
    make_text_pool<pooled_size(k_video_player)>(std::to_array(k_video_player));
constexpr auto kAudioPlayerTypes =
    make_text_pool<pooled_size(k_audio_player)>(std::to_array(k_audio_player));
constexpr auto kArchiveTypes = make_text_pool<pooled_size(k_archive)>(std::to_array(k_archive));
constexpr auto kFileManagerTypes =
    make_text_pool<pooled_size(k_file_manager)>(std::to_array(k_file_manager));

}  // namespace

// The first call for a category builds its vector of views; later calls return a span over the
// same one, so callers may keep the span while the program runs but do not own it.
std::span<const std::string_view> mime_types(Category category) {
    switch (category) {
        case Category::text_editor:
            return pooled_views<kTextEditorTypes>();
        case Category::browser:
            return pooled_views<kBrowserTypes>();
        case Category::image_viewer:
            return pooled_views<kImageViewerTypes>();
        case Category::pdf_viewer:
            return pooled_views<kPdfViewerTypes>();
        case Category::video_player:
            return pooled_views<kVideoPlayerTypes>();
        case Category::audio_player:
            return pooled_views<kAudioPlayerTypes>();
        case Category::archive:
            return pooled_views<kArchiveTypes>();
        // These are named instead of left to a default label, so that a compiler which warns about
        // unhandled enumerators points here when a category is added.
        case Category::terminal:
        case Category::file_manager:
        case Category::terminal_editor:
        case Category::launcher:
            break;
    }
    return {};
}

// Asking this also builds the category's views on the first call, as it goes through mime_types().
bool has_mime_types(Category category) { return !mime_types(category).empty(); }

std::span<const std::string_view> association_types(Category category) {
    // The file manager has to be caught before the call below, which would give an empty span for
    // it. The terminal editor is not caught, so it gets no association types although main_type()
    // gives it text/plain.
    if (category == Category::file_manager) return pooled_views<kFileManagerTypes>();
    return mime_types(category);
}

// Except for the terminal editor's, each type returned here also stands in the category's own list
// above; keep it so when either side changes.
std::string_view main_type(Category category) {
    switch (category) {
        case Category::text_editor:
        case Category::terminal_editor:
            return "text/plain";
        case Category::browser:
            return "x-scheme-handler/https";
        case Category::image_viewer:
            return "image/png";
        case Category::pdf_viewer:
            return "application/pdf";
        case Category::video_player:
            return "video/mp4";
        case Category::audio_player:
            return "audio/mpeg";
        case Category::archive:
            return "application/zip";
        case Category::file_manager:
            return kDirectoryType;
        case Category::terminal:
        case Category::launcher:
            return {};
    }
    // Reached only by a value outside the enumerators, since each of the eleven returns above.
    return {};
}

}  // namespace vorlen
