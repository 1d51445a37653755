#pragma once
// Whether a decimal number lies beyond what a double holds, decided on its digits alone: no
// floating-point conversion, so the program needs neither the C library's rounding-mode
// functions nor the locale.

#include <string_view>

namespace vorlen {

// Whether the whole text reads as a decimal number (an optional minus, digits with an optional
// point and at least one digit, an optional exponent of "e" or "E", an optional sign and digits)
// whose value is not zero yet rounds, to nearest with ties to even, to an infinity or to zero as
// a double. False when the text does not read whole as such a number.
[[nodiscard]] bool is_beyond_double_range(std::string_view text);

}  // namespace vorlen
