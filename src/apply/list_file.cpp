#include "apply/list_file.h"

#include <optional>

#include "paths/file_io.h"

namespace vorlen {

ListFileUpdate update_list_file(const std::string& path, const ListRewrite& rewrite,
                                bool dry_run) {
    ListFileUpdate result;
    result.path = path;

    std::string old_text;
    std::error_code read_error;
    if (std::optional<std::string> content = read_whole_file(path, &read_error)) {
        old_text = std::move(*content);
    } else if (read_error != std::errc::no_such_file_or_directory) {
        result.error = read_error;
        return result;
    }

    const std::string new_text = rewrite(old_text);
    result.changed = new_text != old_text;
    if (!result.changed || dry_run) return result;

    // A folder that cannot be created shows up as the write's own error.
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) (void)create_folders(path.substr(0, slash));
    result.error = replace_file(path, new_text);
    result.written = !result.error;
    return result;
}

}  // namespace vorlen
