/*
 * Filters text byte by byte, carrying one flag between calls: whether a C2 byte is waiting for its
 * successor. Each text needs a closing finish, as in terminal_safe, or a last C2 would be lost.
 */
#include "main/terminal_text.h"

namespace vorlen {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool is_shown_control(unsigned char byte) {
    return (byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F;
}

}  // namespace

void TerminalFilter::add(std::string_view piece, std::string& out) {
    out.reserve(out.size() + piece.size() + 1);
    for (const char c : piece) {
        const auto byte = static_cast<unsigned char>(c);
        if (held_c2_) {
            held_c2_ = false;
            if (byte >= 0x80 && byte <= 0x9F) {
                out.append(kReplacement);
                continue;
            }
            // The held C2 began no control, so it goes out first and the current byte is then
            // judged on its own: C2 A9 passes unchanged, while C2 1B becomes C2 and U+FFFD.
            out.push_back('\xC2');
        }
        if (byte == 0xC2) {
            held_c2_ = true;
        } else if (is_shown_control(byte)) {
            out.append(kReplacement);
        } else {
            out.push_back(c);
        }
    }
}

void TerminalFilter::finish(std::string& out) {
    if (held_c2_) out.push_back('\xC2');
    held_c2_ = false;
}

std::string terminal_safe(std::string_view text) {
    TerminalFilter filter;
    std::string out;
    filter.add(text, out);
    filter.finish(out);
    return out;
}

}  // namespace vorlen
