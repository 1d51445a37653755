// The dispatcher and the commands that need no detection: help, version, categories, get.

#include "main/cli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

#include "main/cli_fixture.h"
#include "main/fd_stream.h"

namespace vorlen::testing {
namespace {

// Tests loop over both languages to show that statuses, keys and values stay the same while
// messages change.
constexpr TestLang kBothLangs[] = {TestLang::english, TestLang::portuguese};

// The order is part of the contract: it matches the key list in the full help and the lines that
// get prints for all categories.
const std::string kCategoryLines =
    "terminal\nfile_manager\ntext_editor\nterminal_editor\nbrowser\nimage_viewer\npdf_viewer\n"
    "video_player\naudio_player\narchive\nlauncher\n";

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class Cli : public CliFixture {};

TEST_F(Cli, NoArgumentsPrintsTheShortHelpAndFails) {
    for (TestLang lang : kBothLangs) {
        SCOPED_TRACE(lang_name(lang));
        use_lang(lang);
        // The help repeats the full invocation path, unlike diagnostics, which start with the
        // fixed program name.
        const CliOutput result = run({}, "/usr/local/bin/vorlen-default-apps");
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, expected_short_help(lang, "/usr/local/bin/vorlen-default-apps"));
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(Cli, ShortHelpShowsTheInvocationAsGiven) {
    use_lang(TestLang::english);
    // The text "{invoked}" looks like a placeholder and must come out literally, and an empty
    // invocation leaves the usage lines with nothing before the command words.
    for (const char* invoked : {"./build/vda", "vorlen-default-apps", "{invoked}", ""}) {
        SCOPED_TRACE(invoked);
        EXPECT_EQ(run({}, invoked).out, expected_short_help(TestLang::english, invoked));
    }
}

TEST_F(Cli, UnknownCommandsGetADiagnosticAndTheShortHelp) {
    struct Case {
        std::string word;
        // What the diagnostic prints for the word. Bytes that are not valid UTF-8 turn into
        // U+FFFD: the stray 0xff before "list" becomes one mark, and so does the 0xc3 after "get",
        // a lead byte whose second byte is absent.
        std::string shown;
    };
    // Exact, case-sensitive words only.
    const std::vector<Case> cases = {
        {"List", "List"},
        {"list ", "list "},
        {"ls", "ls"},
        {"-help", "-help"},
        {"HELP", "HELP"},
        {"-v", "-v"},
        {"--Version", "--Version"},
        {"", ""},
        {"\xff"
         "list",
         "\xEF\xBF\xBD"
         "list"},
        {"get\xc3", "get\xEF\xBF\xBD"},
    };
    for (TestLang lang : kBothLangs) {
        use_lang(lang);
        const std::string phrase =
            lang == TestLang::portuguese ? "comando desconhecido" : "unknown command";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(lang_name(lang)) + " word '" + c.word + "'");
            // The second word is a valid category, to show that it neither rescues the unknown
            // command nor appears in the message.
            const CliOutput result = run({c.word, "terminal"}, "vda");
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.err, "vorlen-default-apps: " + phrase + " '" + c.shown + "'\n");
            EXPECT_EQ(result.out, expected_short_help(lang, "vda"));
        }
    }
}

TEST_F(Cli, VersionPrintsTheFixedNameAndIgnoresFurtherWords) {
    for (TestLang lang : kBothLangs) {
        use_lang(lang);
        for (const char* word : {"version", "-V", "--version"}) {
            // The second list holds "--help" to show that the first word alone picks the command:
            // the version is printed, not the help.
            for (const std::vector<std::string>& extra :
                 {std::vector<std::string>{}, std::vector<std::string>{"x", "--help"}}) {
                SCOPED_TRACE(std::string(lang_name(lang)) + " " + word);
                std::vector<std::string> args{word};
                args.insert(args.end(), extra.begin(), extra.end());
                // Invoked as /opt/bin/vda, the program still reports its fixed name, so scripts
                // can match the line whatever the binary is called.
                const CliOutput result = run(args, "/opt/bin/vda");
                EXPECT_EQ(result.status, 0);
                EXPECT_EQ(result.out, "vorlen-default-apps 0.1.4\n");
                EXPECT_EQ(result.err, "");
            }
        }
    }
}

