/*
 * Checks the set that maps MIME types to indexes and counts how many of them a semicolon-separated
 * value declares. Lookups are tried with near misses, embedded zero bytes and types of many
 * lengths, since a type must match in full. Counting and splitting are compared with slower,
 * simpler ways of getting the same answer, over fixed values and random ones. The types are passed
 * in as views, so the strings behind them are kept alive beside the set.
 */
#include "detect/type_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "detect/desktop_entry.h"

namespace vorlen {
namespace {

TEST(TypeSet, FindsEachTypeByItsIndexAndNothingElse) {
    const std::string long_type = "application/vnd.openxmlformats-officedocument.wordprocessingml."
                                  "document";  // longer than the types filed by length
    // The empty type and the second image/png take no index, so six inputs give four types, and
    // text/plain, sixth in the list, is found at 3.
    const std::vector<std::string_view> types = {"image/png", "image/bmp", "", "image/png",
                                                 long_type, "text/plain"};
    const TypeSet set(types);
    EXPECT_EQ(set.size(), 4U);
    EXPECT_EQ(set.find("image/png"), 0U);
    EXPECT_EQ(set.find("image/bmp"), 1U);
    EXPECT_EQ(set.find(long_type), 2U);
    EXPECT_EQ(set.find("text/plain"), 3U);
    // Near misses: a kept type cut short or lengthened by one byte, another of the same length, a
    // change of case and a trailing space.
    const std::vector<std::string> others = {"",          "image/pn",    "image/pngx",
                                             "image/gif", "Image/png",   "text/plain ",
                                             long_type + "x"};
    for (const std::string& other : others) {
        SCOPED_TRACE(other);
        EXPECT_EQ(set.find(other), TypeSet::npos);
    }
}

// The count must agree with asking declares_mime_type for each type, for any value.
TEST(TypeSet, CountsWhatDeclaresMimeTypeFindsEachTypeOnce) {
    const std::vector<std::string_view> types = {"image/png", "image/jpeg", "image/gif",
                                                 "inode/directory"};
    const TypeSet set(types);
    const std::vector<std::string> values = {
        "",
        ";",
        "image/png",
        "image/png;",
        "image/png;image/png;image/png;",
        "image/jpeg;;image/gif;image/x-other;",
        "image/png ;image/jpeg",
        ";image/gif",
        "image/gif;inode/directory;image/jpeg;image/png;image/png",
        "IMAGE/PNG;image/pn;image/pngg;",
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        std::size_t expected = 0;
        // Each true adds one, so a type repeated in the value still counts once: three times
        // image/png gives 1.
        for (const std::string_view type : types) expected += declares_mime_type(value, type);
        EXPECT_EQ(set.count_declared(value), expected);
    }
}

// Types that share their first and last eight bytes, or differ in one byte anywhere, or hold
// bytes that are zero, are told apart.
TEST(TypeSet, TellsApartTypesThatShareTheirEnds) {
    // The two have the same length and differ only in "one" and "two", away from both ends.
    const std::string middle_a = "application/x-aaaa-middle-one-compressed-tar";
    const std::string middle_b = "application/x-aaaa-middle-two-compressed-tar";
    // The explicit lengths keep the zero bytes, which a plain literal would end at. Padded with
    // zeros, "ab", zero_a and zero_b would look alike, so only their lengths tell them apart.
    const std::string zero_a("ab\0", 3);
    const std::string zero_b("ab\0\0", 4);
    const std::vector<std::string_view> types = {"a", "ab", "text/x-c", "text/x-d", "image/png",
                                                 "image/pnh", middle_a, zero_a, "x/123456789012345"};
    const TypeSet set(types);
    for (std::size_t i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(std::string(types[i]));
        EXPECT_EQ(set.find(types[i]), i);
        // Every one-byte change of a kept type is another type.
        std::string changed(types[i]);
        for (std::size_t k = 0; k < changed.size(); ++k) {
            // Flipping this bit changes the case of a letter and turns any other byte into a
            // different one. The same flip below puts the byte back before the next position is
            // tried.
            changed[k] ^= 0x20;
            // Skips a change that happens to spell another kept type, which would rightly be
            // found.
            if (std::find(types.begin(), types.end(), changed) == types.end()) {
                EXPECT_EQ(set.find(changed), TypeSet::npos) << k;
            }
            changed[k] ^= 0x20;
        }
    }
    EXPECT_EQ(set.find(middle_b), TypeSet::npos);
    EXPECT_EQ(set.find(zero_b), TypeSet::npos);
    EXPECT_EQ(set.find(std::string_view("a\0", 2)), TypeSet::npos);
}

// The pieces of a value are those a split at every ";" gives, wherever the ";" fall in the
// sixteen-byte blocks.
TEST(TypeSet, SplitsAValueAtEverySemicolon) {
    // The fixed seed gives the same values on each run, so a failing round can be repeated.
    std::mt19937 random(20261216);
    for (int round = 0; round < 2000; ++round) {
        std::string value;
        // Lengths run from 0 to 79, from an empty value to just short of five blocks.
        const std::size_t length = random() % 80;
        for (std::size_t i = 0; i < length; ++i) value += "ab;/\xc3"[random() % 5];
        std::vector<std::string> expected;
        std::string_view rest = value;
        // A trailing ";" adds no empty piece, but one in the middle does: "a;" gives "a", while
        // "a;;b" gives "a", "" and "b".
        while (!rest.empty()) {
            const std::size_t semicolon = rest.find(';');
            expected.emplace_back(rest.substr(0, semicolon));
            if (semicolon == std::string_view::npos) break;
            rest.remove_prefix(semicolon + 1);
        }
        std::vector<std::string> got;
        TypeSet::for_each_type(value, [&](std::string_view piece) { got.emplace_back(piece); });
        ASSERT_EQ(got, expected) << value;
    }
}

// Beyond the bits kept on the stack, the count is still exact.
TEST(TypeSet, CountsInALargeSet) {
    std::vector<std::string> owned;
    for (int i = 0; i < 300; ++i) owned.push_back("type/n" + std::to_string(i));
    const std::vector<std::string_view> types(owned.begin(), owned.end());
    const TypeSet set(types);
    std::string value;
    // Takes the multiples of 7 from 0 to 294, which are 43 types.
    for (int i = 0; i < 300; i += 7) value += owned[static_cast<std::size_t>(i)] + ";";
    // Two repeats and one type outside the set must leave the count at 43.
    value += owned[294] + ";" + owned[0] + ";type/n300;";
    EXPECT_EQ(set.count_declared(value), 43U);
    EXPECT_EQ(set.find("type/n299"), 299U);
}

}  // namespace
}  // namespace vorlen
