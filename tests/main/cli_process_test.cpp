// The built program run as a process: the entry point, the invocation name, the exit statuses
// and the behaviour when standard output goes away or fills up.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "main/cli_fixture.h"
#include "main/process_support.h"
#include "test_support.h"

namespace vorlen::testing {
namespace {

// The path comes from the build as a macro. The relative path test takes it apart, so it needs a
// file name and two folder levels above it.
const std::filesystem::path kBinary = VORLEN_BINARY;

// Each test gets its own temporary folder, and the program is started as a real child process.
// That shows what an in-process run can't: argv[0], death by signal and real stream failures.
class CliProcess : public ::testing::Test {
  protected:
    // An environment of its own: nothing of the test runner's environment leaks in.
    std::vector<std::string> environment(std::string_view lang = "en_US.UTF-8") const {
        // XDG_CONFIG_HOME is left out on purpose of these settings, so the defaults file falls
        // under HOME, where defaults_path() looks. State and cache have folders of their own, so
        // nothing is written to the real ones.
        return {
            "HOME=" + temp_.file("home"),
            "XDG_DATA_DIRS=" + temp_.file("system/share"),
            "XDG_STATE_HOME=" + temp_.file("state"),
            "XDG_CACHE_HOME=" + temp_.file("cache"),
            "PATH=" + temp_.file("bin"),
            "LANG=" + std::string(lang),
        };
    }

    ProcessResult run(std::vector<std::string> words, StdoutMode mode = StdoutMode::capture,
                      std::string_view lang = "en_US.UTF-8") const {
        ProcessSpec launch;
        launch.program = kBinary.string();
        // The first word is the program's own path, which the help repeats; that is why tests
        // compare with kBinary.string() and not with the bare name.
        launch.argv = {kBinary.string()};
        launch.argv.insert(launch.argv.end(), words.begin(), words.end());
        launch.env = environment(lang);
        launch.stdout_mode = mode;
        return run_process(launch);
    }

    void add_program(const std::string& name, const std::string& script) const {
        const std::string path = temp_.write("bin/" + name, script);
        // The kernel refuses to execute a script without the execute bit. A failed ASSERT leaves
        // only this helper, and the calling test goes on.
        ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    }

    std::string defaults_path() const { return temp_.file("home/.config/vorlen/defaults.json"); }

    TempDir temp_;
};

// Ending by exit is checked apart from the status, so a run killed by a signal is reported with
// the signal's number. When the start fails, the rest of the helper is skipped but the caller
// continues.
void expect_exit(const ProcessResult& result, int status) {
    ASSERT_TRUE(result.started);
    EXPECT_TRUE(result.exited) << "ended by signal " << result.signal;
    EXPECT_EQ(result.exit_status, status);
}

TEST_F(CliProcess, AnswersOnItsStreamsWithItsStatus) {
    const ProcessResult version = run({"--version"});
    expect_exit(version, 0);
    EXPECT_EQ(version.out, "vorlen-default-apps 0.1.4\n");
    EXPECT_EQ(version.err, "");

    // Calling with no words is a usage error by status, yet the help goes to standard output and
    // standard error stays empty.
    const ProcessResult none = run({});
    expect_exit(none, 2);
    EXPECT_EQ(none.out, expected_short_help(TestLang::english, kBinary.string()));
    EXPECT_EQ(none.err, "");

    // Neither 0xff nor 0xfe can occur in UTF-8, so each becomes one U+FFFD, written EF BF BD: two
    // bad bytes give two marks.
    const ProcessResult unknown = run({"\xff\xfe", "terminal"}, StdoutMode::capture, "pt_BR.UTF-8");
    expect_exit(unknown, 2);
    EXPECT_EQ(unknown.err,
              "vorlen-default-apps: comando desconhecido '\xEF\xBF\xBD\xEF\xBF\xBD'\n");
    EXPECT_EQ(unknown.out, expected_short_help(TestLang::portuguese, kBinary.string()));

    // A known category without a value gives 1, while usage errors such as an unknown command give
    // 2.
    const ProcessResult browser = run({"get", "browser"});
    expect_exit(browser, 1);
    EXPECT_EQ(browser.out, "");
    EXPECT_EQ(browser.err,
              "vorlen-default-apps: no default set for 'browser' (falls back to xdg)\n");
}

TEST_F(CliProcess, HelpShowsTheRelativePathItWasStartedBy) {
    const std::string folder = kBinary.parent_path().filename().string();
    const std::string name = kBinary.filename().string();
    struct Case {
        std::string cwd;
        std::string program;
    };
    // For a binary at /a/build/vda the cases are "./vda" started in /a/build and "build/vda"
    // started in /a. Both must show up in the help unchanged, not resolved to the absolute path.
    const std::vector<Case> cases = {
        {kBinary.parent_path().string(), "./" + name},
        {kBinary.parent_path().parent_path().string(), folder + "/" + name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        ProcessSpec launch;
        launch.program = c.program;
        launch.argv = {c.program, "help"};
        launch.env = environment("pt_BR.UTF-8");
        // The program path is relative, so it leads to the binary only from this working folder.
        launch.cwd = c.cwd;
        const ProcessResult result = run_process(launch);
        expect_exit(result, 0);
        EXPECT_EQ(result.out, expected_full_help(TestLang::portuguese, c.program, defaults_path()));
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(CliProcess, ClosedOutputPipeEndsWithStatusOneNotASignal) {
    // The reader is gone before the first write: every write fails with EPIPE.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"categories"}, std::vector<std::string>{"help"},
          std::vector<std::string>{"get"}, std::vector<std::string>{"nope"}}) {
        SCOPED_TRACE(words.front());
        const ProcessResult result = run(words, StdoutMode::closed_pipe);
        // The lost output outranks the command's own result: "nope" would normally end with 2, but
        // here its short help can't be written and the status becomes 1.
        expect_exit(result, 1);
    }
    // Diagnostics still reach standard error.
    const ProcessResult unknown = run({"nope"}, StdoutMode::closed_pipe);
    EXPECT_EQ(unknown.err, "vorlen-default-apps: unknown command 'nope'\n");
}

TEST_F(CliProcess, ReaderThatStopsAfterOneLineNeverKillsTheProgram) {
    // Like `help | head -1`: whether the program wrote everything before the reader left
    // decides between 0 and 1, but it always ends by exit.
    const ProcessResult result = run({"help"}, StdoutMode::close_after_first_line);
    ASSERT_TRUE(result.started);
    EXPECT_TRUE(result.exited) << "ended by signal " << result.signal;
    EXPECT_TRUE(result.exit_status == 0 || result.exit_status == 1) << result.exit_status;
    // The reader keeps the first line only, so this holds whichever of the two statuses came out.
    EXPECT_EQ(result.out,
              kBinary.string() + " — pick and switch the Vorlen default applications\n");
}

TEST_F(CliProcess, FullDeviceEndsWithStatusOne) {
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"version"}, std::vector<std::string>{"categories"},
          std::vector<std::string>{"get", "terminal"}, std::vector<std::string>{}}) {
        SCOPED_TRACE(words.empty() ? "no words" : words.front());
        // Writes to a full device fail with ENOSPC. The empty word list normally gives 2 through
        // the short help, so 1 shows that the failed write decides.
        expect_exit(run(words, StdoutMode::dev_full), 1);
    }
    // A failure that writes nothing on standard output keeps its own status.
    const ProcessResult browser = run({"get", "browser"}, StdoutMode::dev_full);
    expect_exit(browser, 1);
    // The diagnostic goes to standard error and standard output gets nothing, so there is no
    // failed write to turn the 2 into 1.
    const ProcessResult category = run({"get", "nope"}, StdoutMode::dev_full);
    expect_exit(category, 2);
}