TEST_F(Cli, CategoriesListsTheKeysInOrder) {
    for (TestLang lang : kBothLangs) {
        SCOPED_TRACE(lang_name(lang));
        use_lang(lang);
        // The further words are ignored without being looked at, so even a byte that is not valid
        // UTF-8 causes no diagnostic.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"categories"},
              std::vector<std::string>{"categories", "terminal", "\xff"}}) {
            const CliOutput result = run(args);
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.out, kCategoryLines);
            EXPECT_EQ(result.err, "");
        }
    }
}

TEST_F(Cli, HelpAddsTheNoteWithTheSettingsPathInForce) {
    struct Case {
        const char* name;
        // An empty optional means that the variable is unset, which is different from set to an
        // empty text.
        std::optional<std::string> xdg_config;
        std::optional<std::string> vorlen_config;
        std::string expected_path;
    };
    // The trailing slash in "/cfg/" must not double in the result, giving
    // /cfg/vorlen/defaults.json. In the last case both variables are set, and VORLEN_CONFIG_HOME
    // wins with /opt/conf.
    const std::vector<Case> cases = {
        {"home", std::nullopt, std::nullopt, home() + "/.config/vorlen/defaults.json"},
        {"xdg", "/cfg/", std::nullopt, "/cfg/vorlen/defaults.json"},
        {"override", "/cfg", "/opt/conf", "/opt/conf/vorlen/defaults.json"},
    };
    for (TestLang lang : kBothLangs) {
        use_lang(lang);
        for (const Case& c : cases) {
            // Both variables are set or unset for each case because the environment lasts through
            // the whole test. Without the unset, the second language would start its "home" case
            // with /cfg and /opt/conf left from the first.
            if (c.xdg_config)
                env_.set("XDG_CONFIG_HOME", *c.xdg_config);
            else
                env_.unset("XDG_CONFIG_HOME");
            if (c.vorlen_config)
                env_.set("VORLEN_CONFIG_HOME", *c.vorlen_config);
            else
                env_.unset("VORLEN_CONFIG_HOME");
            for (const char* word : {"help", "-h", "--help"}) {
                SCOPED_TRACE(std::string(lang_name(lang)) + " " + c.name + " " + word);
                const CliOutput result = run({word, "extra"}, "./vda");
                EXPECT_EQ(result.status, 0);
                EXPECT_EQ(result.out, expected_full_help(lang, "./vda", c.expected_path));
                EXPECT_EQ(result.err, "");
            }
        }
    }
}

TEST_F(Cli, HelpOptionAfterACommandThatTakesACategoryPrintsTheUsage) {
    add_program("kitty");
    for (TestLang lang : kBothLangs) {
        use_lang(lang);
        for (const char* command : {"list", "get", "set", "check"}) {
            for (const char* option : {"--help", "-h"}) {
                SCOPED_TRACE(std::string(lang_name(lang)) + " " + command + " " + option);
                // The option stands where the category would, and the valid category after it
                // changes nothing: the usage is printed and the command itself does not run.
                const CliOutput result = run({command, option, "terminal"}, "/opt/v/bin/vda");
                EXPECT_EQ(result.status, 0);
                EXPECT_EQ(result.out, expected_short_help(lang, "/opt/v/bin/vda"));
                EXPECT_EQ(result.err, "");
            }
        }
    }
    // Checked after all the loops, so it covers the set runs in both languages. read_file gives no
    // value here because the file was never created.
    EXPECT_FALSE(read_file(defaults_path())) << "asking for help must not save anything";

    // Later in the line the word is what it always was: a program text for set.
    use_lang(TestLang::english);
    // As the third word, "--help" is looked up as a program. The category is valid and the program
    // isn't found, so the status is 1 and not the 2 of a usage error.
    const CliOutput set = run({"set", "terminal", "--help"});
    EXPECT_EQ(set.status, 1);
    // Only the beginning is compared, which leaves whatever follows the first line open.
    EXPECT_TRUE(set.err.starts_with(
        "vorlen-default-apps: '--help' is not installed in category 'terminal'\n"))
        << set.err;
    // Near misses are categories, and unknown ones.
    EXPECT_EQ(run({"get", "--Help"}).status, 2);
    EXPECT_EQ(run({"list", "-help"}).status, 2);
}

