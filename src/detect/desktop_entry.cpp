#include "detect/desktop_entry.h"

// Sections: white space and UTF-8 helpers; the parser; Exec word cutting; the folder scan.
//
// The scan is the hot path of `list` and of every rescan: each file is read with one open/read
// into a buffer that is reused, lines are views into that buffer, and ICU is asked about white
// space only when a byte outside ASCII is at stake.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_set>

#include "catalog/unicode.h"
#include "paths/paths.h"

namespace vorlen {
namespace {

// ---- White space and UTF-8 helpers ----------------------------------------------------------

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

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Well-formed UTF-8 (no overlongs, surrogates or code points past U+10FFFF). Runs of ASCII are
// skipped eight bytes at a time, since desktop files are mostly ASCII.
bool is_utf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        while (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            if ((word & 0x8080808080808080ULL) != 0) break;
            i += 8;
        }
        while (i < size && bytes[i] < 0x80) ++i;
        if (i == size) return true;

        const unsigned char lead = bytes[i];
        std::size_t length = 0;
        unsigned char low = 0x80;  // range of the second byte
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (size - i < length) return false;
        if (bytes[i + 1] < low || bytes[i + 1] > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (!is_continuation(bytes[i + k])) return false;
        }
        i += length;
    }
    return true;
}

// ---- The parser ---------------------------------------------------------------------------

struct ParsedView {
    bool is_application = false;
    std::optional<std::string_view> name;
    std::optional<std::string_view> exec;
};

// Trims the start of a line; a line that starts outside ASCII is trimmed at both ends, which
// changes nothing for the parser, since only the start decides what kind of line it is.
std::string_view trim_start(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && is_ascii_space(byte_at(line, i))) ++i;
    line.remove_prefix(i);
    if (!line.empty() && byte_at(line, 0) >= 0x80) return trim_unicode_space(line);
    return line;
}

ParsedView parse_view(std::string_view text) {
    ParsedView out;
    bool reading = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t newline = text.find('\n', pos);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;

        // The end of a line is trimmed only where it matters: for a header and for the key and
        // the value of a line that is read. Lines of other groups are only checked for a header.
        line = trim_start(line);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            const std::string_view trimmed = trim(line);
            if (trimmed.back() == ']') {
                reading = trimmed == "[Desktop Entry]";
                continue;
            }
        }
        if (!reading) continue;

        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = trim(line.substr(0, equals));
        const std::string_view value = line.substr(equals + 1);
        if (key == "Type") {
            out.is_application = trim(value) == "Application";
        } else if (key == "Name" || key == "Name[en]") {
            if (!out.name) out.name = trim(value);
        } else if (key == "Exec") {
            out.exec = trim(value);
        }
    }
    return out;
}

// ---- Exec word cutting --------------------------------------------------------------------

// Cuts the trimmed value into words and hands each to on_word, which returns true to stop.
template <typename OnWord>
void cut_exec_words(std::string_view exec, OnWord&& on_word) {
    const std::string_view text = trim(exec);
    const auto size = static_cast<std::int32_t>(text.size());
    if (text.size() != static_cast<std::size_t>(size)) return;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());

    std::string word;
    char32_t quote = 0;
    std::int32_t i = 0;
    // Reads one character; invalid bytes count as characters that are not white space.
    auto next = [&](std::int32_t& at) -> char32_t {
        const std::uint8_t byte = bytes[at];
        if (byte < 0x80) {
            ++at;
            return byte;
        }
        UChar32 c;
        U8_NEXT(bytes, at, size, c);
        return c < 0 ? 0xFFFD : static_cast<char32_t>(c);
    };
    auto append = [&](std::int32_t from, std::int32_t to) {
        word.append(text.data() + from, static_cast<std::size_t>(to - from));
    };
    auto flush = [&]() -> bool {
        if (word.empty()) return false;
        const bool stop = on_word(word);
        word.clear();
        return stop;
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
                append(start, i);
            }
        } else if (c < 0x80 ? is_ascii_space(static_cast<unsigned char>(c)) : is_unicode_space(c)) {
            if (flush()) return;
        } else if (c == U'"' || c == U'\'') {
            quote = c;
        } else if (c == U'%') {
            break;
        } else {
            append(start, i);
        }
    }
    flush();
}

