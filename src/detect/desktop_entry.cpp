#include "detect/desktop_entry.h"

// Sections: white space and UTF-8 helpers; the parser; Exec word cutting; the folder scan.
//
// The scan is the hot path of `list` and of every rescan: each file is read with one open/read
// into a buffer that is reused and checked as UTF-8 thirty-two or sixteen bytes at a time. Its
// lines are then found by their starts, from a bit map of its line feeds (line_starts.h): only a
// line whose first bytes may begin a header, a key in use or white space is visited and has its
// end looked for, so the many translated keys are passed over without being looked inside, and
// the Unicode white-space table is consulted only when a byte outside ASCII is at stake.
// Memory counts as much as instructions, since every page touched for the first time costs a
// fault: the listed names become the entries' desktop ids, and the result is sized once.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "catalog/unicode.h"
#include "detect/installed.h"
#include "detect/line_starts.h"
#include "detect/path_search.h"
#include "paths/batched_close.h"
#include "paths/file_io.h"
#include "paths/folder_listing.h"
#include "paths/local_file_system.h"
#include "paths/paths.h"

namespace vorlen {
namespace {

// ---- White space and line helpers ----------------------------------------------------------

constexpr bool is_ascii_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr unsigned char byte_at(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}

// Trims Unicode white space; the ICU-backed trim runs only when an end is outside ASCII.
std::string_view trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_ascii_space(byte_at(text, begin))) ++begin;
    while (end > begin && is_ascii_space(byte_at(text, end - 1))) --end;
    text = text.substr(begin, end - begin);
    if (!text.empty() && (byte_at(text, 0) >= 0x80 || byte_at(text, text.size() - 1) >= 0x80)) {
        return trim_unicode_space(text);
    }
    return text;
}

// A file name becomes a desktop id, which is written as one line of mimeapps.list and passed to
// xdg-settings: a line feed or another control character in it could add lines or sections of
// its own to the user's associations, so such a file is not an entry.
bool has_control_character(std::string_view name) {
    return std::any_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// Whether a file name can be a desktop id: valid UTF-8 without control characters. Names are
// nearly always printable ASCII, which one pass settles.
bool usable_as_desktop_id(std::string_view name) {
    bool printable_ascii = true;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        printable_ascii &= byte >= 0x20 && byte < 0x7F;
    }
    return printable_ascii || (is_valid_utf8(name) && !has_control_character(name));
}

// ---- The parser ---------------------------------------------------------------------------

struct ParsedView {
    bool is_application = false;
    std::optional<std::string_view> name;
    std::optional<std::string_view> exec;
    std::optional<std::string_view> mime_types;
    std::optional<std::string_view> try_exec;
    bool hidden = false;
    std::string_view icon;
    std::optional<std::string_view> name_pt_br;
    std::optional<std::string_view> name_pt;
    std::optional<std::string_view> name_en_us;
    std::optional<std::string_view> name_en;
    std::optional<std::string_view> plain_name;  // the first Name
    bool terminal_emulator = false;
    bool terminal = false;
};

// As GLib reads a boolean: "true" or "1"; anything else is false.
bool is_true(std::string_view flag) { return flag == "true" || flag == "1"; }

// Whether a Categories value (categories separated by ";") lists the category, compared exactly.
bool lists_category(std::string_view categories, std::string_view category) {
    return declares_mime_type(categories, category);
}

// The first of the names that is there: the translations of the language, then Name.
std::optional<std::string_view> first_name(std::optional<std::string_view> country,
                                           std::optional<std::string_view> language,
                                           std::optional<std::string_view> plain) {
    if (country) return country;
    if (language) return language;
    return plain;
}


// Trims the start of a line; a line that starts outside ASCII is trimmed at both ends, which
// changes nothing for the parser, since only the start decides what kind of line it is.
std::string_view trim_start(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && is_ascii_space(byte_at(line, i))) ++i;
    line.remove_prefix(i);
    if (!line.empty() && byte_at(line, 0) >= 0x80) return trim_unicode_space(line);
    return line;
}

