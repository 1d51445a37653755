#include "state/app_state.h"

#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <exception>
#include <nlohmann/json.hpp>
#include <utility>

#include "catalog/unicode.h"
#include "paths/file_io.h"
#include "paths/paths.h"
#include "state/number_range.h"

namespace vorlen {
namespace {

// The members of the top-level object the reader knows: version, then the categories in order.
enum class Field : std::uint8_t { none, version, category };

// Judges the SAX events of a defaults file. Only the members of the top-level object count;
// whatever sits inside the value of an unknown key is passed over.
class DefaultsReader {
  public:
    using number_integer_t = nlohmann::json::number_integer_t;
    using number_unsigned_t = nlohmann::json::number_unsigned_t;
    using number_float_t = nlohmann::json::number_float_t;
    using string_t = nlohmann::json::string_t;
    using binary_t = nlohmann::json::binary_t;

    AppState state;

    bool null() {
        if (depth_ != 1) return depth_ > 1;
        switch (field_) {
            case Field::version:
                state.version = 1;
                return true;
            case Field::category:
                state.choice(category_).reset();
                return true;
            case Field::none:
                return true;
        }
        return false;
    }
    bool boolean(bool) { return scalar_other_than_text(); }
    // Only the minus sign leads the lexer here: "-0" included, which is no unsigned number.
    bool number_integer(number_integer_t) { return scalar_other_than_text(); }
    bool number_unsigned(number_unsigned_t value) {
        if (depth_ != 1) return depth_ > 1;
        if (field_ == Field::category) return false;
        if (field_ == Field::version) {
            if (value > 0xFFFFFFFFu) return false;
            state.version = static_cast<std::uint32_t>(value);
        }
        return true;
    }
    // A fraction or an exponent, or an integer too large for 64 bits.
    bool number_float(number_float_t, const string_t&) { return scalar_other_than_text(); }
    bool string(string_t& value) {
        if (depth_ != 1) return depth_ > 1;
        if (field_ == Field::version) return false;
        if (field_ == Field::category) state.choice(category_) = std::move(value);
        return true;
    }
    bool binary(binary_t&) { return false; }

    bool start_object(std::size_t) { return open_container(/*object=*/true); }
    bool end_object() {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) { return open_container(/*object=*/false); }
    bool end_array() {
        --depth_;
        return true;
    }

    bool key(string_t& name) {
        if (depth_ != 1) return true;
        field_ = Field::none;
        if (name == "version") {
            field_ = Field::version;
            if (seen_version_) return false;
            seen_version_ = true;
            return true;
        }
        if (const std::optional<Category> category = parse_category(name)) {
            field_ = Field::category;
            category_ = *category;
            bool& seen = seen_category_[category_index(*category)];
            if (seen) return false;
            seen = true;
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

  private:
    // Every scalar event starts with "if (depth_ != 1) return depth_ > 1;": at depth 0 the
    // top-level value would not be an object, deeper down it belongs to an unknown key's value.
    bool scalar_other_than_text() {
        if (depth_ != 1) return depth_ > 1;
        return field_ == Field::none;
    }

    bool open_container(bool object) {
        if (depth_ == 0) {
            // The top-level value must be an object.
            if (!object) return false;
        } else if (depth_ == 1 && field_ != Field::none) {
            return false;
        }
        ++depth_;
        return true;
    }

    std::size_t depth_ = 0;
    Field field_ = Field::none;
    Category category_ = Category::terminal;
    bool seen_version_ = false;
    std::array<bool, kCategoryCount> seen_category_{};
};

// The JSON string of a text, quoted. Invalid UTF-8 cannot stand in the file (the reader would
// throw the whole file away), so it is written as U+FFFD.
void append_json_string(std::string& out, std::string_view raw) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::string text = is_valid_utf8(raw) ? std::string(raw) : replace_invalid_utf8(raw);
    out.push_back('"');
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default: {
                const auto byte = static_cast<unsigned char>(c);
                if (byte < 0x20) {
                    out += "\\u00";
                    out.push_back(kHex[byte >> 4]);
                    out.push_back(kHex[byte & 0xF]);
                } else {
                    out.push_back(c);
                }
            }
        }
    }
    out.push_back('"');
}

bool path_exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The choices of the file when it exists, read or not (path_exists); none when it does not. One
// open instead of a stat and an open in the usual cases: it fails with ENOENT or ENOTDIR
// exactly when stat does, and any other failure is settled by stat.
std::optional<AppState> read_existing_defaults_file(const std::string& path) {
    std::error_code error;
    const std::optional<std::string> text = read_whole_file(path, &error, kMaxListFileSize);
    if (text) return parse_defaults_json(*text).value_or(AppState{});
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        return std::nullopt;
    }
    if (!path_exists(path)) return std::nullopt;
    return AppState{};
}

