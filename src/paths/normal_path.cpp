#include "paths/normal_path.h"

#include <vector>

namespace vorlen {

std::string lexically_normal(std::string_view path) {
    if (path.empty()) return {};
    // The root alone keeps its separators as they are written.
    if (path.find_first_not_of('/') == std::string_view::npos) return std::string(path);
    const bool root = path.front() == '/';
    std::vector<std::string_view> names;
    // Whether a separator follows the last name ("a/" rather than "a").
    bool trailing = false;

    // Each piece between separators; a separator at the end gives a last, empty piece.
    std::size_t start = root ? path.find_first_not_of('/') : 0;
    while (start != std::string_view::npos && start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view piece = path.substr(start, end - start);
        if (piece.empty() || piece == ".") {
            // Only a separator after whatever came before.
            if (!names.empty()) trailing = true;
        } else if (piece == "..") {
            if (!names.empty() && names.back() != "..") {
                names.pop_back();
                trailing = !names.empty();
            } else if (!names.empty() || !root) {
                names.push_back(piece);
                trailing = false;
            }
            // A ".." right after the root stays at the root.
        } else {
            names.push_back(piece);
            trailing = false;
        }
        if (end == path.size()) break;
        start = path.find_first_not_of('/', end);
        // Separators that run to the end count as one, and leave an empty last piece.
        if (start == std::string_view::npos) start = path.size();
    }
    if (!names.empty() && names.back() == "..") trailing = false;

    std::string out;
    if (root) out.push_back('/');
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out.push_back('/');
        out.append(names[i]);
    }
    if (trailing) out.push_back('/');
    if (out.empty()) out.push_back('.');
    return out;
}

}  // namespace vorlen
