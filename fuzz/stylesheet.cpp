// The stylesheet reader with imports, on a small tree made from the input: the input is cut at
// "\n--\n" into up to four files, a.css, b.css, sub/c.css and sub/d.css (sub/up links back to
// the top), and a.css is read.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "theme/theme.h"

namespace {

const std::string& tree_root() {
    static const std::string root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorlen-fuzz-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        std::filesystem::create_directories(pattern + "/sub");
        std::filesystem::create_directory_symlink("..", pattern + "/sub/up");
        return pattern;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kNames[] = {"a.css", "b.css", "sub/c.css", "sub/d.css"};
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string& root = tree_root();
    for (const char* name : kNames) {
        const std::size_t cut = input.find("\n--\n");
        const std::string_view part = input.substr(0, cut);
        std::ofstream(root + "/" + name, std::ios::binary | std::ios::trunc)
            .write(part.data(), static_cast<std::streamsize>(part.size()));
        input = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 4);
    }
    vorlen::ColorTable table;
    std::vector<std::string> chain;
    vorlen::read_stylesheet(root + "/a.css", table, chain);
    if (!chain.empty()) std::abort();
    return 0;
}