TEST_F(Cli, GetAllPrintsElevenEffectiveDefaults) {
    for (TestLang lang : kBothLangs) {
        SCOPED_TRACE(lang_name(lang));
        use_lang(lang);
        // With nothing saved, each line shows the built-in default. The browser has none, but its
        // line is still printed with an empty value and the status stays 0, whereas asking for the
        // browser alone gives 1.
        const CliOutput result = run({"get"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out,
                  "terminal=kitty\nfile_manager=spf\ntext_editor=mousepad\nterminal_editor=vim\n"
                  "browser=\nimage_viewer=imv\npdf_viewer=zathura\nvideo_player=mpv\n"
                  "audio_player=audacious\narchive=xarchiver\nlauncher=rofi\n");
        EXPECT_EQ(result.err, "");
    }
    EXPECT_FALSE(read_file(defaults_path())) << "get must not write the defaults file";
}

TEST_F(Cli, GetOneCategory) {
    // A single category prints the bare value without "terminal=", so a script can use the output
    // directly.
    const CliOutput terminal = run({"get", "terminal"});
    EXPECT_EQ(terminal.status, 0);
    EXPECT_EQ(terminal.out, "kitty\n");
    EXPECT_EQ(terminal.err, "");

    // Only the second word counts.
    const CliOutput second_word = run({"get", "pdf_viewer", "browser"});
    EXPECT_EQ(second_word.status, 0);
    EXPECT_EQ(second_word.out, "zathura\n");
}

TEST_F(Cli, GetBrowserWithNothingSavedHasNoDefault) {
    for (TestLang lang : kBothLangs) {
        SCOPED_TRACE(lang_name(lang));
        use_lang(lang);
        const CliOutput result = run({"get", "browser"});
        // No default is told apart from an empty answer by the status: standard output stays empty
        // and the explanation goes to standard error.
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  lang == TestLang::portuguese
                      ? "vorlen-default-apps: nenhum padrão definido para 'browser' (usa o "
                        "padrão do sistema)\n"
                      : "vorlen-default-apps: no default set for 'browser' (falls back to xdg)\n");
    }
}

TEST_F(Cli, GetPrintsSavedValuesAsStored) {
    // The saved file covers several rules at once: spaces around "foot" are kept, the JSON escape
    // \t becomes a real tab, the capital in "Firefox" stays, version 3 is read like any other
    // here, and categories that are absent fall back to their defaults.
    save_defaults(
        "{\n  \"version\": 3,\n  \"terminal\": \"  foot \",\n  \"text_editor\": \"\",\n"
        "  \"browser\": \"Firefox\",\n  \"launcher\": \"fuzzel\\tx\"\n}\n");
    const CliOutput all = run({"get"});
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.out,
              "terminal=  foot \nfile_manager=spf\ntext_editor=mousepad\nterminal_editor=vim\n"
              "browser=Firefox\nimage_viewer=imv\npdf_viewer=zathura\nvideo_player=mpv\n"
              "audio_player=audacious\narchive=xarchiver\nlauncher=fuzzel\tx\n");

    const CliOutput terminal = run({"get", "terminal"});
    // The single form must not trim either, so both spaces before foot and the one after it come
    // through.
    EXPECT_EQ(terminal.out, "  foot \n");
    EXPECT_EQ(terminal.status, 0);
    const CliOutput browser = run({"get", "browser"});
    EXPECT_EQ(browser.out, "Firefox\n");
    EXPECT_EQ(browser.status, 0);
    EXPECT_EQ(browser.err, "");
    // An empty saved text counts as no choice.
    EXPECT_EQ(run({"get", "text_editor"}).out, "mousepad\n");
}

TEST_F(Cli, GetUnknownCategory) {
    struct Case {
        std::string word;
        std::string shown;
    };
    // Keys match exactly: no case folding, trimming, prefixes or index numbers. For broken UTF-8,
    // the cut sequence E2 82 is the start of one character and becomes a single mark, while C0 and
    // AF are each invalid alone and become two.
    const std::vector<Case> cases = {
        {"Terminal", "Terminal"},
        {" terminal", " terminal"},
        {"term", "term"},
        {"0", "0"},
        {"", ""},
        {"termin\xe2\x82", "termin\xEF\xBF\xBD"},
        {"\xc0\xaf", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (TestLang lang : kBothLangs) {
        use_lang(lang);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(lang_name(lang)) + " '" + c.word + "'");
            const CliOutput result = run({"get", c.word});
            // An unknown key is a usage error with 2, unlike a known category that has no default,
            // which gives 1.
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err,
                      lang == TestLang::portuguese
                          ? "vorlen-default-apps: categoria desconhecida '" + c.shown +
                                "' (válidas: terminal, file_manager, text_editor, "
                                "terminal_editor, browser, image_viewer, pdf_viewer, "
                                "video_player, audio_player, archive, launcher)\n"
                          : "vorlen-default-apps: unknown category '" + c.shown +
                                "' (valid: terminal, file_manager, text_editor, terminal_editor, "
                                "browser, image_viewer, pdf_viewer, video_player, audio_player, "
                                "archive, launcher)\n");
        }
    }
}

