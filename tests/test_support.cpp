/*
 * Gives tests a throwaway folder, a reversible environment and a way to run code without root
 * rights. TempDir and EnvGuard undo their changes in their destructors, so their scope decides how
 * long the changes last. isolate_session joins the two by pointing session variables, set through
 * the guard, into the folder.
 */
#include "test_support.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace vorlen::testing {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vorlen-test-XXXXXX";
    // mkdtemp overwrites the X's in place, so pattern then holds the real folder name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Tests may leave read-only folders behind; make them writable so removal succeeds.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (ignored) break;
        // permissions() follows links, so links are skipped to leave their targets' modes alone.
        // The iterator enters a folder on the next increment, after its mode was widened here.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(std::string_view relpath) const {
    return path_ + "/" + std::string(relpath);
}

std::string TempDir::write(std::string_view relpath, std::string_view content) const {
    const std::string full = file(relpath);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path(), error);
    if (error) ADD_FAILURE() << "cannot create the folders of " << full << ": " << error.message();
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    // Tested after close(), which flushes, so a late write error is noticed too. The path is
    // returned even then.
    if (!out) ADD_FAILURE() << "cannot write " << full;
    return full;
}

std::string TempDir::write_executable(std::string_view relpath, std::string_view script) const {
    const std::string full = write(relpath, script);
    if (::chmod(full.c_str(), 0755) != 0) ADD_FAILURE() << "cannot make " << full << " executable";
    return full;
}

int run_unprivileged(const std::function<int()>& body) {
    // Unflushed stdio buffers would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return -1;
    // The child ends through _exit, without running destructors, so it doesn't delete the parent's
    // TempDir folders. The low 8 bits of the body's result survive: 256 arrives as 0.
    if (child == 0) {
        if (::geteuid() == 0) {
            constexpr id_t kNobody = 65534;
            // The user id goes last: once root is given up, changing the groups would be refused.
            // Exit code 125 marks a failed drop.
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                ::setresuid(kNobody, kNobody, kNobody) != 0) {
                ::_exit(125);
            }
        }
        ::_exit(body());
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // A child killed by a signal has no exit code and gives -1, as a failed fork does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

EnvGuard::~EnvGuard() {
    // Restore in reverse so the first remembered value of a name wins.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        // No stored value means the variable was unset before, so it is removed again.
        if (it->second) {
            setenv(it->first.c_str(), it->second->c_str(), 1);
        } else {
            unsetenv(it->first.c_str());
        }
    }
}

void EnvGuard::remember(const std::string& name) {
    const bool known = std::any_of(saved_.begin(), saved_.end(),
                                   [&](const auto& entry) { return entry.first == name; });
    // After two set() calls on HOME, the list still holds the value from before the first.
    if (known) return;
    const char* value = std::getenv(name.c_str());
    // Copied now, because a later setenv may invalidate the pointer. An empty value stays distinct
    // from an unset variable.
    saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
}

void EnvGuard::set(const std::string& name, const std::string& value) {
    remember(name);
    setenv(name.c_str(), value.c_str(), 1);
}

void isolate_session(EnvGuard& env, const TempDir& tmp, const std::string& lang) {
    // file() just builds paths, so none of these folders is created here.
    env.set("HOME", tmp.file("home"));
    env.set("XDG_CONFIG_HOME", tmp.file("home/.config"));
    env.set("XDG_STATE_HOME", tmp.file("home/.local/state"));
    env.set("XDG_DATA_HOME", tmp.file("home/.local/share"));
    env.set("XDG_DATA_DIRS", tmp.file("system/share"));
    env.set("XDG_CACHE_HOME", tmp.file("home/.cache"));
    env.set("PATH", tmp.file("bin"));
    env.unset("VORLEN_CONFIG_HOME");
    // These outrank LANG when messages are chosen, so an inherited value would defeat lang.
    env.unset("LC_ALL");
    env.unset("LC_MESSAGES");
    env.unset("LANGUAGE");
    env.set("LANG", lang);
}

void EnvGuard::unset(const std::string& name) {
    remember(name);
    unsetenv(name.c_str());
}

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    // An empty file sets failbit on out, not badbit on in, so it gives an empty string rather than
    // nullopt.
    if (in.bad()) return std::nullopt;
    return out.str();
}

std::vector<std::string> with_sanitizer_options(std::vector<std::string> env) {
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const char* value = std::getenv(name);
        if (value == nullptr) continue;
        // With the "=" included, an entry such as "ASAN_OPTIONS_X=1" doesn't pass for
        // ASAN_OPTIONS. An entry already in env wins over the inherited value.
        const std::string prefix = std::string(name) + "=";
        const bool present = std::any_of(env.begin(), env.end(), [&](const std::string& entry) {
            return entry.rfind(prefix, 0) == 0;
        });
        if (!present) env.push_back(prefix + value);
    }
    return env;
}

}  // namespace vorlen::testing