// The JSON library ends the whole parse at a number beyond the range of a double, although the
// number is valid JSON and may stand under a key whose value is skipped. Each such number (and
// one too small to tell from zero) becomes 0.0: still a number with a fraction, which the rules
// reject exactly where they rejected the original (version, a category). Nullopt when the text
// holds none.
std::optional<std::string> with_numbers_in_range(std::string_view text) {
    std::optional<std::string> out;
    std::size_t copied = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                i += 2;
                continue;
            }
            if (c == '"') in_string = false;
            ++i;
            continue;
        }
        if (c == '"') {
            in_string = true;
            ++i;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.' ||
                                     text[end] == 'e' || text[end] == 'E' || text[end] == '+' ||
                                     text[end] == '-')) {
            ++end;
        }
        if (is_beyond_double_range(text.substr(i, end - i))) {
            if (!out) out.emplace();
            out->append(text.substr(copied, i - copied));
            out->append("0.0");
            copied = end;
        }
        i = end;
    }
    if (out) out->append(text.substr(copied));
    return out;
}

}  // namespace

std::optional<std::string>& AppState::choice(Category category) {
    return const_cast<std::optional<std::string>&>(std::as_const(*this).choice(category));
}

const std::optional<std::string>& AppState::choice(Category category) const {
    switch (category) {
        case Category::terminal:
            return terminal;
        case Category::file_manager:
            return file_manager;
        case Category::text_editor:
            return text_editor;
        case Category::terminal_editor:
            return terminal_editor;
        case Category::browser:
            return browser;
        case Category::image_viewer:
            return image_viewer;
        case Category::pdf_viewer:
            return pdf_viewer;
        case Category::video_player:
            return video_player;
        case Category::audio_player:
            return audio_player;
        case Category::archive:
            return archive;
        case Category::launcher:
            return launcher;
    }
    return launcher;
}

AppState AppState::load() {
    // A main file that exists hides the fallback even when it cannot be read or parsed.
    if (std::optional<AppState> state = read_existing_defaults_file(defaults_json_path())) {
        return std::move(*state);
    }
    return read_existing_defaults_file(join_path(state_app_dir(), "defaults.json"))
        .value_or(AppState{});
}

std::error_code AppState::save() const {
    const SaveResult result = update([this](AppState& state) { state = *this; });
    return result.error;
}

SaveResult AppState::update(const std::function<void(AppState&)>& change) {
    SaveResult result;
    result.path = defaults_json_path();
    if (std::error_code error = create_folders(app_config_dir())) {
        result.failed = FileStep::write;
        result.error = error;
        return result;
    }
    std::error_code keep_error;
    const FileUpdate update = update_file_locked(
        result.path, kMaxListFileSize,
        [&](const std::optional<std::string>& old_text) -> std::optional<std::string> {
            AppState state;
            if (!old_text) {
                // No main file yet: the fallback's choices carry over, as load gives them.
                const std::string fallback = join_path(state_app_dir(), "defaults.json");
                state = read_existing_defaults_file(fallback).value_or(AppState{});
            } else if (std::optional<AppState> parsed = parse_defaults_json(*old_text)) {
                state = std::move(*parsed);
            } else if (!old_text->empty()) {
                // The user may still want what stands in it: a copy stays beside the new file.
                // Made anew beside the file, with its permission bits: a link standing there is
                // removed, never followed.
                const std::string broken = result.path + ".broken";
                struct stat info {};
                const mode_t mode = ::stat(result.path.c_str(), &info) == 0 ? info.st_mode : 0600;
                if ((keep_error = write_new_file(broken, *old_text, mode))) return std::nullopt;
                result.broken_copy = broken;
            }
            change(state);
            result.state = state;
            return format_defaults_json(state);
        });
    result.failed = update.failed;
    result.error = update.error;
    if (keep_error) {
        result.failed = FileStep::write;
        result.error = keep_error;
        result.broken_copy.reset();
    }
    return result;
}

std::string AppState::effective(Category category) const {
    const std::optional<std::string>& saved = choice(category);
    if (saved && !saved->empty()) return *saved;
    return std::string(builtin_default(category));
}

void AppState::set(Category category, std::string_view text) {
    std::optional<std::string>& slot = choice(category);
    if (text.empty()) {
        slot.reset();
    } else {
        slot = std::string(text);
    }
}

std::optional<AppState> parse_defaults_json(std::string_view text) {
    if (!is_valid_utf8(text)) return std::nullopt;
    // The JSON library would skip a byte order mark; only white space may precede the object.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") return std::nullopt;
    // The JSON library takes a NUL byte for the end of the input, which would let anything
    // after it pass; a raw NUL is valid nowhere in JSON.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    const std::optional<std::string> in_range = with_numbers_in_range(text);
    if (in_range) text = *in_range;
    DefaultsReader reader;
    try {
        if (!nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json,
                                       /*strict=*/true, /*ignore_comments=*/false)) {
            return std::nullopt;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return std::move(reader.state);
}

std::string format_defaults_json(const AppState& state) {
    std::string out = "{\n  \"version\": " + std::to_string(state.version);
    for (Category category : kAllCategories) {
        const std::optional<std::string>& saved = state.choice(category);
        if (!saved) continue;
        out += ",\n  \"";
        out += category_key(category);
        out += "\": ";
        append_json_string(out, *saved);
    }
    out += "\n}\n";
    return out;
}

}  // namespace vorlen