// Every step of a failed write has its line, in both languages; a lock file that is a link or
// no regular file is named as such, and so is a folder whose file system has no locks.
TEST_F(Cli, FileFailuresNameTheStepThatFailed) {
    const std::string path = temp_.file("config/mimeapps.list");
    // EACCES has the number 13 on Linux, which is where "Permission denied (os error 13)" in the
    // expected lines comes from.
    const std::error_code denied(EACCES, std::system_category());
    struct Case {
        FileStep step;
        const char* english;
        const char* portuguese;
    };
    // The same error is passed for each step, but only read and write show it; the other messages
    // must leave it out. The step none writes nothing at all. The lock file's name is the file's
    // own with a dot before and ".lock" after: mimeapps.list gives .mimeapps.list.lock in the same
    // folder.
    const Case cases[] = {
        {FileStep::none, "", ""},
        {FileStep::lock, "vorlen-default-apps: could not lock {path}\n",
         "vorlen-default-apps: não foi possível bloquear {path}\n"},
        {FileStep::read,
         "vorlen-default-apps: could not read {path}: Permission denied (os error 13)\n",
         "vorlen-default-apps: não foi possível ler {path}: Permission denied (os error 13)\n"},
        {FileStep::write,
         "vorlen-default-apps: could not write {path}: Permission denied (os error 13)\n",
         "vorlen-default-apps: não foi possível escrever {path}: "
         "Permission denied (os error 13)\n"},
        {FileStep::lock_file,
         "vorlen-default-apps: {folder}/.mimeapps.list.lock is not a regular file\n",
         "vorlen-default-apps: {folder}/.mimeapps.list.lock não é um arquivo regular\n"},
        {FileStep::no_locks, "vorlen-default-apps: file locks are not supported on {folder}\n",
         "vorlen-default-apps: travas de arquivo não são suportadas em {folder}\n"},
    };
    // Fills in the temporary paths, which are known only at run time. The text is taken by value,
    // so the table keeps its placeholders for the next use.
    const auto filled = [&](std::string text) {
        for (const auto& [name, value] : {std::pair<std::string, std::string>{"{path}", path},
                                          {"{folder}", temp_.file("config")}}) {
            // The search restarts from the beginning after each replacement. It ends because the
            // inserted path doesn't contain the placeholder itself; a value that did would be
            // replaced without end.
            for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name)) {
                text.replace(at, name.size(), value);
            }
        }
        return text;
    };
    for (TestLang lang : kBothLangs) {
        use_lang(lang);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(lang_name(lang)) + " " + c.english);
            // A fresh output for each case, so the comparison sees one message and not those
            // written before it.
            TextOut err;
            write_file_failure(err, c.step, path, denied);
            EXPECT_EQ(err.text(), filled(lang == TestLang::portuguese ? c.portuguese : c.english));
        }
    }
    // A link is named where the user put it, and the lock file where it stands: beside the file
    // the link leads to.
    temp_.write("dotfiles/mimeapps.list", "");
    temp_.write("config/mimeapps.list", "");
    // The link has another name than its target, so the two answers can be told apart: unresolved,
    // the lock would be config/.linked.list.lock; resolved, it is dotfiles/.mimeapps.list.lock.
    // ASSERT stops the test here, since without the link the check below would mean nothing.
    ASSERT_EQ(::symlink(temp_.file("dotfiles/mimeapps.list").c_str(),
                        temp_.file("config/linked.list").c_str()),
              0);
    use_lang(TestLang::english);
    TextOut err;
    // The call gets the link's path, yet the expected message names the folder and file name of
    // the target.
    write_file_failure(err, FileStep::lock_file, temp_.file("config/linked.list"), denied);
    EXPECT_EQ(err.text(), "vorlen-default-apps: " + temp_.file("dotfiles/.mimeapps.list.lock") +
                              " is not a regular file\n");
}

}  // namespace
}  // namespace vorlen::testing
