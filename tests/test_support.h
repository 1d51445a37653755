#pragma once
// Helpers shared by the tests that touch the disk or the environment.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlen::testing {

// A fresh folder under TMPDIR (or /tmp), removed with everything in it when the object dies.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }

    // path()/relpath.
    std::string file(std::string_view relpath) const;

    // Writes the content to path()/relpath, creating the missing parent folders. Returns the full
    // path. A failure ends the test with a fatal message.
    std::string write(std::string_view relpath, std::string_view content) const;

    // The same, then made executable (mode 0755): a stand-in for an outside program.
    std::string write_executable(std::string_view relpath, std::string_view script) const;

  private:
    std::string path_;
};

// Changes environment variables and puts every one it touched back when it dies.
class EnvGuard {
  public:
    EnvGuard() = default;
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);

  private:
    void remember(const std::string& name);
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A session of its own under the temporary folder: HOME is home/, the XDG folders lie under it,
// the system's data folder is system/share, PATH holds only bin/, no VORLEN_CONFIG_HOME, and the
// language is LANG alone.
void isolate_session(EnvGuard& env, const TempDir& tmp, const std::string& lang);

// Runs the body in a child process and returns its exit status (-1 when it did not exit
// normally). When the tests run as root, the child first becomes the unprivileged user "nobody"
// (uid and gid 65534), so permission bits bind it as they bind a user; the folders it must reach
// have to be searchable by others. Only the exit status comes back: assert on it in the parent.
int run_unprivileged(const std::function<int()>& body);

// The environment with the sanitizers' settings of the test's own environment added
// (ASAN_OPTIONS, LSAN_OPTIONS, UBSAN_OPTIONS, when set and not already there), so that the
// programs a test starts under a sanitizer build report, and suppress, as the test does.
std::vector<std::string> with_sanitizer_options(std::vector<std::string> env);

// The whole content of a file, or nullopt when it cannot be read.
std::optional<std::string> read_file(const std::string& path);

// The names in a folder, sorted.
std::vector<std::string> names_in(const std::string& folder);

}  // namespace vorlen::testing