TEST_F(CliProcess, SetRunsTheOutsideCommandsAndKeepsItsWorkWhenOutputFails) {
    const std::string log = temp_.file("commands.log");
    // The log path is fixed when the script is written, while $* expands when it runs and joins
    // the arguments with spaces. Both scripts append to one file, which records the order of the
    // calls.
    add_program("hyprctl", "#!/bin/sh\necho \"hyprctl $*\" >> '" + log + "'\n");
    add_program("notify-send", "#!/bin/sh\necho \"notify-send $*\" >> '" + log + "'\n");
    // The script does nothing; the file has to exist on PATH because set rejects a program that
    // isn't installed.
    add_program("foot", "#!/bin/sh\n");
    add_program("kitty", "#!/bin/sh\n");

    // "Foot" is accepted and reported as "foot". The language value has no encoding suffix here,
    // and "pt_BR" still selects Portuguese.
    const ProcessResult result = run({"set", "terminal", "Foot"}, StdoutMode::capture, "pt_BR");
    expect_exit(result, 0);
    EXPECT_EQ(result.out, "terminal=foot\n\n  Vorlen: hyprctl reload solicitado\n");
    EXPECT_EQ(result.err, "");
    // The reload comes before the notification, and the notification text stays English under a
    // Portuguese locale.
    EXPECT_EQ(read_file(log).value_or(""),
              "hyprctl reload\nnotify-send Default Programs Terminal → foot\n");

    // The reader is gone: the choice is still saved and applied, but the status says the
    // result lines were lost.
    const ProcessResult closed = run({"set", "terminal", "kitty"}, StdoutMode::closed_pipe);
    expect_exit(closed, 1);
    EXPECT_EQ(closed.err, "");
    // The file holds kitty in place of the foot from the first run, and just the chosen category:
    // defaults for the others are not written out.
    EXPECT_EQ(read_file(defaults_path()).value_or(""),
              "{\n  \"version\": 1,\n  \"terminal\": \"kitty\"\n}\n");
    // The log still has the two lines of the first run, so the second run must add exactly one
    // reload and one notification.
    EXPECT_EQ(read_file(log).value_or(""),
              "hyprctl reload\nnotify-send Default Programs Terminal → foot\n"
              "hyprctl reload\nnotify-send Default Programs Terminal → kitty\n");
}

}  // namespace
}  // namespace vorlen::testing
