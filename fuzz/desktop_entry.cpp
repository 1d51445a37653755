// The desktop entry parser, at every width, against the plain line-by-line reading of the tests,
// whole record against whole record, and the Exec word cutting, on any bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalog/vector_width.h"
#include "detect/desktop_entry.h"
#include "detect/plain_desktop_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vorlen::ParsedDesktopFile parsed = vorlen::parse_desktop_file(text);
    // The parser passes lines over by their first bytes, found in blocks; what it gives at every
    // width the processor has must be what reading every line whole gives.
    if (!(parsed == vorlen::testing::parse_plainly(text))) std::abort();
    for (const vorlen::VectorWidth width :
         {vorlen::VectorWidth::scalar, vorlen::VectorWidth::sse, vorlen::VectorWidth::avx2}) {
        if (!vorlen::processor_has(width)) continue;
        if (!(vorlen::parse_desktop_file(text, width) == parsed)) std::abort();
    }
    // A type the list declares is one of its pieces.
    if (parsed.mime_types && !parsed.mime_types->empty()) {
        const std::string_view list = *parsed.mime_types;
        const std::string_view first = list.substr(0, list.find(';'));
        if (!first.empty() && !vorlen::declares_mime_type(list, first)) std::abort();
    }

    // The input as an Exec value, and the Exec value the parser found.
    for (const std::string_view exec :
         {text, parsed.exec ? std::string_view(*parsed.exec) : std::string_view()}) {
        const auto words = vorlen::split_exec_words(exec);
        const auto program = vorlen::exec_program(exec);
        std::size_t total = 0;
        for (const auto& word : words) total += word.size();
        if (total > exec.size()) std::abort();
        if (program && program->size() > exec.size()) std::abort();
        (void)vorlen::exec_opens_files(exec);
    }
    return 0;
}
