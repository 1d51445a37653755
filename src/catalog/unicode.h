#pragma once
// Unicode helpers over UTF-8 byte strings. They answer as ICU does, from tables written from
// ICU when the program is built.

#include <string>
#include <string_view>

#include "catalog/utf8.h"

namespace vorlen {

// Removes characters with the Unicode White_Space property from both ends. Works on any bytes:
// trimming stops at the first byte sequence that is not a white-space character, so invalid
// UTF-8 is never removed.
std::string_view trim_unicode_space(std::string_view text);

// The letters A to Z lower-cased; every other byte as it is.
constexpr char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether every byte of the text is below 0x80.
bool is_ascii(std::string_view text);

// The text with its letters A to Z lower-cased (ascii_lower); every other byte as it is.
std::string ascii_lowered(std::string_view text);

// Full Unicode lower-casing (root locale, so "İ" becomes "i̇"). Invalid UTF-8 sequences are kept
// byte for byte.
std::string unicode_lower(std::string_view text);

// The text without its non-spacing marks (general category Mn), accents among them: a character
// whose canonical decomposition holds such marks becomes the rest of that decomposition ("é"
// becomes "e", "Ǻ" becomes "A"), and the marks themselves are dropped. Other characters and
// invalid UTF-8 sequences are kept byte for byte.
std::string remove_nonspacing_marks(std::string_view text);

// The text with every invalid UTF-8 sequence replaced by U+FFFD, for showing user input safely.
std::string replace_invalid_utf8(std::string_view bytes);

// Takes the next line off the front of the text: it ends at "\n", which is not part of it, and a
// "\r" right before that "\n" is dropped too; a last line without "\n" counts. Call only while
// the text is not empty.
std::string_view take_line(std::string_view& text);

// True for a code point with the Unicode White_Space property.
bool is_unicode_space(char32_t code_point);

}  // namespace vorlen