// ---- The folder scan ----------------------------------------------------------------------

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>{}(text);
    }
};

// Reads a whole file into the buffer, following links. Only regular files are read: a folder
// cannot be read anyway, and a pipe or a device could block or never end.
std::optional<std::string_view> read_file_into(int folder_fd, const char* name,
                                               bool listed_as_regular, std::string& buffer) {
    // Non-blocking, so that opening a pipe does not wait for a writer.
    const int fd = openat(folder_fd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    // The listing already tells the kind of most files; links and file systems that do not
    // report kinds need a status query.
    if (!listed_as_regular) {
        struct stat info {};
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            close(fd);
            return std::nullopt;
        }
        const auto wanted = static_cast<std::size_t>(info.st_size) + 1;
        if (buffer.size() < wanted) buffer.resize(std::max(wanted, buffer.size() * 2));
    }
    std::size_t length = 0;
    bool failed = false;
    for (;;) {
        if (length == buffer.size()) buffer.resize(buffer.size() * 2);
        const std::size_t asked = buffer.size() - length;
        const ssize_t got = read(fd, buffer.data() + length, asked);
        if (got < 0) {
            if (errno == EINTR) continue;
            failed = true;
            break;
        }
        // Only an empty read marks the end: some file systems return short reads before it.
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
    }
    close(fd);
    if (failed) return std::nullopt;
    return std::string_view(buffer.data(), length);
}

}  // namespace

ParsedDesktopFile parse_desktop_file(std::string_view text) {
    const ParsedView view = parse_view(text);
    ParsedDesktopFile out;
    out.is_application = view.is_application;
    if (view.name) out.name = std::string(*view.name);
    if (view.exec) out.exec = std::string(*view.exec);
    return out;
}

std::vector<std::string> split_exec_words(std::string_view exec) {
    std::vector<std::string> words;
    cut_exec_words(exec, [&](const std::string& word) {
        words.push_back(word);
        return false;
    });
    return words;
}

std::optional<std::string> exec_program(std::string_view exec) {
    std::optional<std::string> program;
    cut_exec_words(exec, [&](const std::string& word) {
        const std::string_view view(word);
        if (view == "env" || view.ends_with("/env") || view.find('=') != std::string_view::npos) {
            return false;
        }
        program = word;
        return true;
    });
    if (program && (*program == "sh" || *program == "/bin/sh")) return std::nullopt;
    return program;
}

std::vector<DesktopEntry> scan_desktop_entries() {
    std::vector<std::string> folders;
    folders.push_back(data_home_applications());
    for (std::string& folder : data_dirs_applications()) folders.push_back(std::move(folder));

    std::vector<DesktopEntry> entries;
    std::unordered_set<std::string, NameHash, std::equal_to<>> added;
    std::string buffer(64 * 1024, '\0');

    for (const std::string& folder : folders) {
        DIR* dir = opendir(folder.c_str());
        if (dir == nullptr) continue;
        const int folder_fd = dirfd(dir);
        // readdir returns nothing both at the end and on an error; either way the listing ends.
        while (const dirent* item = readdir(dir)) {
            const std::string_view file_name(item->d_name);
            if (!file_name.ends_with(".desktop")) continue;
            if (item->d_type == DT_DIR) continue;  // a folder would fail to read
            if (!is_utf8(file_name)) continue;
            if (added.contains(file_name)) continue;

            const auto text =
                read_file_into(folder_fd, item->d_name, item->d_type == DT_REG, buffer);
            if (!text || !is_utf8(*text)) continue;
            const ParsedView parsed = parse_view(*text);
            if (!parsed.is_application) continue;

            DesktopEntry entry;
            entry.desktop_id = std::string(file_name);
            entry.name = parsed.name ? std::string(*parsed.name) : entry.desktop_id;
            if (parsed.exec) entry.program = exec_program(*parsed.exec);
            added.insert(entry.desktop_id);
            entries.push_back(std::move(entry));
        }
        closedir(dir);
    }
    return entries;
}

}  // namespace vorlen
