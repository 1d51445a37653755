#pragma once
// One function per command word. Each takes the words after the command word and the two
// streams (results on `out`, diagnostics on `err`) and returns the exit status.

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace vorlen {

int cmd_list(std::span<const std::string> words, std::ostream& out, std::ostream& err);
int cmd_get(std::span<const std::string> words, std::ostream& out, std::ostream& err);
int cmd_set(std::span<const std::string> words, std::ostream& out, std::ostream& err);
int cmd_check(std::span<const std::string> words, std::ostream& out, std::ostream& err);
int cmd_categories(std::span<const std::string> words, std::ostream& out, std::ostream& err);
int cmd_version(std::span<const std::string> words, std::ostream& out, std::ostream& err);

// The full help also shows the path the program was started by.
int cmd_help(std::span<const std::string> words, std::string_view invoked, std::ostream& out,
             std::ostream& err);

}  // namespace vorlen
