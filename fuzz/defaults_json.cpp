// The defaults.json reader on any bytes; what it accepts, written out and read again, must give
// the same state, and the written text must be exactly the program's layout.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "state/app_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<vorlen::AppState> state = vorlen::parse_defaults_json(text);
    if (!state) return 0;
    const std::string written = vorlen::format_defaults_json(*state);
    const std::optional<vorlen::AppState> again = vorlen::parse_defaults_json(written);
    if (!again || !(*again == *state)) std::abort();
    if (vorlen::format_defaults_json(*again) != written) std::abort();
    return 0;
}
