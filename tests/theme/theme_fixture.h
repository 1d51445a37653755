#pragma once
// A fresh temporary folder per test, with HOME, the XDG variables and PATH pointed into it.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorlen::testing_theme {

class TempHome : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
            ::unsetenv(name);
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "vorlen-theme-XXXXXX");
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "home");
        std::filesystem::create_directories(root_ / "bin");
        ::setenv("HOME", (root_ / "home").c_str(), 1);
        ::setenv("PATH", (root_ / "bin").c_str(), 1);
    }

    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

    // Writes a file below the temporary folder, creating its folders; returns its path.
    std::string write(const std::string& relative, const std::string& content) {
        const auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        return path.string();
    }

    std::string path(const std::string& relative) const { return (root_ / relative).string(); }

    std::filesystem::path root_;

  private:
    static constexpr const char* kVariables[] = {
        "HOME",           "PATH",          "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
        "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS",   "VORLEN_CONFIG_HOME"};
    std::map<std::string, std::optional<std::string>> saved_;
};

// Counts how often the files of one folder are opened, by name. Closes are watched too: the
// kernel merges an event into an identical one still unread, and a close between two opens keeps
// them apart.
class OpenCounter {
  public:
    explicit OpenCounter(const std::string& folder) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE);
    }
    ~OpenCounter() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    bool ok() const { return fd_ >= 0; }

    // The opens seen since the last call, by file name.
    std::map<std::string, int> take() {
        std::map<std::string, int> counts;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t length = ::read(fd_, buffer, sizeof buffer);
            if (length <= 0) break;
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                if (event->len > 0 && (event->mask & IN_OPEN)) ++counts[event->name];
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return counts;
    }

  private:
    int fd_ = -1;
};

}  // namespace vorlen::testing_theme
