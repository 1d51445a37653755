#include <cstdio>

#include "catalog/category.h"

// Placeholder entry point until the command line lands: prints the category keys.
int main() {
    for (vorlen::Category category : vorlen::kAllCategories) {
        std::printf("%.*s\n", static_cast<int>(vorlen::category_key(category).size()),
                    vorlen::category_key(category).data());
    }
    return 0;
}
