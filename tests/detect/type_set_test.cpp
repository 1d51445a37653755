#include "detect/type_set.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "detect/desktop_entry.h"

namespace vorlen {
namespace {

TEST(TypeSet, FindsEachTypeByItsIndexAndNothingElse) {
    const std::string long_type = "application/vnd.openxmlformats-officedocument.wordprocessingml."
                                  "document";  // longer than the types filed by length
    const std::vector<std::string_view> types = {"image/png", "image/bmp", "", "image/png",
                                                 long_type, "text/plain"};
    const TypeSet set(types);
    EXPECT_EQ(set.size(), 4U);
    EXPECT_EQ(set.find("image/png"), 0U);
    EXPECT_EQ(set.find("image/bmp"), 1U);
    EXPECT_EQ(set.find(long_type), 2U);
    EXPECT_EQ(set.find("text/plain"), 3U);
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
        for (const std::string_view type : types) expected += declares_mime_type(value, type);
        EXPECT_EQ(set.count_declared(value), expected);
    }
}

// Beyond the bits kept on the stack, the count is still exact.
TEST(TypeSet, CountsInALargeSet) {
    std::vector<std::string> owned;
    for (int i = 0; i < 300; ++i) owned.push_back("type/n" + std::to_string(i));
    const std::vector<std::string_view> types(owned.begin(), owned.end());
    const TypeSet set(types);
    std::string value;
    for (int i = 0; i < 300; i += 7) value += owned[static_cast<std::size_t>(i)] + ";";
    value += owned[294] + ";" + owned[0] + ";type/n300;";
    EXPECT_EQ(set.count_declared(value), 43U);
    EXPECT_EQ(set.find("type/n299"), 299U);
}

}  // namespace
}  // namespace vorlen
