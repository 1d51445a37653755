#pragma once
// UTF-8 decoding and validation of byte strings, without any library.

#include <cstddef>
#include <string_view>

#include "catalog/vector_width.h"

namespace vorlen {

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or code points past
// U+10FFFF). Thirty-two bytes are looked at a time where the processor has AVX2, sixteen where
// it has SSSE3.
bool is_valid_utf8(std::string_view bytes);

// The same answer, blocks of the given width at a time; the tests try every width this way. Call
// only with a width the processor has (processor_has).
bool is_valid_utf8(std::string_view bytes, VectorWidth width);

// The same answer one character at a time, on every processor; the tail of the vector check.
bool is_valid_utf8_scalar(std::string_view bytes);

// Decodes the character at offset i and moves i past it. An ill-formed sequence gives -1 and
// moves i past its longest start that could still have become a character (at least one byte),
// so each such stretch stands for one replacement character. Call only while i < size.
char32_t decode_utf8(std::string_view text, std::size_t& i);

// The sentinel decode_utf8 returns for an ill-formed sequence.
inline constexpr char32_t kInvalidCodePoint = static_cast<char32_t>(-1);

}  // namespace vorlen
