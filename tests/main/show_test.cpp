// The show command up to the window: its words and the graphical-session check. The window
// itself is tested as a process under Xvfb (tests/gui/window_test.cpp).

#include "main/show.h"

#include <gtest/gtest.h>

#include "main/cli_fixture.h"

namespace vorlen::testing {
namespace {

// Both variables are removed before each test body, so a desktop session on the machine running
// the suite can't change the results. A test that needs a session has to set one of them itself
// through env_.
class ShowTest : public CliFixture {
  protected:
    ShowTest() {
        env_.unset("DISPLAY");
        env_.unset("WAYLAND_DISPLAY");
    }
};

TEST_F(ShowTest, HelpOptionsPrintTheFullHelp) {
    for (TestLang lang : {TestLang::english, TestLang::portuguese}) {
        use_lang(lang);
        // The first word picks the command and the second is the option under test, which also
        // labels the trace. The third row shows that words after --help don't turn the help into
        // an error.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"show", "-h"}, {"show", "--help"}, {"show", "--help", "more", "words"}}) {
            SCOPED_TRACE(std::string(lang_name(lang)) + " " + args[1]);
            // The program name given here must match the one passed to expected_full_help below,
            // or the two texts can differ.
            const CliOutput result = run(args, "./vorlen");
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.out, expected_full_help(lang, "./vorlen", defaults_path()));
            EXPECT_EQ(result.err, "");
        }
    }
}

// The fixture leaves no graphical session, yet these runs end with status 2 and not 1, so the word
// check has to come before the session check.
TEST_F(ShowTest, OtherWordsAreInvalidArguments) {
    struct Case {
        TestLang lang;
        std::vector<std::string> args;
        std::string err;
    };
    // An empty word still counts as an argument and is quoted as ''. The byte 0xFF is not valid
    // UTF-8, so the message must carry U+FFFD (EF BF BD) in its place.
    const Case cases[] = {
        {TestLang::english, {"show", "help"}, "vorlen-default-apps: invalid argument 'help'\n"},
        {TestLang::english, {"show", "-help"}, "vorlen-default-apps: invalid argument '-help'\n"},
        // Only the first word is looked at.
        {TestLang::english, {"show", "x", "--help"}, "vorlen-default-apps: invalid argument 'x'\n"},
        {TestLang::portuguese, {"show", ""}, "vorlen-default-apps: argumento inválido ''\n"},
        {TestLang::english,
         {"show", "a\xff"},
         "vorlen-default-apps: invalid argument 'a\xEF\xBF\xBD'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        use_lang(c.lang);
        const CliOutput result = run(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
    }
}

// Status 1 marks a valid command that can't run here, as opposed to status 2 for bad words. The
// command lines stay the same in both languages; only the sentences around them are translated.
TEST_F(ShowTest, NoGraphicalSessionGivesTheFiveLines) {
    use_lang(TestLang::english);
    CliOutput result = run({"show"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "vorlen-default-apps: no graphical session detected (WAYLAND_DISPLAY/DISPLAY "
              "unset).\n"
              "Use the CLI instead:\n"
              "   vorlen-default-apps list\n"
              "   vorlen-default-apps get terminal\n"
              "   vorlen-default-apps set browser firefox\n");

    use_lang(TestLang::portuguese);
    result = run({"show"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "vorlen-default-apps: nenhuma sessão gráfica detectada (WAYLAND_DISPLAY/DISPLAY "
              "ausente).\n"
              "Use a interface de linha de comando:\n"
              "   vorlen-default-apps list\n"
              "   vorlen-default-apps get terminal\n"
              "   vorlen-default-apps set browser firefox\n");
}

// Being set is what counts, not the value.
TEST_F(ShowTest, EitherVariableCountsEvenEmpty) {
    EXPECT_FALSE(graphical_session_present());
    env_.set("WAYLAND_DISPLAY", "");
    EXPECT_TRUE(graphical_session_present());
    // Removed again so that the next true result can come from DISPLAY alone.
    env_.unset("WAYLAND_DISPLAY");
    env_.set("DISPLAY", "");
    EXPECT_TRUE(graphical_session_present());
}

}  // namespace
}  // namespace vorlen::testing
