#pragma once
// One function per command word. Each takes the words after the command word and the two
// streams (results on `out`, diagnostics on `err`) and returns the exit status.

#include <span>
#include <string>
#include <string_view>

namespace vorlen {

class TextOut;

// What a command prints on each stream, and its exit status.
struct CommandText {
    std::string out;
    std::string err;
    int status = 0;
};

// get, as texts: the process runs it without starting the C++ streams at all.
CommandText get_text(std::span<const std::string> words);

int cmd_list(std::span<const std::string> words, TextOut& out, TextOut& err);
int cmd_get(std::span<const std::string> words, TextOut& out, TextOut& err);
int cmd_set(std::span<const std::string> words, TextOut& out, TextOut& err);
int cmd_check(std::span<const std::string> words, TextOut& out, TextOut& err);
int cmd_categories(std::span<const std::string> words, TextOut& out, TextOut& err);
int cmd_version(std::span<const std::string> words, TextOut& out, TextOut& err);

// The full help also shows the path the program was started by.
int cmd_help(std::span<const std::string> words, std::string_view invoked, TextOut& out,
             TextOut& err);

}  // namespace vorlen
