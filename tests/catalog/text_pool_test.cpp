#include "catalog/text_pool.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "catalog/category.h"
#include "catalog/mime_types.h"

namespace vorlen {
namespace {

// Empty texts at the start, in the middle and at the end, one that is not ASCII, and neighbours
// that would run together if a boundary were off by one.
constexpr std::array<std::string_view, 7> kTexts = {"",  "a", "", "bc", "Lançador", "d", ""};
constexpr auto kPool = make_text_pool<pooled_size(kTexts)>(kTexts);

static_assert(kPool.size() == kTexts.size());
static_assert(kPool[4] == "Lançador");
static_assert(kPool[6].empty());

TEST(TextPool, GivesBackEveryTextInItsPlace) {
    ASSERT_EQ(kPool.size(), kTexts.size());
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kPool[i], kTexts[i]);
    }
    EXPECT_EQ(pooled_size(kTexts), std::string_view("abcLançadord").size());
}

TEST(TextPool, ViewsAreMadeOnceAndPointIntoThePool) {
    const std::span<const std::string_view> views = pooled_views<kPool>();
    ASSERT_EQ(views.size(), kTexts.size());
    const char* const begin = kPool.chars.data();
    const char* const end = begin + kPool.chars.size();
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(views[i], kTexts[i]);
        EXPECT_TRUE(views[i].data() >= begin && views[i].data() + views[i].size() <= end);
    }
    EXPECT_EQ(pooled_views<kPool>().data(), views.data());
}

// Callers keep references to the catalogue's entries and to the lists of types: every call
// hands out the same objects.
TEST(TextPool, CatalogueEntriesAndTypesStayTheSameObjects) {
    for (Category category : kAllCategories) {
        SCOPED_TRACE(std::string(category_key(category)));
        const auto entries = catalog_entries(category);
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(catalog_entries(category).data(), entries.data());
        EXPECT_EQ(find_catalog_entry(category, entries.front().id), &entries.front());
        EXPECT_EQ(mime_types(category).data(), mime_types(category).data());
        EXPECT_EQ(association_types(category).data(), association_types(category).data());
    }
    EXPECT_EQ(association_types(Category::file_manager).size(), 1u);
    EXPECT_EQ(association_types(Category::file_manager)[0], kDirectoryType);
}

}  // namespace
}  // namespace vorlen
