// The output streams on a terminal (a pseudo-terminal) and on a pipe: control characters reach a
// terminal as U+FFFD, a pipe gets every byte. First the stream itself, then the program as a
// process with its standard output and error on either.

#include "main/fd_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "test_support.h"

namespace vorlen {
namespace {

using testing::TempDir;

constexpr const char* kBox = "\xEF\xBF\xBD";  // U+FFFD

// One end the program writes to and one the test reads from: a pseudo-terminal in raw mode (no
// "\r" added before "\n") or a pipe.
struct Channel {
    int write_end = -1;
    int read_end = -1;

    explicit Channel(bool terminal) {
        int fds[2] = {-1, -1};
        if (terminal) {
            termios raw{};
            cfmakeraw(&raw);
            if (::openpty(&fds[0], &fds[1], nullptr, &raw, nullptr) != 0) return;
            read_end = fds[0];
            write_end = fds[1];
        } else {
            if (::pipe2(fds, O_CLOEXEC) != 0) return;
            read_end = fds[0];
            write_end = fds[1];
        }
        ::fcntl(read_end, F_SETFD, FD_CLOEXEC);
        ::fcntl(write_end, F_SETFD, FD_CLOEXEC);
        ::fcntl(read_end, F_SETFL, ::fcntl(read_end, F_GETFL) | O_NONBLOCK);
    }
    ~Channel() {
        close_write_end();
        if (read_end >= 0) ::close(read_end);
    }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    void close_write_end() {
        if (write_end >= 0) ::close(write_end);
        write_end = -1;
    }

    // Everything written, once every writer has closed its end: a terminal's reading end then
    // reports EIO, a pipe's the end of the file. The wait is bounded.
    std::string drain() {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd ready{read_end, POLLIN, 0};
            if (::poll(&ready, 1, 100) < 0 && errno != EINTR) break;
            char buffer[4096];
            const ssize_t got = ::read(read_end, buffer, sizeof buffer);
            if (got > 0) {
                text.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got == 0 || (errno != EAGAIN && errno != EINTR)) break;
        }
        return text;
    }
};

// Writes the pieces through an output stream over the channel, each flushed as the error stream
// is, then closes the stream and the channel's writing end.
std::string through_stream(bool terminal, const std::vector<std::string>& pieces) {
    Channel channel(terminal);
    EXPECT_GE(channel.write_end, 0);
    {
        TextOut stream(channel.write_end);
        for (const std::string& piece : pieces) {
            stream << piece;
            EXPECT_TRUE(stream.flush());
        }
    }
    channel.close_write_end();
    return channel.drain();
}

TEST(FdStream, ControlsReachATerminalAsReplacementCharactersAndAPipeAsTheyAre) {
    const std::string text =
        "name=\x1b]52;c;aGk=\x07 \x1b[2J\xc2\x9b"
        "1m\tok\n";
    const std::string shown =
        "name=" + std::string(kBox) + "]52;c;aGk=" + kBox + " " + kBox + "[2J" + kBox + "1m\tok\n";
    EXPECT_EQ(through_stream(true, {text}), shown);
    EXPECT_EQ(through_stream(false, {text}), text);

    // A C1 control cut by the stream's buffer, by a flush, and a text larger than the buffer.
    const std::string filler(4095, 'x');
    EXPECT_EQ(through_stream(true, {filler + "\xc2\x9b"
                                             "end\n"}),
              filler + kBox + "end\n");
    EXPECT_EQ(through_stream(true, {"a\xc2",
                                    "\x9b"
                                    "b\n"}),
              "a" + std::string(kBox) + "b\n");
    const std::string large = std::string(10000, 'y') + "\x1b" + "\xc2";
    EXPECT_EQ(through_stream(true, {large}), std::string(10000, 'y') + kBox + "\xc2");
    EXPECT_EQ(through_stream(false, {large}), large);

    // The plain write the get command uses.
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal ? "terminal" : "pipe");
        Channel channel(terminal);
        ASSERT_TRUE(write_shown(channel.write_end, text));
        channel.close_write_end();
        EXPECT_EQ(channel.drain(), terminal ? shown : text);
    }
}

// Diagnostics go out piece by piece, results when flushed or when the output ends; a write that
// fails makes the output fail and drops the rest.
TEST(FdStream, FlushesDiagnosticsAtOnceAndReportsAFailedWrite) {
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal ? "terminal" : "pipe");
        Channel channel(terminal);
        {
            TextOut err(channel.write_end, /*flush_each=*/true);
            TextOut out(channel.write_end);
            out << "result\n";
            err << "first" << ' ' << std::string("diagnostic\n");
            EXPECT_TRUE(err);
            EXPECT_TRUE(out);
        }
        channel.close_write_end();
        EXPECT_EQ(channel.drain(), "first diagnostic\nresult\n");
    }

    // A descriptor open only for reading refuses every write.
    const int read_only = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(read_only, 0);
    TextOut out(read_only);
    out << "lost\n";
    EXPECT_TRUE(out);  // still in the buffer
    EXPECT_FALSE(out.flush());
    EXPECT_FALSE(out);
    out << "more\n";
    EXPECT_FALSE(out.flush());
    ::close(read_only);

    TextOut kept;
    kept << "in " << 'm' << std::string_view("emory");
    EXPECT_TRUE(kept.flush());
    EXPECT_EQ(kept.text(), "in memory");
}

