#include "catalog/category.h"

#include <gtest/gtest.h>

namespace vorlen {
namespace {

TEST(Catalog, HoldsAllPrograms) {
    std::size_t total = 0;
    for (Category category : kAllCategories) total += catalog_entries(category).size();
    EXPECT_EQ(total, 106u);
}

}  // namespace
}  // namespace vorlen
