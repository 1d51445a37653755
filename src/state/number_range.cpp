#include "state/number_range.h"

#include <cstddef>
#include <cstdint>

namespace vorlen {
namespace {

// 2^1024 - 2^970, halfway between the largest double and 2^1024, as 0.DIGITS x 10^309 with the
// trailing zeros dropped: from here on a number rounds to an infinity (the tie goes to the even
// neighbour, which is 2^1024).
constexpr std::string_view kOverflowDigits =
    "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797"
    "75872070963302864166928879109465555478519404026306574886715058206819089020007083836762738548"
    "45817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711"
    "559699508093042880177904174497792";
constexpr std::int64_t kOverflowExponent = 309;

// 2^-1075, halfway between zero and the smallest double, as 0.DIGITS x 10^-323: up to here a
// number rounds to zero (the tie goes to the even neighbour, which is zero).
constexpr std::string_view kUnderflowDigits =
    "24703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818"
    "08179961898982823477228588654633283551779698981993873980053909390631503565951557022639229085"
    "83924491051844359318028499365361525003193704576782492193656236698636584807570015857692699037"
    "06311928279558551332927834338409351978015531246597263579574622766465272827220056374006485499"
    "97709659947045402082816622623785739345073633900796776193057750674017632467360096895134053553"
    "74585166611342237666786041621596804619144672918403005300575308490487653917113865916462395249"
    "12623653881879636239373280423891018672348497668235089863388587925628302755995657524455507255"
    "18931369083625477918694866799496832404970582102851318545139621383772282614543769341253209859"
    "1327667236328125";
constexpr std::int64_t kUnderflowExponent = -323;

// Far beyond both limits: an exponent is clamped here, so that long runs of digits cannot
// overflow the arithmetic.
constexpr std::int64_t kExponentClamp = std::int64_t{1} << 40;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Compares 0.DIGITS with 0.LIMIT: negative, zero or positive. DIGITS are the mantissa's from
// `first` (its first nonzero digit) to `end` (just after its last nonzero one), the point left
// out.
int compare_digits(std::string_view mantissa, std::size_t first, std::size_t end,
                   std::string_view limit) {
    std::size_t k = 0;
    for (std::size_t i = first; i < end; ++i) {
        const char c = mantissa[i];
        if (c == '.') continue;
        if (k == limit.size()) return 1;  // a nonzero digit beyond the limit's last one
        if (c != limit[k]) return c < limit[k] ? -1 : 1;
        ++k;
    }
    return k == limit.size() ? 0 : -1;
}

}  // namespace

bool is_beyond_double_range(std::string_view text) {
    std::size_t pos = 0;
    if (pos < text.size() && text[pos] == '-') ++pos;
    const std::size_t mantissa_start = pos;
    std::size_t digits = 0;
    std::size_t integer_digits = 0;
    bool point = false;
    for (; pos < text.size(); ++pos) {
        if (is_digit(text[pos])) {
            ++digits;
            if (!point) ++integer_digits;
        } else if (text[pos] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) return false;
    const std::string_view mantissa = text.substr(mantissa_start, pos - mantissa_start);

    std::int64_t exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t at = pos + 1;
        bool negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            negative = text[at] == '-';
            ++at;
        }
        // An exponent without digits is not part of the number, so the text does not read whole.
        if (at == text.size() || !is_digit(text[at])) return false;
        for (; at < text.size() && is_digit(text[at]); ++at) {
            if (exponent < kExponentClamp) exponent = exponent * 10 + (text[at] - '0');
        }
        if (negative) exponent = -exponent;
        pos = at;
    }
    if (pos != text.size()) return false;

    // The significant digits: from the first nonzero one to the last nonzero one.
    std::size_t first = 0;
    std::size_t leading_zeros = 0;  // digits before the first nonzero one
    while (first < mantissa.size() && (mantissa[first] == '0' || mantissa[first] == '.')) {
        if (mantissa[first] == '0') ++leading_zeros;
        ++first;
    }
    if (first == mantissa.size()) return false;  // zero, which every double form holds
    std::size_t end = mantissa.size();
    while (mantissa[end - 1] == '0' || mantissa[end - 1] == '.') --end;

    // The value is 0.SIGNIFICANT x 10^scale.
    const std::int64_t scale = static_cast<std::int64_t>(integer_digits) -
                               static_cast<std::int64_t>(leading_zeros) + exponent;
    if (scale > kOverflowExponent) return true;
    if (scale == kOverflowExponent) {
        return compare_digits(mantissa, first, end, kOverflowDigits) >= 0;
    }
    if (scale < kUnderflowExponent) return true;
    if (scale == kUnderflowExponent) {
        return compare_digits(mantissa, first, end, kUnderflowDigits) <= 0;
    }
    return false;
}

}  // namespace vorlen
