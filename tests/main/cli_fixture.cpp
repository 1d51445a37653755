/*
 * Builds a private world for tests of the command line and gives back what it prints. The
 * constructor turns the home, data folders, program path and language variables towards one
 * temporary folder, so a test must place its programs, desktop entries and saved defaults there
 * before it calls run. The command then runs inside the test process, with both streams gathered
 * as text. The free functions spell out the expected help in full, independent of the program's
 * own tables, so a change of wording has to be made here as well.
 */
#include "main/cli_fixture.h"

#include <sys/stat.h>

#include "main/cli.h"
#include "main/fd_stream.h"

namespace vorlen::testing {

CliFixture::CliFixture() {
    env_.set("HOME", home());
    // These would outrank HOME or LANG if the developer's session had them set: LC_ALL beats LANG,
    // and XDG_CONFIG_HOME would move defaults.json away from home().
    for (const char* name :
         {"XDG_CONFIG_HOME", "VORLEN_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME",
          "XDG_CACHE_HOME", "LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
        env_.unset(name);
    }
    // Keep the system's own desktop entries and programs out of detection.
    env_.set("XDG_DATA_DIRS", temp_.file("system/share"));
    // PATH is replaced, not extended, so a program counts as installed only after add_program has
    // put it into bin.
    env_.set("PATH", temp_.file("bin"));
}

CliOutput CliFixture::run(const std::vector<std::string>& args, std::string_view invoked) {
    TextOut out;
    TextOut err;
    CliOutput result;
    // The status is taken first because the two texts are complete only once run_cli has returned.
    result.status = run_cli(args, invoked, out, err);
    result.out = out.text();
    result.err = err.text();
    return result;
}

void CliFixture::use_lang(TestLang lang) {
    // LANG alone decides here, since the constructor unset the locale variables that take
    // precedence over it.
    env_.set("LANG", lang == TestLang::portuguese ? "pt_BR.UTF-8" : "en_US.UTF-8");
}

void CliFixture::add_program(std::string_view name, std::string_view script) const {
    temp_.write_executable("bin/" + std::string(name), script);
}

void CliFixture::add_logging_program(std::string_view name, int status) const {
    const std::string log = temp_.file("commands.log");
    // With the name hyprctl, a call with the one argument "reload" logs "hyprctl [reload]". The
    // brackets keep argument borders visible, so "a b" as one word differs from two words. Name
    // and log path stand in single quotes in the script, so neither may contain one.
    add_program(name, "#!/bin/sh\nprintf '%s' '" + std::string(name) + "' >> '" + log +
                          "'\nfor a in \"$@\"; do printf ' [%s]' \"$a\" >> '" + log +
                          "'; done\necho >> '" + log + "'\nexit " + std::to_string(status) + "\n");
}

std::string CliFixture::command_log() const {
    // A log that was never created reads as an empty text, so a test can compare with "" to show
    // that no logging program ran.
    return read_file(temp_.file("commands.log")).value_or("");
}

void CliFixture::add_desktop_entry(std::string_view file, std::string_view name,
                                   std::string_view exec, bool system) const {
    // The user folder is the standard place below HOME when XDG_DATA_HOME is unset, and the system
    // folder lies below the XDG_DATA_DIRS value set in the constructor.
    const std::string folder =
        system ? "system/share/applications/" : "home/.local/share/applications/";
    // The values go in unescaped, so a line break inside name or exec would start a new line of
    // the entry.
    temp_.write(folder + std::string(file),
                "[Desktop Entry]\nType=Application\nName=" + std::string(name) +
                    "\nExec=" + std::string(exec) + "\n");
}

const char* lang_name(TestLang lang) {
    return lang == TestLang::portuguese ? "portuguese" : "english";
}

std::string expected_short_help(TestLang lang, std::string_view invoked) {
    // The invocation is inserted as it is, even when empty, and the description columns are not
    // realigned to its length.
    const std::string i(invoked);
    if (lang == TestLang::portuguese) {
        return i +
               " — selecione e alterne os aplicativos padrão do Vorlen\n"
               "\n"
               "Uso:\n"
               "    " +
               i +
               " list [categoria]        lista os aplicativos instalados\n"
               "    " +
               i +
               " get [categoria]         mostra o valor padrão atual\n"
               "    " +
               i +
               " set <categoria> <app>   define e aplica um padrão\n"
               "    " +
               i +
               " check [categoria]       verifica o que o desktop vai abrir\n"
               "    " +
               i +
               " show                   abre o seletor gráfico\n"
               "    " +
               i +
               " categories             lista as chaves de categoria válidas\n"
               "    " +
               i +
               " help                   mostra esta ajuda\n"
               "    " +
               i + " version                mostra a versão\n";
    }
    return i +
           " — pick and switch the Vorlen default applications\n"
           "\n"
           "Usage:\n"
           "    " +
           i +
           " list [category]        list installed apps (optionally per category)\n"
           "    " +
           i +
           " get [category]         show the current default value\n"
           "    " +
           i +
           " set <category> <app>   set and apply a default\n"
           "    " +
           i +
           " check [category]       check what the desktop will open\n"
           "    " +
           i +
           " show                   open the graphical selector\n"
           "    " +
           i +
           " categories             list valid category keys\n"
           "    " +
           i +
           " help                   show this help\n"
           "    " +
           i + " version                show the version\n";
}

std::string expected_full_help(TestLang lang, std::string_view invoked,
                               std::string_view defaults_path) {
    const std::string path(defaults_path);
    // Category keys are the same in both languages; only the heading and the note around them are
    // translated.
    const std::string keys =
        "    terminal, file_manager, text_editor, terminal_editor, browser, image_viewer, "
        "pdf_viewer, video_player, audio_player, archive, launcher\n";
    if (lang == TestLang::portuguese) {
        // The short help already ends its last line, so the leading line break here yields the
        // blank line before the heading.
        return expected_short_help(lang, invoked) + "\nCategorias:\n" + keys +
               "\nOs valores ficam em $XDG_CONFIG_HOME/vorlen/defaults.json\n"
               "(" +
               path + ") e são consumidos pelo desktop Vorlen.\n";
    }
    return expected_short_help(lang, invoked) + "\nCategories:\n" + keys +
           "\nThe values are stored in $XDG_CONFIG_HOME/vorlen/defaults.json\n"
           "(" +
           path + ") and consumed by the Vorlen desktop.\n";
}

}  // namespace vorlen::testing
