/*
 * Applies a caller's rewrite function to a list file, either as a trial that only reports whether
 * the text would change or as a real update under the file's lock. Both ways hand the rewrite an
 * empty text for a missing file and set changed by comparing its result with the old text.
 */
#include "apply/list_file.h"

#include <optional>

#include "paths/file_io.h"

namespace vorlen {

ListFileUpdate update_list_file(const std::string& path, const ListRewrite& rewrite,
                                bool dry_run) {
    ListFileUpdate result;
    result.path = path;

    if (dry_run) {
        std::error_code read_error;
        std::optional<std::string> old_text = read_whole_file(path, &read_error, kMaxListFileSize);
        // A missing file is the one read failure that may go on with an empty text.
        if (!old_text && read_error != std::errc::no_such_file_or_directory) {
            result.error = read_error;
            result.failed_step = FileStep::read;
            return result;
        }
        const std::string_view old_view = old_text ? std::string_view(*old_text) : "";
        result.changed = rewrite(old_view) != old_view;
        return result;
    }

    // A folder that cannot be created shows up as the error of the write that follows.
    const std::size_t slash = path.rfind('/');
    // A path such as "/name" has its slash at 0 and no folder to create.
    if (slash != std::string::npos && slash > 0) (void)create_folders(path.substr(0, slash));
    const FileUpdate update = update_file_locked(
        path, kMaxListFileSize,
        [&](const std::optional<std::string>& old_text) -> std::optional<std::string> {
            const std::string_view old_view = old_text ? std::string_view(*old_text) : "";
            std::string new_text = rewrite(old_view);
            result.changed = new_text != old_view;
            // The comparison uses the text handed over under the lock; nullopt asks for no write.
            if (!result.changed) return std::nullopt;
            return new_text;
        });
    result.error = update.error;
    result.failed_step = update.failed;
    result.written = update.written;
    return result;
}

}  // namespace vorlen
