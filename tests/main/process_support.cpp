/*
 * Starts a child with posix_spawn, gathers its two output streams through pipes and reports how it
 * ended. The pipe ends are held by Fd, so an early return closes them. The order matters: the
 * parent drops its write ends right after the spawn, drains both pipes, and only then waits for
 * the child. A setup or spawn failure returns a result with `started` still false.
 */
#include "main/process_support.h"

#include "test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace vorlen::testing {
namespace {

// Closes on scope exit unless released.
struct Fd {
    // -1 means that nothing is held; reset() returns to it, so closing twice does no harm.
    int fd = -1;
    Fd() = default;
    explicit Fd(int value) : fd(value) {}
    // A copy would close the same descriptor a second time, perhaps after the number was reused.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    void reset() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// Sets both ends or neither. They are assigned without closing older values, so pass empty Fd
// objects.
bool make_pipe(Fd& read_end, Fd& write_end) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read_end.fd = fds[0];
    write_end.fd = fds[1];
    return true;
}

// The pointers borrow from `texts`, which must outlive them; the null at the end is required by
// posix_spawn.
std::vector<char*> c_strings(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ProcessResult run_process(const ProcessSpec& launch) {
    ProcessResult result;
    Fd in, out_r, out_w, err_r, err_w;
    in.fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (in.fd < 0 || !make_pipe(err_r, err_w)) return result;
    if (launch.stdout_mode == StdoutMode::dev_full) {
        out_w.fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (out_w.fd < 0) return result;
    } else if (!make_pipe(out_r, out_w)) {
        return result;
    }
    // With the only read end gone before the start, every write of the child meets EPIPE.
    if (launch.stdout_mode == StdoutMode::closed_pipe) out_r.reset();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The originals are close-on-exec, so the child keeps just these duplicates as 0, 1 and 2.
    posix_spawn_file_actions_adddup2(&actions, in.fd, 0);
    posix_spawn_file_actions_adddup2(&actions, out_w.fd, 1);
    posix_spawn_file_actions_adddup2(&actions, err_w.fd, 2);
    if (!launch.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, launch.cwd.c_str());

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t no_mask;
    sigemptyset(&no_mask);
    // Signals blocked in the test process would otherwise stay blocked in the child.
    posix_spawnattr_setsigmask(&attributes, &no_mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const std::vector<std::string> argv =
        launch.argv.empty() ? std::vector<std::string>{launch.program} : launch.argv;
    std::vector<char*> c_argv = c_strings(argv);
    const std::vector<std::string> env = with_sanitizer_options(launch.env);
    std::vector<char*> c_env = c_strings(env);
    pid_t pid = -1;
    const int spawn_error =
        posix_spawn(&pid, launch.program.c_str(), &actions, &attributes, c_argv.data(), c_env.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    in.reset();
    // While the parent held a write end, the read below would never see the end of the stream.
    out_w.reset();
    err_w.reset();
    if (spawn_error != 0) return result;
    result.started = true;

    // Read both output pipes until they end, so neither can fill up and block the child.
    char buffer[4096];
    while (out_r.fd >= 0 || err_r.fd >= 0) {
        pollfd fds[2];
        nfds_t count = 0;
        if (out_r.fd >= 0) fds[count++] = {out_r.fd, POLLIN, 0};
        if (err_r.fd >= 0) fds[count++] = {err_r.fd, POLLIN, 0};
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (nfds_t i = 0; i < count; ++i) {
            // A bare hang-up counts too: the read then returns 0 and the pipe is closed.
            if (fds[i].revents == 0) continue;
            Fd& source = fds[i].fd == out_r.fd ? out_r : err_r;
            std::string& sink = fds[i].fd == out_r.fd ? result.out : result.err;
            const ssize_t n = ::read(source.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                source.reset();
                continue;
            }
            sink.append(buffer, static_cast<std::size_t>(n));
            if (&source == &out_r && launch.stdout_mode == StdoutMode::close_after_first_line) {
                const std::size_t newline = result.out.find('\n');
                if (newline != std::string::npos) {
                    // One read may bring more than a line: "a\nb" is cut to "a\n".
                    result.out.resize(newline + 1);
                    out_r.reset();
                }
            }
        }
    }

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        // On another error `started` is true but `exited` stays false.
        if (errno != EINTR) return result;
    }
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

}  // namespace vorlen::testing