// Whether the line, trimmed at its start, may hold one of those keys: the key, then the "=" or
// white space before it (a byte outside ASCII may start white space too; the split at "="
// decides). The length of the first that it may hold, or 0.
template <std::size_t N, std::size_t... More>
std::size_t held_key(std::string_view line, const char (&key)[N], const char (&... more)[More]) {
    constexpr std::size_t length = N - 1;
    if (line.size() > length && std::memcmp(line.data(), key, length) == 0) {
        const unsigned char next = byte_at(line, length);
        if (next == '=' || is_ascii_space(next) || next >= 0x80) return length;
    }
    if constexpr (sizeof...(More) > 0) {
        return held_key(line, more...);
    } else {
        return 0;
    }
}

ParsedView parse_view(std::string_view text, VectorWidth width) {
    ParsedView out;
    bool reading = false;
    const char* const data = text.data();
    // Only the lines whose first bytes may matter are visited; the end of a line is looked for
    // only when it is.
    LineStarts lines(text, width);
    for (std::size_t pos = lines.next_start(0); pos < text.size();) {
        const std::size_t end = lines.line_end(pos);
        std::string_view line(data + pos, end - pos);
        pos = end < text.size() ? lines.next_start(end + 1) : text.size();
        // The end of a line is trimmed only where it matters: for a header and for the key and
        // the value of a line that is read. Lines of other groups are only checked for a header.
        line = trim_start(line);
        if (line.empty()) continue;
        const char first = line.front();
        if (first == '[') {
            const std::string_view trimmed = trim(line);
            if (trimmed.back() == ']') {
                reading = trimmed == "[Desktop Entry]";
                continue;
            }
        }
        if (!reading) continue;

        // The key starts where the trimmed line does, so only lines that start with a key in use
        // need the split at "=": Type, TryExec, Terminal, Exec, MimeType, Hidden, Icon,
        // Categories, and each name until it is found. The other keys that the line starts let
        // through (Name[de], TypeX...) are passed over here.
        std::size_t key_length = 0;
        switch (first) {
            case 'T':
                key_length = held_key(line, "Type", "TryExec", "Terminal");
                break;
            case 'E':
                key_length = held_key(line, "Exec");
                break;
            case 'N':
                // Only the first of each name counts: the many other translations, and names
                // already found, are passed over.
                if (line.size() > 5 && line[4] == '[') {
                    if (!out.name_en) key_length = held_key(line, "Name[en]");
                    if (key_length == 0 && !out.name_pt_br) {
                        key_length = held_key(line, "Name[pt_BR]");
                    }
                    if (key_length == 0 && !out.name_pt) key_length = held_key(line, "Name[pt]");
                    if (key_length == 0 && !out.name_en_us) {
                        key_length = held_key(line, "Name[en_US]");
                    }
                } else if (!out.plain_name) {
                    key_length = held_key(line, "Name");
                }
                break;
            case 'M':
                key_length = held_key(line, "MimeType");
                break;
            case 'H':
                key_length = held_key(line, "Hidden");
                break;
            case 'I':
                key_length = held_key(line, "Icon");
                break;
            case 'C':
                key_length = held_key(line, "Categories");
                break;
            default:
                break;
        }
        if (key_length == 0) continue;

        // Mostly the "=" follows the key; otherwise white space comes between them, or the line
        // holds a longer key ("Type X="), which the comparisons below pass over.
        std::string_view key;
        std::string_view value;
        if (line[key_length] == '=') {
            key = line.substr(0, key_length);
            value = line.substr(key_length + 1);
        } else {
            const std::size_t equals = line.find('=');
            if (equals == std::string_view::npos) continue;
            key = trim(line.substr(0, equals));
            value = line.substr(equals + 1);
        }
        if (key == "Type") {
            out.is_application = trim(value) == "Application";
        } else if (key == "Name") {
            if (!out.plain_name) out.plain_name = trim(value);
            if (!out.name) out.name = trim(value);
        } else if (key == "Name[en]") {
            if (!out.name_en) out.name_en = trim(value);
            if (!out.name) out.name = trim(value);
        } else if (key == "Name[pt_BR]") {
            if (!out.name_pt_br) out.name_pt_br = trim(value);
        } else if (key == "Name[pt]") {
            if (!out.name_pt) out.name_pt = trim(value);
        } else if (key == "Name[en_US]") {
            if (!out.name_en_us) out.name_en_us = trim(value);
        } else if (key == "Icon") {
            out.icon = trim(value);
        } else if (key == "Categories") {
            out.terminal_emulator = lists_category(trim(value), "TerminalEmulator");
        } else if (key == "Terminal") {
            out.terminal = is_true(trim(value));
        } else if (key == "Exec") {
            out.exec = trim(value);
        } else if (key == "MimeType") {
            out.mime_types = trim(value);
        } else if (key == "TryExec") {
            out.try_exec = trim(value);
        } else if (key == "Hidden") {
            out.hidden = is_true(trim(value));
        }
    }
    return out;
}

