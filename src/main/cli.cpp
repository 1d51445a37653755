/*
 * Turns the command-line words into a call of one command, and builds the help and error texts.
 * run_cli takes the first word as the command and passes the rest on with the two output streams;
 * the command's return value becomes its own. The text builders return strings, while the write_
 * functions send one message to the stream they are given. Wording goes through localized, and
 * error messages start with the program name.
 */
#include "main/cli.h"
#include "main/fd_stream.h"

#include <array>

#include "catalog/category.h"
#include "catalog/lang.h"
#include "catalog/messages.h"
#include "catalog/unicode.h"
#include "main/commands.h"
#include "main/show.h"
#include "paths/file_io.h"

namespace vorlen {
namespace {

// The usage lines; "{invoked}" stands for the path the program was started by. The command
// field is 23 columns wide, 24 on the Portuguese list, get and set lines.
constexpr std::array<TextPair, 11> kShortHelp = {{
    {"{invoked} — selecione e alterne os aplicativos padrão do Vorlen",
     "{invoked} — pick and switch the Vorlen default applications"},
    {"", ""},
    {"Uso:", "Usage:"},
    {"    {invoked} list [categoria]        lista os aplicativos instalados",
     "    {invoked} list [category]        list installed apps (optionally per category)"},
    {"    {invoked} get [categoria]         mostra o valor padrão atual",
     "    {invoked} get [category]         show the current default value"},
    {"    {invoked} set <categoria> <app>   define e aplica um padrão",
     "    {invoked} set <category> <app>   set and apply a default"},
    {"    {invoked} check [categoria]       verifica o que o desktop vai abrir",
     "    {invoked} check [category]       check what the desktop will open"},
    {"    {invoked} show                   abre o seletor gráfico",
     "    {invoked} show                   open the graphical selector"},
    {"    {invoked} categories             lista as chaves de categoria válidas",
     "    {invoked} categories             list valid category keys"},
    {"    {invoked} help                   mostra esta ajuda",
     "    {invoked} help                   show this help"},
    {"    {invoked} version                mostra a versão",
     "    {invoked} version                show the version"},
}};

constexpr TextPair kNoteStored = {"Os valores ficam em $XDG_CONFIG_HOME/vorlen/defaults.json",
                                  "The values are stored in $XDG_CONFIG_HOME/vorlen/defaults.json"};
constexpr TextPair kNoteCategories = {"Categorias:", "Categories:"};
// Opens with the bracket that closes the one help_note_text puts before the path.
constexpr TextPair kNoteConsumed = {") e são consumidos pelo desktop Vorlen.",
                                    ") and consumed by the Vorlen desktop."};

// Appends the template with every "{name}" replaced by the value; the value itself is not
// searched again, so a path that holds "{invoked}" is shown as it is.
void append_filled(std::string& text, std::string_view pattern, std::string_view name,
                   std::string_view value) {
    // Each round copies the text before the name, then the value, and drops both from the front of
    // the pattern. With "{invoked} list" and the value "vorlen", the match is at 0, nine
    // characters go, and " list" is left for the append after the loop. The name must not be
    // empty: it would match at 0 for ever without shortening the pattern.
    for (;;) {
        const std::size_t at = pattern.find(name);
        if (at == std::string_view::npos) break;
        text.append(pattern.substr(0, at));
        text.append(value);
        pattern.remove_prefix(at + name.size());
    }
    text.append(pattern);
}

}  // namespace

// The empty pair in the table has no placeholder and so comes out as a blank line.
std::string short_help_text(std::string_view invoked) {
    std::string text;
    for (const TextPair& line : kShortHelp) {
        append_filled(text, localized(line), "{invoked}", invoked);
        text.push_back('\n');
    }
    return text;
}

// Starts with a blank line, so it can follow the usage directly. The path appears in brackets on
// its own line, below the general form with $XDG_CONFIG_HOME.
std::string help_note_text(std::string_view defaults_path) {
    std::string text = "\n";
    text.append(localized(kNoteCategories)).append("\n");
    text.append("    ").append(kCategoryKeyList).append("\n\n");
    text.append(localized(kNoteStored)).append("\n");
    text.append("(").append(defaults_path).append(localized(kNoteConsumed)).append("\n");
    return text;
}

// An argument may hold bytes that are not valid UTF-8; they are replaced before the word is quoted
// in a message.
std::string shown_word(std::string_view word) { return replace_invalid_utf8(word); }

std::string unknown_category_text(std::string_view word) {
    std::string text(kProgramName);
    text.append(": ").append(localized(msg::unknown_category)).append(" '");
    text.append(shown_word(word)).append("' (").append(localized(msg::valid_keys)).append(": ");
    text.append(kCategoryKeyList).append(")\n");
    return text;
}

void write_unknown_category(TextOut& err, std::string_view word) {
    err << unknown_category_text(word);
}

// The path is that of the data file in every case; the lock's path is derived from it where the
// message needs it. FileStep::none writes nothing, so a caller need not test for it first.
void write_file_failure(TextOut& err, FileStep step, std::string_view path,
                        const std::error_code& error) {
    switch (step) {
        case FileStep::none:
            return;
        // The system's error text is printed for read and write failures only; the lock messages
        // leave the error argument unused.
        case FileStep::lock:
            err << kProgramName << ": " << localized(msg::could_not_lock) << ' ' << path << '\n';
            return;
        case FileStep::read:
            err << kProgramName << ": " << localized(msg::could_not_read) << ' ' << path << ": "
                << os_error_text(error) << '\n';
            return;
        case FileStep::write:
            err << kProgramName << ": " << localized(msg::could_not_write) << ' ' << path << ": "
                << os_error_text(error) << '\n';
            return;
        case FileStep::lock_file:
            err << kProgramName << ": " << lock_path_for(std::string(path)) << ' '
                << localized(msg::not_regular_file) << '\n';
            return;
        // Names the folder that holds the lock file, not the file itself.
        case FileStep::no_locks:
            err << kProgramName << ": " << localized(msg::locks_unsupported) << ' '
                << folder_of_path(lock_path_for(std::string(path))) << '\n';
            return;
    }
}

void write_broken_kept(TextOut& err, std::string_view path, std::string_view copy) {
    err << kProgramName << ": " << localized(msg::warning) << ": " << path << ' '
        << localized(msg::kept_unparsable) << ' ' << copy << '\n';
}

// The words must not include the program's own name, because the first one is taken as the
// command. Returns 2 when the command is missing or unknown.
int run_cli(std::span<const std::string> args, std::string_view invoked, TextOut& out,
            TextOut& err) {
    if (args.empty()) {
        out << short_help_text(invoked);
        return 2;
    }
    // Command words match exactly, byte for byte: no trimming, folding or abbreviations.
    const std::string& word = args.front();
    // May be empty, but taking it is valid because args has at least one word here.
    const std::span<const std::string> rest = args.subspan(1);
    // No category is called "--help": asked of a command that takes one, it gets the usage.
    if ((word == "list" || word == "get" || word == "set" || word == "check") && !rest.empty() &&
        (rest.front() == "--help" || rest.front() == "-h")) {
        // Only the word right after the command counts: "set --help" ends here, while a "--help"
        // in a later place is passed to the command.
        out << short_help_text(invoked);
        return 0;
    }
    if (word == "list") return cmd_list(rest, out, err);
    if (word == "get") return cmd_get(rest, out, err);
    if (word == "set") return cmd_set(rest, out, err);
    if (word == "check") return cmd_check(rest, out, err);
    if (word == "show") return cmd_show(rest, invoked, out, err);
    if (word == "categories") return cmd_categories(rest, out, err);
    if (word == "help" || word == "-h" || word == "--help") {
        return cmd_help(rest, invoked, out, err);
    }
    if (word == "version" || word == "-V" || word == "--version") {
        return cmd_version(rest, out, err);
    }

    // The complaint goes to err but the usage to out, the same stream as for a call without words.
    err << kProgramName << ": " << localized(msg::unknown_command) << " '" << shown_word(word)
        << "'\n";
    out << short_help_text(invoked);
    return 2;
}

}  // namespace vorlen
