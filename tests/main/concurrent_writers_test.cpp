// The built program against other copies of itself and against the system: writers started
// together, writers killed at random moments, and a file size limit.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "state/app_state.h"
#include "test_support.h"

namespace vorlen::testing {
namespace {

// Runs the built program as child processes against a throwaway home directory, then reads back
// the two files it writes there, defaults.json and mimeapps.list. The tests cover writers that
// overlap, writers that are killed part-way, and a writer that hits a file size limit. The
// fixture's start forks and executes one command and returns its pid at once, and wait_for later
// collects that child, so a test decides for itself how many children run side by side. The files
// are read only after the children concerned have been waited for.
const std::string kBinary = VORLEN_BINARY;

// One category's two programs (chosen in turn, round by round), and for the categories with
// MIME types one type and the desktop id each program writes for it.
struct Writer {
    const char* category;
    const char* programs[2];
    // Null means the category has no association to check; desktop_ids then holds two null
    // pointers and must not be read.
    const char* mime_type;
    const char* desktop_ids[2];
};

// text/html is left out: the browser and the text editor both write it.
constexpr Writer kWriters[] = {
    {"terminal", {"foot", "alacritty"}, nullptr, {}},
    {"file_manager", {"yazi", "ranger"}, nullptr, {}},
    {"text_editor", {"mousepad", "geany"}, "text/plain", {"mousepad.desktop", "geany.desktop"}},
    {"terminal_editor", {"vim", "nano"}, nullptr, {}},
    {"browser", {"firefox", "chromium"}, "x-scheme-handler/http",
     {"firefox.desktop", "chromium.desktop"}},
    {"image_viewer", {"imv", "feh"}, "image/png", {"imv.desktop", "feh.desktop"}},
    {"pdf_viewer", {"zathura", "evince"}, "application/pdf",
     {"org.pwmt.zathura.desktop", "org.gnome.Evince.desktop"}},
    {"video_player", {"vlc", "celluloid"}, "video/mp4",
     {"org.videolan.VLC.desktop", "io.github.celluloid_player.Celluloid.desktop"}},
    {"audio_player", {"audacious", "cmus"}, "audio/flac", {"audacious.desktop", "cmus.desktop"}},
    {"archive", {"xarchiver", "ark"}, "application/zip",
     {"xarchiver.desktop", "org.kde.ark.desktop"}},
    {"launcher", {"rofi", "wofi"}, nullptr, {}},
};

class ConcurrentWriters : public ::testing::Test {
  protected:
    // Creates an executable stub for each program in the table, as PATH holds nothing but this bin
    // directory. Failures use EXPECT because googletest's ASSERT macros return from the function
    // and can't be used in a constructor.
    ConcurrentWriters() {
        for (const Writer& writer : kWriters) {
            for (const char* program : writer.programs) {
                const std::string path = temp_.write(std::string("bin/") + program, "#!/bin/sh\n");
                EXPECT_EQ(::chmod(path.c_str(), 0755), 0);
            }
        }
        std::filesystem::create_directories(temp_.file("home/.config"));
    }

    // This list is the child's whole environment, as execve gets nothing else. XDG_CONFIG_HOME is
    // left unset, so the files are looked for under home/.config, while state goes beside home and
    // stays out of the listing of home.
    std::vector<std::string> environment() const {
        // No hyprctl, notify-send or xdg-settings on PATH: only the files are at stake.
        return with_sanitizer_options({"HOME=" + temp_.file("home"),
                                       "XDG_DATA_DIRS=" + temp_.file("share"),
                                       "XDG_STATE_HOME=" + temp_.file("state"),
                                       "PATH=" + temp_.file("bin"), "LANG=en_US.UTF-8"});
    }