// ---- the program as a process ----------------------------------------------------------------

struct Streams {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program with standard output and error each on a terminal of its own or on a pipe.
Streams run_program(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    bool out_terminal, bool err_terminal) {
    Streams result;
    Channel out(out_terminal);
    Channel err(err_terminal);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write_end, 1);
    posix_spawn_file_actions_adddup2(&actions, err.write_end, 2);
    std::vector<char*> args, envp;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    for (const std::string& var : env) envp.push_back(const_cast<char*>(var.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, VORLEN_BINARY, &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    out.close_write_end();
    err.close_write_end();
    if (error != 0) return result;
    result.out = out.drain();
    result.err = err.drain();
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

class ProgramOnATerminal : public ::testing::Test {
  protected:
    std::vector<std::string> env() const {
        return testing::with_sanitizer_options({
            "HOME=" + dir_.file("home"),
            "XDG_CONFIG_HOME=" + dir_.file("config"),
            "XDG_DATA_HOME=" + dir_.file("data"),
            "XDG_DATA_DIRS=" + dir_.file("system"),
            "XDG_STATE_HOME=" + dir_.file("state"),
            "PATH=" + dir_.file("bin"),
            "LANG=en_US.UTF-8",
        });
    }

    TempDir dir_;
};

TEST_F(ProgramOnATerminal, StoredValuesArgumentsAndTheProgramPathAreShownSafely) {
    // A stored choice that writes the clipboard, clears the screen and sends a C1 CSI.
    dir_.write("config/vorlen/defaults.json",
               "{\"terminal\": \"\\u001b]52;c;aGk=\\u0007kitty\\u001b[2J\\u009b0m\"}");
    const std::string raw_value =
        "\x1b]52;c;aGk=\x07kitty\x1b[2J\xc2\x9b"
        "0m";
    const std::string shown_value =
        std::string(kBox) + "]52;c;aGk=" + kBox + "kitty" + kBox + "[2J" + kBox + "0m";
    const std::string raw_word = "\x1b[2Jterminal";
    const std::string shown_word = std::string(kBox) + "[2Jterminal";
    const std::string unknown_tail =
        "' (valid: terminal, file_manager, text_editor, terminal_editor, browser, image_viewer, "
        "pdf_viewer, video_player, audio_player, archive, launcher)\n";
    const std::string program = VORLEN_BINARY;

    struct Case {
        const char* what;
        std::vector<std::string> argv;
        int status;
        std::string out_raw, out_shown, err_raw, err_shown;
    };
    const Case cases[] = {
        {"get a category",
         {program, "get", "terminal"},
         0,
         raw_value + "\n",
         shown_value + "\n",
         "",
         ""},
        {"get every category",
         {program, "get"},
         0,
         "terminal=" + raw_value + "\n",
         "terminal=" + shown_value + "\n",
         "",
         ""},
        {"get an unknown category",
         {program, "get", raw_word},
         2,
         "",
         "",
         "vorlen-default-apps: unknown category '" + raw_word + unknown_tail,
         "vorlen-default-apps: unknown category '" + shown_word + unknown_tail},
        {"show with an argument",
         {program, "show", raw_word},
         2,
         "",
         "",
         "vorlen-default-apps: invalid argument '" + raw_word + "'\n",
         "vorlen-default-apps: invalid argument '" + shown_word + "'\n"},
    };
    for (const Case& c : cases) {
        for (const bool terminal : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (terminal ? " on terminals" : " into pipes"));
            const Streams got = run_program(c.argv, env(), terminal, terminal);
            EXPECT_EQ(got.status, c.status);
            // On a terminal, only each line's full first part is compared for get: the rest of
            // its lines are the built-in defaults.
            const std::string out = c.argv.size() == 2 && c.argv[1] == "get"
                                        ? got.out.substr(0, got.out.find('\n') + 1)
                                        : got.out;
            EXPECT_EQ(out, terminal ? c.out_shown : c.out_raw);
            EXPECT_EQ(got.err, terminal ? c.err_shown : c.err_raw);
        }
    }

    // The program path the usage shows (the streams the other commands write through).
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal ? "usage on a terminal" : "usage into a pipe");
        const Streams got = run_program({"vda\x1b]0;title\x07"}, env(), terminal, terminal);
        EXPECT_EQ(got.status, 2);
        EXPECT_EQ(got.out.substr(0, got.out.find('\n')),
                  (terminal ? "vda" + std::string(kBox) + "]0;title" + kBox
                            : std::string("vda\x1b]0;title\x07")) +
                      " — pick and switch the Vorlen default applications");
    }

    // Each stream is judged on its own: the terminal gets the safe text, the pipe the bytes.
    const Streams mixed = run_program({program, "get", raw_word}, env(), false, true);
    EXPECT_EQ(mixed.err, "vorlen-default-apps: unknown category '" + shown_word + unknown_tail);
    const Streams other = run_program({program, "get", "terminal"}, env(), false, true);
    EXPECT_EQ(other.out, raw_value + "\n");
}

}  // namespace
}  // namespace vorlen