// ---- Exec word cutting --------------------------------------------------------------------

// An ASCII byte that outside quotes is simply part of a word.
constexpr bool is_plain_unquoted(std::uint8_t byte) {
    return byte < 0x80 && !is_ascii_space(byte) && byte != '"' && byte != '\'' && byte != '%';
}

// Cuts the trimmed value into words and hands each to on_word as a view, which returns true to
// stop. Most words are one unbroken stretch of the value and are handed over as a view into it;
// only a word that quotes or escapes break up is copied together into a buffer.
template <typename OnWord>
void cut_exec_words(std::string_view exec, OnWord&& on_word) {
    const std::string_view text = trim(exec);
    const auto size = static_cast<std::int32_t>(text.size());
    if (text.size() != static_cast<std::size_t>(size)) return;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());

    // The word so far: the stretch [run_begin, run_end) of the text while it is one, else built.
    std::int32_t run_begin = 0;
    std::int32_t run_end = 0;
    bool in_built = false;
    std::string built;
    char32_t quote = 0;
    std::int32_t i = 0;
    // Reads one character; invalid bytes count as characters that are not white space.
    auto next = [&](std::int32_t& at) -> char32_t {
        const std::uint8_t byte = bytes[at];
        if (byte < 0x80) {
            ++at;
            return byte;
        }
        auto pos = static_cast<std::size_t>(at);
        const char32_t c = decode_utf8(text, pos);
        at = static_cast<std::int32_t>(pos);
        return c == kInvalidCodePoint ? 0xFFFD : c;
    };
    auto append = [&](std::int32_t from, std::int32_t to) {
        if (!in_built) {
            if (run_begin == run_end) {
                run_begin = from;
                run_end = to;
                return;
            }
            if (from == run_end) {
                run_end = to;
                return;
            }
            built.assign(text.data() + run_begin, static_cast<std::size_t>(run_end - run_begin));
            in_built = true;
        }
        built.append(text.data() + from, static_cast<std::size_t>(to - from));
    };
    auto flush = [&]() -> bool {
        const std::string_view word =
            in_built ? std::string_view(built)
                     : text.substr(static_cast<std::size_t>(run_begin),
                                   static_cast<std::size_t>(run_end - run_begin));
        run_begin = run_end = 0;
        in_built = false;
        if (word.empty()) return false;
        return on_word(word);
    };

    while (i < size) {
        const std::int32_t start = i;
        const char32_t c = next(i);
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            } else if (c == U'\\') {
                if (i == size) break;
                const std::int32_t escaped = i;
                next(i);
                append(escaped, i);
            } else if (c == U'%') {
                break;
            } else {
                // The plain ASCII characters that follow go into the word with this one.
                while (i < size && bytes[i] < 0x80 && bytes[i] != quote && bytes[i] != '\\' &&
                       bytes[i] != '%') {
                    ++i;
                }
                append(start, i);
            }
        } else if (c < 0x80 ? is_ascii_space(static_cast<unsigned char>(c)) : is_unicode_space(c)) {
            if (flush()) return;
        } else if (c == U'"' || c == U'\'') {
            quote = c;
        } else if (c == U'%') {
            break;
        } else {
            while (i < size && is_plain_unquoted(bytes[i])) ++i;
            append(start, i);
        }
    }
    flush();
}

// ---- The folder scan ----------------------------------------------------------------------

