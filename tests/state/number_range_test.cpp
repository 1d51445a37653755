/*
 * Checks is_beyond_double_range, which tells whether a number's text overflows a double or rounds
 * to zero. The reference answer is std::from_chars, wrapped in library_says_beyond. One test holds
 * the function to a table of chosen texts and to the library; the other builds random texts and
 * asks the library alone. Both lean on two exact decimal limits, the halfway points where rounding
 * tips to infinity or to zero, because there a change in the last digit can flip the answer.
 */
#include "state/number_range.h"

#include <gtest/gtest.h>

#include <charconv>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace vorlen {
namespace {

// The C++ library's answer: the whole text read as a double, and found out of range.
bool library_says_beyond(const std::string& text) {
    double value = 0;
    const char* last = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), last, value);
    // Both conditions matter: "1e400.5" is out of range too, but reading stops before ".5", so the
    // text as a whole is no number and the answer is false.
    return failure == std::errc::result_out_of_range && stop == last;
}

// 2^1024 - 2^970: the least number that rounds to an infinity.
const std::string kOverflowLimit =
    "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797"
    "75872070963302864166928879109465555478519404026306574886715058206819089020007083836762738548"
    "45817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711"
    "559699508093042880177904174497792";

// 2^-1075 as digits after "0.": the greatest number that rounds to zero.
const std::string kUnderflowLimit =
    std::string(323, '0') +
    "24703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818"
    "08179961898982823477228588654633283551779698981993873980053909390631503565951557022639229085"
    "83924491051844359318028499365361525003193704576782492193656236698636584807570015857692699037"
    "06311928279558551332927834338409351978015531246597263579574622766465272827220056374006485499"
    "97709659947045402082816622623785739345073633900796776193057750674017632467360096895134053553"
    "74585166611342237666786041621596804619144672918403005300575308490487653917113865916462395249"
    "12623653881879636239373280423891018672348497668235089863388587925628302755995657524455507255"
    "18931369083625477918694866799496832404970582102851318545139621383772282614543769341253209859"
    "1327667236328125";

// The last digit of a digit string one lower or higher (the strings end in a nonzero digit).
std::string nudged(std::string digits, int by) {
    // There is no carry, so the sum has to stay within '0' to '9': kOverflowLimit ends in 2 and
    // becomes ...791 with by = -1, and kUnderflowLimit ends in 5.
    digits.back() = static_cast<char>(digits.back() + by);
    return digits;
}

TEST(BeyondDoubleRange, NamedCases) {
    struct Case {
        const char* name;
        std::string text;
        bool beyond;
    };
    // A tie rounds to the neighbour with the even last bit, so both limits themselves count as
    // beyond. Digits and exponent have to be weighed together: 400 zeros after the point and then
    // 1e700 make 10^-401 * 10^700 = 1e299, which fits. Texts that don't read whole expect false,
    // however large their readable start.
    const std::vector<Case> cases = {
        {"plain integer", "12", false},
        {"overflow", "1e400", true},
        {"overflow, capital E and plus", "1E+400", true},
        {"negative overflow", "-1e400", true},
        {"underflow to zero", "1e-400", true},
        {"negative underflow", "-1e-999", true},
        {"subnormal", "1e-310", false},
        {"smallest subnormal", "4.9e-324", false},
        {"rounds down to zero", "2.4e-324", true},
        {"rounds up to the smallest subnormal", "2.5e-324", false},
        {"exactly halfway to the smallest subnormal", "0." + kUnderflowLimit, true},
        {"just above halfway to the smallest subnormal", "0." + nudged(kUnderflowLimit, 1), false},
        {"just below halfway to the smallest subnormal", "0." + nudged(kUnderflowLimit, -1), true},
        {"largest double", "1.7976931348623157e308", false},
        {"exactly halfway to 2^1024", kOverflowLimit, true},
        {"just below halfway to 2^1024", nudged(kOverflowLimit, -1), false},
        {"halfway to 2^1024 with a point and trailing zeros", kOverflowLimit + ".000", true},
        {"halfway to 2^1024 written small", "0." + kOverflowLimit + "e309", true},
        {"just below, written with an exponent", "0." + nudged(kOverflowLimit, -1) + "e309", false},
        {"just above, one digit more", kOverflowLimit + ".0001", true},
        {"400 nines", std::string(400, '9'), true},
        {"308 nines", std::string(308, '9'), false},
        {"zero with a huge exponent", "0e999", false},
        {"minus zero", "-0", false},
        {"minus zero with a tiny exponent", "-0.000e-999", false},
        {"leading zeros", "01e400", true},
        {"point without fraction", "1.e400", true},
        {"fraction without integer part", "-.5e400", true},
        {"many zeros before a huge number", std::string(500, '0') + "1e400", true},
        {"many zeros after the point of a tiny number", "0." + std::string(500, '0') + "1", true},
        {"long exponent", "1e99999999999999999999999999", true},
        {"long negative exponent", "1e-99999999999999999999999999", true},
        {"long exponent undone by the digits", "0." + std::string(400, '0') + "1e700", false},
        {"exponent without digits", "1e", false},
        {"exponent with a sign only", "1e+", false},
        {"broken tail", "1e400.5", false},
        {"two points", "1.2.3e400", false},
        {"minus alone", "-", false},
        {"point alone", "-.", false},
        {"minus twice", "--1e400", false},
        {"trailing minus", "1e400-", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_beyond_double_range(c.text), c.beyond) << c.text;
        // Asking the library as well catches a wrong expectation in the table itself.
        EXPECT_EQ(is_beyond_double_range(c.text), library_says_beyond(c.text)) << c.text;
    }
}

