// The UTF-8 check, at every width, against ICU's own decoder, and the repair that must always
// give valid text.

#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalog/unicode.h"
#include "catalog/utf8.h"
#include "catalog/vector_width.h"

namespace {

bool icu_says_valid(std::string_view bytes) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int32_t>(bytes.size());
    std::int32_t i = 0;
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(s, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool valid = vorlen::is_valid_utf8(bytes);
    if (valid != icu_says_valid(bytes)) std::abort();
    // Every width the processor has gives the same answer, and so does the scalar check.
    for (const vorlen::VectorWidth width :
         {vorlen::VectorWidth::scalar, vorlen::VectorWidth::sse, vorlen::VectorWidth::avx2}) {
        if (vorlen::processor_has(width) && vorlen::is_valid_utf8(bytes, width) != valid) {
            std::abort();
        }
    }
    if (vorlen::is_valid_utf8_scalar(bytes) != valid) std::abort();
    const std::string repaired = vorlen::replace_invalid_utf8(bytes);
    if (!vorlen::is_valid_utf8(repaired)) std::abort();
    if (valid && repaired != bytes) std::abort();
    // Trimming gives a piece of the text, and never cuts into invalid bytes.
    const std::string_view trimmed = vorlen::trim_unicode_space(bytes);
    if (trimmed.data() < bytes.data() || trimmed.data() + trimmed.size() > bytes.data() + size) {
        std::abort();
    }
    (void)vorlen::unicode_lower(bytes);
    return 0;
}