// Closes a file descriptor when it goes out of scope.
class ScopedFd {
  public:
    explicit ScopedFd(int fd = -1) : fd_(fd) {}
    ScopedFd(ScopedFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    ScopedFd& operator=(ScopedFd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~ScopedFd() { reset(); }
    [[nodiscard]] int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

  private:
    int fd_;
};

// The folders whose descriptors stay open from their listing to the reading of their files; the
// folders past them (a search path of hundreds) are opened again to be read, so that a long path
// never holds many descriptors.
constexpr std::size_t kFoldersKeptOpen = 16;

// Desktop files are small (a few kilobytes, the largest shipped ones some tens): the read buffer
// grows for a larger one and stays grown. A folder's listing is read a quarter of it at a time.
constexpr std::size_t kReadBufferSize = 64 * 1024;
constexpr std::size_t kListingSize = kReadBufferSize / 4;

// A file name of a listing that qualifies as a desktop entry. The name's storage is handed on
// to the entry when the file is added, so listing everything first costs little memory.
struct ListedFile {
    EntryText name;
    bool regular = false;  // the listing says it is a regular file
    std::size_t hash = 0;  // of the name, found while the listing is at hand
};

struct ListedFolder {
    const std::string* path = nullptr;
    std::size_t count = 0;  // its files, the next ones in the list of listed files
    ScopedFd fd;            // the descriptor it was listed through, while kept open
};

// The file names taken so far, for the rule that the first entry of a name wins: those of the
// added entries, and those of hidden entries, which hide their name without being added. A slot
// holds the index of an added entry plus one, or, with the top bit set, the index of a hidden
// name plus one (zero is a free slot); the table has at least twice as many slots as there can be
// names, so it never fills and never grows, and linear probing stays short. The names are the
// entries' own, which never move: the result is sized for every listed file before the first one
// is added.
class AddedNames {
  public:
    AddedNames(const std::vector<DesktopEntry>& entries, std::size_t most)
        : entries_(entries), slots_(std::bit_ceil(2 * most + 1), 0) {}

    static std::size_t hash_of(std::string_view name) {
        return std::hash<std::string_view>{}(name);
    }

    // Asks the processor to fetch the slot where a name of that hash starts its search: reading
    // a file passes several kilobytes through the caches, which push the table out of them.
    void prefetch(std::size_t hash) const {
        __builtin_prefetch(slots_.data() + (hash & (slots_.size() - 1)));
    }

    // The slot that holds the name, or the free slot where it belongs; hash is hash_of(name).
    [[nodiscard]] std::size_t slot_of(std::string_view name, std::size_t hash) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = hash & mask;
        while (slots_[slot] != 0 && name_in(slots_[slot]) != name) slot = (slot + 1) & mask;
        return slot;
    }
    [[nodiscard]] bool holds(std::size_t slot) const { return slots_[slot] != 0; }
    // Records the entry at that index in the free slot that slot_of gave for its name.
    void add(std::size_t slot, std::size_t index) {
        slots_[slot] = static_cast<std::uint32_t>(index + 1);
    }
    // Records a name that no entry is added under, in the free slot that slot_of gave for it.
    void hide(std::size_t slot, EntryText name) {
        hidden_.push_back(std::move(name));
        slots_[slot] = kHiddenBit | static_cast<std::uint32_t>(hidden_.size());
    }

  private:
    static constexpr std::uint32_t kHiddenBit = std::uint32_t{1} << 31;

    [[nodiscard]] std::string_view name_in(std::uint32_t value) const {
        if ((value & kHiddenBit) != 0) return hidden_[(value & ~kHiddenBit) - 1];
        return entries_[value - 1].desktop_id;
    }

    const std::vector<DesktopEntry>& entries_;
    // Four bytes a slot keep the table small; a listing of two billion files could not be held
    // in memory anyway.
    std::vector<std::uint32_t> slots_;
    // A deque, so that the names stay where they are as it grows.
    std::deque<EntryText> hidden_;
};

}  // namespace

ParsedDesktopFile parse_desktop_file(std::string_view text) {
    return parse_desktop_file(text, widest_vector_width());
}

ParsedDesktopFile parse_desktop_file(std::string_view text, VectorWidth width) {
    const ParsedView view = parse_view(text, width);
    ParsedDesktopFile out;
    out.is_application = view.is_application;
    if (view.name) out.name = std::string(*view.name);
    if (view.exec) out.exec = std::string(*view.exec);
    if (view.mime_types) out.mime_types = std::string(*view.mime_types);
    if (view.try_exec) out.try_exec = std::string(*view.try_exec);
    out.hidden = view.hidden;
    out.icon = std::string(view.icon);
    auto copy = [](std::optional<std::string_view> value) -> std::optional<std::string> {
        if (!value) return std::nullopt;
        return std::string(*value);
    };
    out.name_pt_br = copy(view.name_pt_br);
    out.name_pt = copy(view.name_pt);
    out.name_en_us = copy(view.name_en_us);
    out.name_en = copy(view.name_en);
    out.plain_name = copy(view.plain_name);
    out.terminal_emulator = view.terminal_emulator;
    out.terminal = view.terminal;
    return out;
}