// Random texts of the characters a number run may hold, many of them near the two limits,
// answered as the C++ library's own reading answers them.
TEST(BeyondDoubleRange, AgreesWithTheLibraryReading) {
    // The fixed seed repeats the same texts on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20261216);
    // Yields 0 to n - 1; n must be at least 1, or n - 1 wraps around to the largest size_t.
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const std::string alphabet = "0123456789.eE+-";
    // Drops the 323 leading zeros, leaving digits that start with 2; the exponent -323 below makes
    // up for them.
    const std::string underflow_digits = kUnderflowLimit.substr(323);
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i) {
        // The first character is a minus or a digit, and up to 11 more follow, so the text is 1 to
        // 12 long and may be a lone "-".
        std::string text(1, pick(2) == 0 ? '-' : static_cast<char>('0' + pick(10)));
        const std::size_t length = pick(12);
        for (std::size_t k = 0; k < length; ++k) {
            // Digits most of the time, so that many texts read whole.
            text.push_back(pick(3) != 0 ? static_cast<char>('0' + pick(10))
                                        : alphabet[pick(alphabet.size())]);
        }
        texts.push_back(text);
    }
    for (int i = 0; i < 4000; ++i) {
        // A prefix of a limit's digits with its last digit changed, and maybe more digits after.
        const bool overflow = pick(2) == 0;
        const std::string& limit = overflow ? kOverflowLimit : underflow_digits;
        // The length runs from 1 to the whole limit, so back() has a digit to replace.
        std::string digits = limit.substr(0, 1 + pick(limit.size()));
        digits.back() = static_cast<char>('0' + pick(10));
        if (pick(2) == 0) digits += std::to_string(random());
        // The limits start with 1 and 2, so a leading zero arises just when a one-digit prefix had
        // its digit changed. Left in, it would make the number at least ten times smaller, away
        // from the limit.
        if (digits[0] == '0') digits[0] = '1';
        const int exponent = overflow ? 309 : -323;
        // The shift is -1, 0 or 1. At 0, the overflow digits with e309 come to about 1.797e308,
        // right at the limit; the other two land ten times below or above it.
        const int shift = static_cast<int>(pick(3)) - 1;
        std::string text =
            (pick(2) == 0 ? "-0." : "0.") + digits + "e" + std::to_string(exponent + shift);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        ASSERT_EQ(is_beyond_double_range(text), library_says_beyond(text)) << text;
    }
}

}  // namespace
}  // namespace vorlen
