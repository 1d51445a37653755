#include "apply/commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "standins.h"

namespace vorlen {
namespace {

using testing::StandInRun;
using testing::StandIns;

constexpr const char* k_null_streams = "/dev/null /dev/null /dev/null";

// Each test gets a new fixture, so a program is absent until that test adds it. Several tests use
// this to check the missing-program case first.
class Commands : public ::testing::Test {
  protected:
    StandIns standins_;
};

TEST_F(Commands, RunQuietlyPassesEachArgumentAsItIsWithStreamsOnTheNullDevice) {
    standins_.add("tool");
    // A shell in between would change these: "two words" would become two arguments, the empty one
    // would vanish, $HOME and * would expand.
    const std::vector<std::string> args = {"two words", "", "'quoted'", "$HOME", "*", "a\\b"};
    EXPECT_TRUE(run_quietly("tool", args));
    EXPECT_EQ(standins_.runs(), (std::vector<StandInRun>{{"tool", args, {}, k_null_streams}}));
}

TEST_F(Commands, RunQuietlyAcceptsAPath) {
    standins_.add("tool");
    // PATH now names a folder without the tool, so success can come only from the path given.
    standins_.env().set("PATH", standins_.dir().file("elsewhere"));
    EXPECT_TRUE(run_quietly(standins_.bin() + "/tool", {"x"}));
    ASSERT_EQ(standins_.runs().size(), 1u);
    EXPECT_EQ(standins_.runs()[0].args, std::vector<std::string>{"x"});
}

TEST_F(Commands, RunQuietlyIsFalseUnlessTheProgramExitsWithZero) {
    standins_.add("tool");
    const struct {
        const char* status;
        bool expected;
    } cases[] = {{"0", true}, {"1", false}, {"42", false}, {"signal", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        standins_.set_status("tool", c.status);
        EXPECT_EQ(run_quietly("tool", {}), c.expected);
    }
    // Every one of them ran: failure comes from the exit, not from a refusal to start.
    EXPECT_EQ(standins_.runs().size(), std::size(cases));
}

TEST_F(Commands, RunQuietlyStartsNothingThatIsNotAnExecutableOnPath) {
    standins_.add("tool");
    const std::string plain = standins_.dir().write("bin/plain", "#!/bin/sh\nexit 0\n");
    // The file lies in the PATH folder, so its mode 0644 is what rules it out.
    ASSERT_EQ(chmod(plain.c_str(), 0644), 0);
    EXPECT_FALSE(run_quietly("missing", {}));
    EXPECT_FALSE(run_quietly("plain", {}));
    EXPECT_FALSE(run_quietly("", {}));
    // The tool still exists here; without PATH its bare name no longer leads to it.
    standins_.env().unset("PATH");
    EXPECT_FALSE(run_quietly("tool", {}));
    EXPECT_TRUE(standins_.runs().empty());
}

TEST_F(Commands, SetDefaultBrowserKeepsADesktopIdWithBlanksAsOneArgument) {
    standins_.add("xdg-settings");
    EXPECT_TRUE(set_default_browser("my browser.desktop").ok());
    EXPECT_EQ(standins_.runs(),
              (std::vector<StandInRun>{{"xdg-settings",
                                        {"set", "default-web-browser", "my browser.desktop"},
                                        {},
                                        k_null_streams}}));
}

// How a run ended, so that a failing xdg-settings can be reported with its status.
TEST_F(Commands, RunProgramTellsHowTheProgramEnded) {
    EXPECT_EQ(run_program("xdg-settings", {}).end, RunOutcome::End::not_found);
    // A program that was not found does not count as failed(), which covers one that started and
    // then ended badly. Callers must look at end to tell a missing program from success.
    EXPECT_FALSE(run_program("xdg-settings", {}).failed());
    standins_.add("xdg-settings");
    standins_.set_status("xdg-settings", "4");
    const RunOutcome exited = set_default_browser("firefox.desktop");
    EXPECT_EQ(exited.end, RunOutcome::End::exited);
    EXPECT_EQ(exited.code, 4);
    EXPECT_TRUE(exited.failed());
    standins_.set_status("xdg-settings", "signal");
    const RunOutcome killed = set_default_browser("firefox.desktop");
    EXPECT_EQ(killed.end, RunOutcome::End::signalled);
    EXPECT_TRUE(killed.failed());
}

TEST_F(Commands, RunForOutputReadsStandardOutputOfASuccessfulRun) {
    EXPECT_EQ(run_for_output("tool", {"x"}), std::nullopt);
    standins_.dir().write_executable("bin/tool", "#!/bin/sh\nprintf '%s\\n' \"$@\" out\n");
    // The script prints its arguments one per line and then "out", so "a b" staying on one line
    // shows it was not split. The final newline is kept.
    EXPECT_EQ(run_for_output("tool", {"a b", "c"}), "a b\nc\nout\n");
    // A large output is read to its end while the program runs.
    standins_.dir().write_executable("bin/big", "#!/bin/sh\ni=0\nwhile [ $i -lt 3000 ]; do printf '%0100d' 0; i=$((i+1)); done\n");
    // 3000 rounds of 100 digits give 300000 bytes, more than a Linux pipe holds by default
    // (65536). Waiting for the exit before reading would hang both sides.
    EXPECT_EQ(run_for_output("big", {}).value_or("").size(), 300000u);
    standins_.dir().write_executable("bin/fails", "#!/bin/sh\necho partial\nexit 3\n");
    // Output written before a nonzero exit is dropped: the result is nullopt, not "partial\n".
    EXPECT_EQ(run_for_output("fails", {}), std::nullopt);
}

TEST_F(Commands, ReloadCompositorRunsHyprctlReload) {
    EXPECT_FALSE(reload_compositor());
    EXPECT_TRUE(standins_.runs().empty());
    standins_.add("hyprctl");
    EXPECT_TRUE(reload_compositor());
    // Compared before the failing call below, which would add a second run.
    EXPECT_EQ(standins_.runs(),
              (std::vector<StandInRun>{{"hyprctl", {"reload"}, {}, k_null_streams}}));
    standins_.set_status("hyprctl", "1");
    EXPECT_FALSE(reload_compositor());
}

TEST_F(Commands, NotifyAppliedUsesTheEnglishLabelAndTheAppAsGiven) {
    standins_.add("notify-send");
    // The notification stays English whatever the interface language.
    standins_.env().set("LC_ALL", "pt_BR.UTF-8");
    EXPECT_TRUE(notify_applied(Category::image_viewer, "imv"));
    // The trailing blank has to survive into the message, as the app text is not trimmed.
    EXPECT_TRUE(notify_applied(Category::file_manager, "Yazi "));
    EXPECT_TRUE(notify_applied(Category::archive, "file-roller"));
    EXPECT_EQ(
        standins_.runs(),
        (std::vector<StandInRun>{
            {"notify-send", {"Default Programs", "Image Viewer \u2192 imv"}, {}, k_null_streams},
            {"notify-send", {"Default Programs", "File Manager \u2192 Yazi "}, {}, k_null_streams},
            {"notify-send", {"Default Programs", "Archive \u2192 file-roller"}, {}, k_null_streams},
        }));
    // The arrow is U+2192 in UTF-8 with one blank on each side.
    EXPECT_EQ(standins_.runs()[0].args[1], "Image Viewer \xE2\x86\x92 imv");
}

}  // namespace
}  // namespace vorlen
