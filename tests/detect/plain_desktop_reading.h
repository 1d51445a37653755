#pragma once
// The desktop-entry parser's result read the plain way: every line split and trimmed whole,
// every key compared. The parser's tests and its fuzz target hold the parser to it, record for
// record, so a field added to ParsedDesktopFile is compared as soon as this reading sets it.

#include <string>
#include <string_view>

#include "catalog/unicode.h"
#include "detect/desktop_entry.h"

namespace vorlen::testing {

inline ParsedDesktopFile parse_plainly(std::string_view text) {
    ParsedDesktopFile out;
    bool reading = false;
    while (!text.empty()) {
        const std::string_view line = trim_unicode_space(take_line(text));
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            reading = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!reading || equals == std::string_view::npos) continue;
        const std::string_view key = trim_unicode_space(line.substr(0, equals));
        const std::string value(trim_unicode_space(line.substr(equals + 1)));
        if (key == "Type") out.is_application = value == "Application";
        if ((key == "Name" || key == "Name[en]") && !out.name) out.name = value;
        if (key == "Exec") out.exec = value;
        if (key == "MimeType") out.mime_types = value;
        if (key == "TryExec") out.try_exec = value;
        if (key == "Hidden") out.hidden = value == "true" || value == "1";
        if (key == "Icon") out.icon = value;
        if (key == "Name" && !out.plain_name) out.plain_name = value;
        if (key == "Name[en]" && !out.name_en) out.name_en = value;
        if (key == "Name[en_US]" && !out.name_en_us) out.name_en_us = value;
        if (key == "Name[pt]" && !out.name_pt) out.name_pt = value;
        if (key == "Name[pt_BR]" && !out.name_pt_br) out.name_pt_br = value;
        if (key == "Terminal") out.terminal = value == "true" || value == "1";
        if (key == "Categories") {
            out.terminal_emulator = false;
            std::string_view rest = value;
            for (;;) {
                const std::size_t semicolon = rest.find(';');
                if (rest.substr(0, semicolon) == "TerminalEmulator") out.terminal_emulator = true;
                if (semicolon == std::string_view::npos) break;
                rest.remove_prefix(semicolon + 1);
            }
        }
    }
    return out;
}

}  // namespace vorlen::testing
