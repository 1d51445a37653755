#pragma once
// Whole-file reads and the safe replace that every file the program writes goes through.

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace vorlen {

// The whole content of a regular file (following links), or nullopt with *error set when it
// cannot be opened or read, or is no regular file (a folder, a named pipe, a device).
[[nodiscard]] std::optional<std::string> read_whole_file(const std::string& path,
                                                          std::error_code* error = nullptr);

// Creates the folder and every missing folder above it, each with mode 0777 less the umask.
// An existing folder is success; a file in the way is an error.
[[nodiscard]] std::error_code create_folders(const std::string& path);

// Replaces the file's content so that a reader never sees half a file: the text goes into a
// temporary file in the same folder, which is then renamed over the target. A symbolic link is
// followed and the file it points to is replaced, so the link stays. An existing file keeps its
// permission bits; a new one gets 0666 less the umask. On failure the old file is untouched and
// no temporary file is left behind.
[[nodiscard]] std::error_code replace_file(const std::string& path, std::string_view content);

// "description (os error N)", the way the command line and the selector show an OS error.
std::string os_error_text(const std::error_code& error);

}  // namespace vorlen