    // Starts `vorlen-default-apps WORDS` with both output streams on the descriptor (else the
    // null device), under the file size limit when one is given.
    pid_t start(const std::vector<std::string>& words, int output = -1,
                rlim_t file_size_limit = RLIM_INFINITY) const {
        std::vector<std::string> args = {kBinary};
        args.insert(args.end(), words.begin(), words.end());
        const std::vector<std::string> env = environment();
        std::vector<char*> argv, envp;
        // These pointers borrow from args and env, so neither vector may change or go away before
        // execve.
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        // Empties the stdio buffers first, so that the child doesn't start with a copy of pending
        // test output.
        std::fflush(nullptr);
        const pid_t child = ::fork();
        // The parent leaves here with the pid, or with -1 when fork failed. The child must never
        // return into the test runner, so each path below ends in execve or _exit.
        if (child != 0) return child;
        const int fd = output >= 0 ? output : ::open("/dev/null", O_WRONLY);
        // 126 stands for a failed setup and 127 for a failed execve, which keeps both apart from
        // the statuses 0 and 1 that the tests expect.
        if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0) ::_exit(126);
        if (file_size_limit != RLIM_INFINITY) {
            // Sets the soft and the hard limit alike; limits survive execve, so the program starts
            // already bound by them.
            const rlimit limit{file_size_limit, file_size_limit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        }
        ::execve(kBinary.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }

    // Returns the raw wait status, to be taken apart with WIFEXITED and the like, not the exit
    // code. A signal that interrupts the wait only repeats it.
    static int wait_for(pid_t child) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0) {
            if (errno != EINTR) return -1;
        }
        return status;
    }

    std::string config(const std::string& name) const { return temp_.file("home/.config/" + name); }

    TempDir temp_;
};

// The value of a key of mimeapps.list's association lines, or "" when the key is missing.
std::string association(const std::string& text, const std::string& key) {
    // The newline in front ties the key to the start of a line and the "=" stops a longer key from
    // matching, so a key on the very first line isn't found. The first match wins.
    const std::size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return "";
    // The 2 skips the newline and the "=". For "\nimage/png=imv.desktop;" at is 0 and the key has
    // 9 characters, so start is 11, the ";" is at 22 and 11 characters are returned. Without a ";"
    // the rest of the text is returned.
    const std::size_t start = at + key.size() + 2;
    return text.substr(start, text.find(';', start) - start);
}

TEST_F(ConcurrentWriters, WritersStartedTogetherLoseNoChoiceAndNoLine) {
    constexpr int kRounds = 6;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Alternates 0, 1, 0, 1, so from the second round on each category must change its value,
        // and a lost write shows up as the previous round's program.
        const int turn = round % 2;
        std::vector<pid_t> children;
        for (const Writer& writer : kWriters) {
            children.push_back(start({"set", writer.category, writer.programs[turn]}));
        }
        // Waiting begins only once all the writers are started; waiting inside the loop above
        // would run them one after another.
        for (const pid_t child : children) {
            const int status = wait_for(child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        const std::optional<std::string> defaults = read_file(config("vorlen/defaults.json"));
        ASSERT_TRUE(defaults);
        const std::optional<AppState> state = parse_defaults_json(*defaults);
        ASSERT_TRUE(state) << *defaults;
        const std::string mimeapps = read_file(config("mimeapps.list")).value_or("");
        for (const Writer& writer : kWriters) {
            SCOPED_TRACE(writer.category);
            EXPECT_EQ(state->choice(*parse_category(writer.category)), writer.programs[turn]);
            if (writer.mime_type != nullptr) {
                EXPECT_EQ(association(mimeapps, writer.mime_type), writer.desktop_ids[turn]);
            }
        }
    }
}

TEST_F(ConcurrentWriters, KilledWritersLeaveNoTemporaryAndNeverATornFile) {
    // A large mimeapps.list makes each write take long enough to be cut.
    std::string big = "[Added Associations]\n";
    // The size is tested before each append, so the text ends just past 4 MiB, always on a whole
    // line.
    for (int i = 0; big.size() < (std::size_t{4} << 20); ++i) {
        big += "application/x-test-" + std::to_string(i) + "=some.desktop;\n";
    }
    temp_.write("home/.config/mimeapps.list", big);
    // A fixed seed repeats the same delays in each run, though where a kill lands still depends on
    // scheduling.
    std::mt19937 random(12345);
    std::uniform_int_distribution<long> delay_us(0, 60000);
    int cut = 0;
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i));
        const pid_t child = start({"set", "image_viewer", i % 2 == 0 ? "imv" : "feh"});
        ASSERT_GT(child, 0);
        const long us = delay_us(random);
        // At most 60000 us, which is 60,000,000 ns and below the one second that tv_nsec must not
        // reach.
        const timespec nap{0, us * 1000};
        ::nanosleep(&nap, nullptr);
        ::kill(child, SIGKILL);
        // A child that finished before the kill stays a zombie until this wait, so its pid can't
        // have passed to another process; it reports a normal exit and isn't counted.
        if (WIFSIGNALED(wait_for(child))) ++cut;

