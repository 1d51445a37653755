// The icon theme index and GTK settings readers on any text, and the size rules on every folder
// they find: a folder that fits a size is at distance 0 from it, and no distance is negative.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "gui/icon_theme.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    (void)vorlen::gtk_icon_theme_name(input);
    const vorlen::IconThemeIndex index = vorlen::parse_icon_theme_index(input);
    for (const vorlen::IconThemeDir& dir : index.dirs) {
        if (dir.size <= 0 || dir.scale <= 0 || dir.min_size <= 0 || dir.max_size <= 0 ||
            dir.threshold < 0) {
            std::abort();
        }
        for (const int wanted : {1, 13, 16, 48, 512}) {
            for (const int scale : {1, 2, 3}) {
                const int distance = vorlen::icon_dir_distance(dir, wanted, scale);
                if (distance < 0) std::abort();
                if (vorlen::icon_dir_matches(dir, wanted, scale) && distance != 0) std::abort();
            }
        }
    }
    return 0;
}
