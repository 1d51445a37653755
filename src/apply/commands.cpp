/*
 * Runs outside programs without a shell and reports how each run ended. The public functions check
 * is_on_path first; spawn_and_wait then sets up the child's streams, spawns it, reads its output
 * if asked and waits for it. run_program gives the full RunOutcome, run_quietly reduces that to a
 * yes or no, and run_for_output hands back the collected text. Once a child is started, the caller
 * blocks until it has ended.
 */
#include "apply/commands.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "detect/installed.h"

extern char** environ;

namespace vorlen {
namespace {

// Owns the file actions so every return path destroys them.
class SpawnFileActions {
  public:
    SpawnFileActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnFileActions() {
        if (ok_) posix_spawn_file_actions_destroy(&actions_);
    }
    // A copy would hold the same actions and destroy them a second time.
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;

    // Standard input, output and error of the child all on the null device; with an output
    // pipe, standard output goes into its writing end instead.
    bool redirect(int output_pipe = -1) {
        // After a failed init there is no valid object to add actions to; the destructor skips it
        // for the same reason.
        if (!ok_) return false;
        if (posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0) !=
            0) {
            return false;
        }
        const int out = output_pipe >= 0
                            ? posix_spawn_file_actions_adddup2(&actions_, output_pipe, STDOUT_FILENO)
                            : posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO,
                                                               "/dev/null", O_WRONLY, 0);
        return out == 0 && posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null",
                                                            O_WRONLY, 0) == 0;
    }

    const posix_spawn_file_actions_t* get() const { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};


// Starts the program (already found on PATH) and waits for its end. With an output pipe, what
// it writes there is read until it closes, so a chatty child never blocks on a full pipe.
RunOutcome spawn_and_wait(std::string_view program, const std::vector<std::string>& args,
                          std::string* output) {
    RunOutcome outcome;
    outcome.end = RunOutcome::End::not_started;

    int pipe_ends[2] = {-1, -1};
    // O_CLOEXEC keeps both original ends out of the child after exec. The copy that dup2 makes on
    // its standard output doesn't carry the flag and stays open.
    if (output != nullptr && pipe2(pipe_ends, O_CLOEXEC) != 0) return outcome;
    SpawnFileActions actions;
    if (!actions.redirect(pipe_ends[1])) {
        if (output != nullptr) {
            close(pipe_ends[0]);
            close(pipe_ends[1]);
        }
        return outcome;
    }

    // The child gets its own copies of the strings; argv only points into them.
    const std::string name(program);
    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    words.push_back(name);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // The pointers are taken only once words is complete, since a later reallocation would leave
    // them dangling.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, name.c_str(), actions.get(), nullptr, argv.data(),
                                     environ);
    if (output != nullptr) {
        // The parent's writing end has to go before the loop: while it is open, read would never
        // report end of file, even after the child exits.
        close(pipe_ends[1]);
        if (spawned == 0) {
            char buffer[4096];
            for (;;) {
                // Zero means that every writing end is closed. An interrupted read is tried again,
                // and any other error ends the loop with what was collected so far.
                const ssize_t got = read(pipe_ends[0], buffer, sizeof buffer);
                if (got > 0) {
                    output->append(buffer, static_cast<std::size_t>(got));
                } else if (got == 0 || errno != EINTR) {
                    break;
                }
            }
        }
        close(pipe_ends[0]);
    }
    if (spawned != 0) return outcome;

    int status = 0;
    pid_t waited = 0;
    // A signal handled in this process can interrupt the wait; giving up then would leave the
    // child unreaped.
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited == -1 && errno == EINTR);
    if (waited != pid) return outcome;
    if (WIFEXITED(status)) {
        outcome.end = RunOutcome::End::exited;
        outcome.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        outcome.end = RunOutcome::End::signalled;
        outcome.code = WTERMSIG(status);
    }
    return outcome;
}

}  // namespace

RunOutcome run_program(std::string_view program, const std::vector<std::string>& args) {
    // An empty RunOutcome has the end not_found, so failed() is false for a program that isn't
    // there.
    if (!is_on_path(program)) return {};
    return spawn_and_wait(program, args, nullptr);
}

bool run_quietly(std::string_view program, const std::vector<std::string>& args) {
    return run_program(program, args).ok();
}

std::optional<std::string> run_for_output(std::string_view program,
                                          const std::vector<std::string>& args) {
    if (!is_on_path(program)) return std::nullopt;
    std::string output;
    // Output from a run that exits non-zero or dies by a signal is dropped, however much arrived.
    if (!spawn_and_wait(program, args, &output).ok()) return std::nullopt;
    return output;
}

RunOutcome set_default_browser(std::string_view desktop_id) {
    return run_program("xdg-settings", {"set", "default-web-browser", std::string(desktop_id)});
}

bool reload_compositor() { return run_quietly("hyprctl", {"reload"}); }

bool notify_applied(Category category, std::string_view app) {
    std::string body(category_label(category, Lang::english));
    body += " \u2192 ";
    body += app;
    return run_quietly("notify-send", {"Default Programs", body});
}

}  // namespace vorlen