        // The old file or a new one, whole.
        const std::string text = read_file(config("mimeapps.list")).value_or("");
        ASSERT_TRUE(text.starts_with(big)) << "size " << text.size();
        ASSERT_TRUE(text.ends_with("\n"));
        // The file may not exist yet if the writers so far died before creating it, so only a
        // present file has to parse.
        if (const auto defaults = read_file(config("vorlen/defaults.json"))) {
            EXPECT_TRUE(parse_defaults_json(*defaults)) << *defaults;
        }
    }
    // Without at least one real kill the loop would pass without having tested anything.
    EXPECT_GT(cut, 0) << "no writer was killed before its end";
    // Whatever a killed writer left is cleared by the next one.
    const int status = wait_for(start({"set", "image_viewer", "imv"}));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp_.file("home"))) {
        names.push_back(std::filesystem::relative(entry.path(), temp_.file("home")).string());
    }
    std::sort(names.begin(), names.end());
    // Compares the complete listing, so one leftover temporary fails the test. The lock files are
    // expected to stay. Sorting is needed because directory iteration has no fixed order.
    EXPECT_EQ(names, (std::vector<std::string>{".config", ".config/.mimeapps.list.lock",
                                               ".config/mimeapps.list", ".config/vorlen",
                                               ".config/vorlen/.defaults.json.lock",
                                               ".config/vorlen/defaults.json"}));
    EXPECT_EQ(association(read_file(config("mimeapps.list")).value_or(""), "image/png"),
              "imv.desktop");
}

TEST_F(ConcurrentWriters, FileSizeLimitIsAWriteFailureNotASignal) {
    const std::string old_text = "{\"terminal\":\"kitty\"}";
    temp_.write("home/.config/vorlen/defaults.json", old_text);
    // A pipe for the diagnostic: the limit binds files only.
    int pipe_fds[2];
    // Close-on-exec shuts the child's original pipe descriptors, while the dup2 copies on 1 and 2
    // stay open; the pipe then ends when the program does.
    ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
    // Eight bytes can't hold even the quoted key "terminal", which takes ten, so the new
    // defaults.json can't be written in full. Going over the limit raises SIGXFSZ, whose default
    // action ends the process.
    const pid_t child = start({"set", "terminal", "foot"}, pipe_fds[1], 8);
    ::close(pipe_fds[1]);
    std::string output;
    char buffer[4096];
    // Reads to the end of the pipe before waiting, so the child can't block on a full pipe. The
    // end comes only because the parent has closed its own writing end.
    for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe_fds[0]);
    const int status = wait_for(child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(output, "vorlen-default-apps: could not write " +
                                     config("vorlen/defaults.json") +
                                     ": File too large (os error 27)\n");
    // The failed write must leave the earlier content as it was, byte for byte.
    EXPECT_EQ(read_file(config("vorlen/defaults.json")), old_text);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(config("vorlen"))) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".defaults.json.lock", "defaults.json"}));
}

}  // namespace
}  // namespace vorlen::testing