std::optional<std::string_view> shown_name(const ParsedDesktopFile& parsed, Lang lang) {
    auto view = [](const std::optional<std::string>& value) -> std::optional<std::string_view> {
        if (!value) return std::nullopt;
        return std::string_view(*value);
    };
    const std::optional<std::string_view> plain = view(parsed.plain_name);
    if (lang == Lang::portuguese) {
        return first_name(view(parsed.name_pt_br), view(parsed.name_pt), plain);
    }
    return first_name(view(parsed.name_en_us), view(parsed.name_en), plain);
}

std::string_view entry_name(const DesktopEntry& entry, Lang lang) {
    const EntryText& shown = lang == Lang::portuguese ? entry.name_pt : entry.name_en;
    return shown.empty() ? std::string_view(entry.name) : std::string_view(shown);
}

std::vector<std::string> split_exec_words(std::string_view exec) {
    std::vector<std::string> words;
    cut_exec_words(exec, [&](std::string_view word) {
        words.emplace_back(word);
        return false;
    });
    return words;
}

bool exec_opens_files(std::string_view exec) {
    for (std::size_t i = exec.find('%'); i != std::string_view::npos && i + 1 < exec.size();
         i = exec.find('%', i + 2)) {
        const char code = exec[i + 1];
        if (code == 'f' || code == 'F' || code == 'u' || code == 'U') return true;
    }
    return false;
}

bool declares_mime_type(std::string_view mime_types, std::string_view type) {
    if (type.empty()) return false;
    while (!mime_types.empty()) {
        const std::size_t semicolon = mime_types.find(';');
        if (mime_types.substr(0, semicolon) == type) return true;
        if (semicolon == std::string_view::npos) break;
        mime_types.remove_prefix(semicolon + 1);
    }
    return false;
}

namespace {

bool is_flatpak(std::string_view word) { return word == "flatpak" || word.ends_with("/flatpak"); }

// The last dot-separated part of an application id, lower-cased: org.mozilla.firefox gives
// firefox.
std::string app_id_program(std::string_view app_id) {
    const std::size_t dot = app_id.rfind('.');
    return unicode_lower(dot == std::string_view::npos ? app_id : app_id.substr(dot + 1));
}

}  // namespace

std::optional<std::string> exec_program(std::string_view exec) {
    // A flatpak export starts "flatpak run [options] APP_ID [arguments]": the program it runs is
    // the --command= option, else named by the application id.
    enum class Step { program, flatpak_run, flatpak_options } step = Step::program;
    std::optional<std::string> program;
    std::optional<std::string> command;
    cut_exec_words(exec, [&](std::string_view word) {
        switch (step) {
            case Step::program:
                if (word == "env" || word.ends_with("/env") ||
                    word.find('=') != std::string_view::npos) {
                    return false;
                }
                program = std::string(word);
                if (!is_flatpak(word)) return true;
                step = Step::flatpak_run;
                return false;
            case Step::flatpak_run:
                if (word != "run") return true;
                step = Step::flatpak_options;
                return false;
            case Step::flatpak_options:
                if (word.starts_with("--command=")) {
                    if (word.size() > 10) command = std::string(word.substr(10));
                    return false;
                }
                if (word.starts_with("-")) return false;
                program = command ? *command : app_id_program(word);
                return true;
        }
        return true;
    });
    if (program && (*program == "sh" || *program == "/bin/sh")) return std::nullopt;
    return program;
}

