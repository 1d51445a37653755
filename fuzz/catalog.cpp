// The catalogue lookup of typed program names and the category keys on any text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalog/category.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto category = vorlen::parse_category(text)) {
        if (vorlen::category_key(*category) != text) std::abort();
    }
    for (const vorlen::Category category : vorlen::kAllCategories) {
        const vorlen::CatalogEntry* entry = vorlen::find_catalog_entry(category, text);
        if (entry == nullptr) continue;
        // The entry found belongs to the category asked for, and its id finds it again.
        const auto entries = vorlen::catalog_entries(category);
        if (entry < entries.data() || entry >= entries.data() + entries.size()) std::abort();
        if (vorlen::find_catalog_entry(category, entry->id) == nullptr) std::abort();
    }
    return 0;
}
