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
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;

    // Standard input, output and error of the child all on the null device.
    bool redirect_to_null() {
        return ok_ &&
               posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY,
                                                0) == 0 &&
               posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY,
                                                0) == 0 &&
               posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY,
                                                0) == 0;
    }

    const posix_spawn_file_actions_t* get() const { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

}  // namespace

bool run_quietly(std::string_view program, const std::vector<std::string>& args) {
    if (!is_on_path(program)) return false;

    SpawnFileActions actions;
    if (!actions.redirect_to_null()) return false;

    // The child gets its own copies of the strings; argv only points into them.
    const std::string name(program);
    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    words.push_back(name);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawnp(&pid, name.c_str(), actions.get(), nullptr, argv.data(), environ) != 0) {
        return false;
    }

    int status = 0;
    pid_t waited = 0;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited == -1 && errno == EINTR);
    if (waited != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool set_default_browser(std::string_view desktop_id) {
    return run_quietly("xdg-settings", {"set", "default-web-browser", std::string(desktop_id)});
}

bool reload_compositor() { return run_quietly("hyprctl", {"reload"}); }

bool notify_applied(Category category, std::string_view app) {
    std::string body(category_label(category, Lang::english));
    body += " \u2192 ";
    body += app;
    return run_quietly("notify-send", {"Default Programs", body});
}

}  // namespace vorlen