std::vector<DesktopEntry> scan_desktop_entries(PathSearch* path_search) {
    std::vector<std::string> folders;
    folders.push_back(data_home_applications());
    for (std::string& folder : data_dirs_applications()) folders.push_back(std::move(folder));

    // Every folder is listed before any file is read: the count of names bounds the number of
    // entries, so the result is sized once instead of growing, and entries never move. A deque,
    // since it grows without moving or copying what it holds.
    std::deque<ListedFile> files;
    std::vector<ListedFolder> listed;
    // The files are read into one buffer, large enough for nearly all of them; it is not filled
    // in advance, so only the pages reads write into are touched. The listings go through it
    // first, through the same pages.
    ReadBuffer buffer(kReadBufferSize);
    for (const std::string& folder : folders) {
        ScopedFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.get() < 0) continue;
        const std::size_t first = files.size();
        // A listing that fails ends there, with the files it gave.
        FolderListing listing(fd.get(), std::span(buffer.data(), kListingSize));
        while (const auto item = listing.next()) {
            const std::string_view file_name = item->name;
            if (!file_name.ends_with(".desktop")) continue;
            if (item->type == DT_DIR) continue;  // a folder would fail to read
            if (!usable_as_desktop_id(file_name)) continue;
            files.push_back(
                {EntryText(file_name), item->type == DT_REG, AddedNames::hash_of(file_name)});
        }
        if (listed.size() >= kFoldersKeptOpen) fd.reset();
        listed.push_back({&folder, files.size() - first, std::move(fd)});
    }

    std::vector<DesktopEntry> entries;
    entries.reserve(files.size());
    AddedNames added(entries, files.size());
    // The TryExec programs of the whole scan are looked up through one PATH search.
    std::optional<PathSearch> own_search;
    PathSearch& try_exec_search = path_search ? *path_search : own_search.emplace();
    const VectorWidth width = widest_vector_width();

    // Each listed file leaves the list as it is taken, so that the list's memory goes back to
    // the allocator for the entries as the scan goes, and the scan's peak holds only one of them.
    // The files' descriptors are closed a run at a time: one system call for many.
    BatchedClose closes;
    for (ListedFolder& folder : listed) {
        // The files are opened relative to their folder, which spares a path walk for each. A
        // folder opened again that has gone since it was listed leaves its files out, as
        // unreadable ones.
        const ScopedFd folder_fd =
            folder.fd.get() >= 0
                ? std::move(folder.fd)
                : ScopedFd(open(folder.path->c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        const FileEnd file_end = folder_fd.get() >= 0 &&
                                         is_local_page_cache_file_system(folder_fd.get())
                                     ? FileEnd::short_read_inside_page
                                     : FileEnd::empty_read;
        for (std::size_t k = 0; k < folder.count; ++k) {
            ListedFile file = std::move(files.front());
            files.pop_front();
            if (folder_fd.get() < 0) continue;
            if (!files.empty()) added.prefetch(files.front().hash);
            const std::size_t slot = added.slot_of(file.name, file.hash);
            if (added.holds(slot)) continue;

            // A file past the limit is skipped like an unreadable one, without reading it.
            const auto text = read_file_at(folder_fd.get(), file.name.c_str(), file.regular,
                                           buffer, kMaxSmallFileSize, file_end, &closes);
            if (!text || !is_valid_utf8(*text, width)) continue;
            const ParsedView parsed = parse_view(*text, width);
            // The user deleted it, whatever its type: the name is taken, and no file of it in a
            // later folder counts.
            if (parsed.hidden) {
                added.hide(slot, std::move(file.name));
                continue;
            }
            if (!parsed.is_application) continue;
            // An entry whose TryExec program is missing cannot run: GLib refuses it, and opens a
            // file of the same name in a later folder instead, so it takes no name.
            if (parsed.try_exec && !parsed.try_exec->empty() &&
                !try_exec_search.finds(*parsed.try_exec)) {
                continue;
            }

            DesktopEntry entry;
            entry.desktop_id = std::move(file.name);
            entry.name = parsed.name ? EntryText(*parsed.name) : entry.desktop_id;
            if (parsed.exec) {
                entry.program = exec_program(*parsed.exec);
                entry.opens_files = exec_opens_files(*parsed.exec);
            }
            if (parsed.mime_types) entry.mime_types = *parsed.mime_types;
            entry.icon = parsed.icon;
            // Most entries show their name in both languages: the fields stay empty then.
            auto keep_if_other = [&](EntryText& field, std::optional<std::string_view> shown) {
                if (shown && *shown != entry.name) field = *shown;
            };
            keep_if_other(entry.name_pt,
                          first_name(parsed.name_pt_br, parsed.name_pt, parsed.plain_name));
            keep_if_other(entry.name_en,
                          first_name(parsed.name_en_us, parsed.name_en, parsed.plain_name));
            entry.terminal_emulator = parsed.terminal_emulator;
            entry.terminal = parsed.terminal;
            entries.push_back(std::move(entry));
            added.add(slot, entries.size() - 1);
        }
    }
    return entries;
}

}  // namespace vorlen
