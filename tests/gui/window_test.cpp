// The selector as a process on a real X server. The fixture starts its own Xvfb on a free
// display number, so the tests need no xvfb-run; xdotool, xprop, xwininfo and ImageMagick look
// at and drive the window. Every wait is bounded.

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "test_support.h"

extern char** environ;

namespace vorlen {
namespace {

using namespace std::chrono_literals;
using testing::read_file;
using testing::TempDir;

// ---- processes ------------------------------------------------------------------------------

// Starts a program with its standard output and error going to files and standard input from
// the null device; -1 when it could not be started.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& out_path, const std::string& err_path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> args, envp;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    for (const std::string& var : env) envp.push_back(const_cast<char*>(var.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Waits at most `limit` for the child to end, killing it after that. The exit status, or
// nullopt when it was killed or died of a signal.
std::optional<int> wait_for(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return std::nullopt;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(20ms);
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return std::nullopt;
}

bool still_running(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

std::vector<std::string> current_environment() {
    std::vector<std::string> env;
    for (char** var = environ; *var != nullptr; ++var) env.emplace_back(*var);
    return env;
}

std::vector<std::string> with_variable(std::vector<std::string> env, const std::string& name,
                                       const std::string& value) {
    std::erase_if(env, [&](const std::string& var) { return var.starts_with(name + "="); });
    env.push_back(name + "=" + value);
    return env;
}

// ---- X11 ------------------------------------------------------------------------------------

// The client message a window manager sends for its close control, laid out as Xlib's
// XClientMessageEvent inside the 24 longs of an XEvent. Xlib's header is not included: its
// macros (None, Bool, Status) collide with GoogleTest's names.
struct CloseMessage {
    int type;
    unsigned long serial;
    int send_event;
    void* display;
    unsigned long window;
    unsigned long message_type;
    int format;
    long data[5];
};
union XEventStorage {
    CloseMessage client;
    long pad[24];
};
constexpr int kClientMessage = 33;

// Asks a window to close as a window manager's close control does (WM_DELETE_WINDOW). Xlib
// is loaded at run time, as SDL itself does, so the tests link no X library.
bool send_close_request(const std::string& display_name, unsigned long window) {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (xlib == nullptr) return false;
    const auto open_display = reinterpret_cast<void* (*)(const char*)>(dlsym(xlib, "XOpenDisplay"));
    const auto intern_atom =
        reinterpret_cast<unsigned long (*)(void*, const char*, int)>(dlsym(xlib, "XInternAtom"));
    const auto send_event = reinterpret_cast<int (*)(void*, unsigned long, int, long, void*)>(
        dlsym(xlib, "XSendEvent"));
    const auto sync = reinterpret_cast<int (*)(void*, int)>(dlsym(xlib, "XSync"));
    const auto close_display = reinterpret_cast<int (*)(void*)>(dlsym(xlib, "XCloseDisplay"));
    bool sent = false;
    if (open_display && intern_atom && send_event && sync && close_display) {
        if (void* display = open_display(display_name.c_str())) {
            XEventStorage event{};
            event.client.type = kClientMessage;
            event.client.window = window;
            event.client.message_type = intern_atom(display, "WM_PROTOCOLS", 0);
            event.client.format = 32;
            event.client.data[0] = static_cast<long>(intern_atom(display, "WM_DELETE_WINDOW", 0));
            event.client.data[1] = 0;  // CurrentTime
            sent = send_event(display, window, 0, 0, &event) != 0;
            sync(display, 0);
            close_display(display);
        }
    }
    dlclose(xlib);
    return sent;
}

// ---- fixture --------------------------------------------------------------------------------

// The build folder, where the screenshots are kept.
std::string build_dir() { return std::filesystem::path(VORLEN_BINARY).parent_path().string(); }

bool display_free(int number) {
    const std::string n = std::to_string(number);
    struct stat info {};
    return stat(("/tmp/.X11-unix/X" + n).c_str(), &info) != 0 &&
           stat(("/tmp/.X" + n + "-lock").c_str(), &info) != 0;
}

struct ToolResult {
    std::optional<int> status;
    std::string out;
};

class WindowTest : public ::testing::Test {
  protected:
    // One Xvfb for the suite. It picks a free display number itself and writes it to a pipe
    // once it accepts connections, so test processes running side by side never share one.
    static void SetUpTestSuite() { start_xvfb("2400x1600x24"); }

    // Starts the suite's Xvfb with one screen of that size and depth ("1024x600x24").
    static void start_xvfb(const char* screen) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        // -noreset: the server keeps its root properties (the X resources a test sets) when
        // the last client leaves.
        const char* argv[] = {"Xvfb",      "-displayfd", "3",   "-screen",  "0", screen,
                              "-nolisten", "tcp",        "-noreset", nullptr};
        pid_t pid = -1;
        const int error =
            posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (error != 0) {
            close(fds[0]);
            return;
        }
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (number.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < deadline && poll(&ready, 1, 100) >= 0) {
            char buffer[16];
            if ((ready.revents & (POLLIN | POLLHUP)) == 0) continue;
            const ssize_t got = read(fds[0], buffer, sizeof buffer);
            if (got <= 0) break;
            number.append(buffer, static_cast<std::size_t>(got));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return;
        }
        display_ = ":" + number.substr(0, number.find('\n'));
        xvfb_ = pid;
    }

    static void TearDownTestSuite() {
        if (xvfb_ > 0) {
            kill(xvfb_, SIGTERM);
            if (!wait_for(xvfb_, 5s)) kill(xvfb_, SIGKILL);
        }
        xvfb_ = -1;
        display_.clear();
    }

    void SetUp() override {
        if (display_.empty()) GTEST_SKIP() << "Xvfb could not be started";
        for (const char* program : {"xdg-settings", "hyprctl", "notify-send"}) {
            tmp_.write_executable(std::string("bin/") + program,
                                  std::string("#!/bin/sh\necho ") + program + " \"$@\" >> '" +
                                      tmp_.file("commands.log") + "'\n");
        }
    }

    void TearDown() override {
        if (app_ > 0 && still_running(app_)) {
            kill(app_, SIGKILL);
            waitpid(app_, nullptr, 0);
        }
    }

    // The selector's environment: every folder in the test's temporary folder, the stand-ins
    // alone on PATH, the Xvfb display; in a sanitizer run, its settings with those that
    // scripts/sanitize.sh gives the window's processes (VORLEN_WINDOW_ASAN_OPTIONS) after them.
    std::vector<std::string> app_env(const std::string& lang = "en_US.UTF-8") const {
        std::vector<std::string> env = testing::with_sanitizer_options({
            "HOME=" + tmp_.file("home"),
            "XDG_CONFIG_HOME=" + tmp_.file("config"),
            "XDG_DATA_HOME=" + tmp_.file("data"),
            "XDG_DATA_DIRS=" + tmp_.file("system-data"),
            "XDG_STATE_HOME=" + tmp_.file("state"),
            "XDG_CACHE_HOME=" + tmp_.file("cache"),
            "PATH=" + tmp_.file("bin"),
            "LANG=" + lang,
            "DISPLAY=" + display_,
        });
        const char* window_options = std::getenv("VORLEN_WINDOW_ASAN_OPTIONS");
        if (window_options != nullptr && *window_options != '\0') {
            for (std::string& var : env) {
                if (var.starts_with("ASAN_OPTIONS=")) var += std::string(":") + window_options;
            }
        }
        return env;
    }

    void start_show(const std::vector<std::string>& env) {
        app_ = spawn({VORLEN_BINARY, "show"}, env, tmp_.file("show.out"), tmp_.file("show.err"));
        ASSERT_GT(app_, 0);
    }

    // Runs a tool against the Xvfb display and returns its output.
    ToolResult tool(const std::vector<std::string>& argv, std::chrono::milliseconds limit = 10s) {
        const std::string out = tmp_.file("tool.out");
        const pid_t pid = spawn(argv, with_variable(current_environment(), "DISPLAY", display_),
                                out, tmp_.file("tool.err"));
        if (pid < 0) return {};
        ToolResult result;
        result.status = wait_for(pid, limit);
        result.out = read_file(out).value_or("");
        return result;
    }

    // The selector's window once it has drawn its first frame (a window is mapped before that:
    // on a busy machine, or while fontconfig builds its cache, clicks and screenshots would come
    // too early); 0 when it did not show within seconds. The corner is read from the screen:
    // grabbing a GL window itself can come back black.
    unsigned long find_window() {
        const ToolResult found = tool(
            {"xdotool", "search", "--sync", "--onlyvisible", "--classname", "vorlen-default-apps"});
        if (found.status != 0 || found.out.empty()) return 0;
        const unsigned long window = std::stoul(found.out);
        const std::string probe = build_dir() + "/first-frame-" + std::to_string(window) + ".png";
        for (int i = 0; i < 100; ++i) {
            const auto [x, y, w, h] = geometry(window);
            if (tool({"import", "-window", "root", "-crop",
                      "4x4+" + std::to_string(x) + "+" + std::to_string(y), "+repage", probe})
                    .status == 0) {
                const std::string corner = pixel(probe, 2, 2);
                if (!corner.empty() && corner != "#000000") break;
            }
            std::this_thread::sleep_for(100ms);
        }
        std::filesystem::remove(probe);
        return window;
    }

    void click(unsigned long window, int x, int y) {
        tool({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(x),
              std::to_string(y), "click", "1"});
        // Let the window handle the click before the next one arrives.
        std::this_thread::sleep_for(300ms);
    }

    // The window's place and size on the screen: x, y, width, height.
    std::array<int, 4> geometry(unsigned long window) {
        const ToolResult info = tool({"xwininfo", "-id", std::to_string(window)});
        std::array<int, 4> g{};
        const char* keys[] = {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:",
                              "Height:"};
        for (int i = 0; i < 4; ++i) {
            const std::size_t at = info.out.find(keys[i]);
            if (at != std::string::npos) g[i] = std::atoi(info.out.c_str() + at + std::strlen(keys[i]));
        }
        return g;
    }

    // What the screen shows of the window: a crop of the whole screen, which holds what the
    // window last put there (grabbing the window itself can come back black from a GL window).
    std::string screenshot(unsigned long window, const std::string& name) {
        std::this_thread::sleep_for(300ms);
        const std::string path = build_dir() + "/" + name;
        const auto [x, y, w, h] = geometry(window);
        // A window that has not drawn its first frame yet is black: wait for it, boundedly.
        for (int attempt = 0; attempt < 25; ++attempt) {
            const ToolResult shot =
                tool({"import", "-window", "root", "-crop",
                      std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) +
                          "+" + std::to_string(y),
                      "+repage", path});
            EXPECT_EQ(shot.status, 0) << name;
            const ToolResult peak = tool({"convert", path, "-format", "%[fx:maxima]", "info:"});
            if (std::atof(peak.out.c_str()) > 0.0) break;
            std::this_thread::sleep_for(200ms);
        }
        return path;
    }

    // "#rrggbb" of one pixel of an image.
    std::string pixel(const std::string& image, int x, int y) {
        const ToolResult result =
            tool({"convert", image, "-crop", "1x1+" + std::to_string(x) + "+" + std::to_string(y),
                  "txt:-"});
        const std::size_t hash = result.out.find('#', result.out.find('\n'));
        return hash == std::string::npos ? "" : result.out.substr(hash, 7);
    }

    // The number of pixels of exactly that colour.
    long pixels_of(const std::string& image, const std::string& colour) {
        const ToolResult result =
            tool({"convert", image, "-fill", "black", "+opaque", colour, "-fill", "white",
                  "-opaque", colour, "-format", "%[fx:round(mean*w*h)]", "info:"});
        return result.out.empty() ? -1 : std::stol(result.out);
    }

    // Closes the window as the window manager would and returns the exit status of show.
    std::optional<int> close_window(unsigned long window) {
        EXPECT_TRUE(send_close_request(display_, window));
        const auto status = wait_for(app_, 10s);
        app_ = -1;
        return status;
    }

    std::string stderr_of_show() const { return read_file(tmp_.file("show.err")).value_or(""); }

    // defaults.json once Apply has written it (Apply runs after the click's frame), or none
    // after ten seconds.
    std::optional<std::string> saved_defaults() const {
        const std::string defaults = tmp_.file("config/vorlen/defaults.json");
        for (int i = 0; i < 200 && !std::filesystem::exists(defaults); ++i) {
            std::this_thread::sleep_for(50ms);
        }
        return read_file(defaults);
    }

    TempDir tmp_;
    pid_t app_ = -1;
    static inline std::string display_;
    static inline pid_t xvfb_ = -1;
};

// Points of the 680 x 720 window: the status row's buttons and the first picker.
constexpr int kApplyX = 617, kToggleX = 130, kButtonsY = 695;
constexpr int kTerminalPickerX = 400, kTerminalPickerY = 86;

// ---- tests ----------------------------------------------------------------------------------

TEST_F(WindowTest, OpensWithTitleApplicationIdAndSizesAndClosesWithStatusZero) {
    start_show(app_env());
    const unsigned long window = find_window();
    ASSERT_NE(window, 0u) << stderr_of_show();

    const ToolResult props = tool(
        {"xprop", "-id", std::to_string(window), "WM_CLASS", "_NET_WM_NAME", "WM_NORMAL_HINTS"});
    EXPECT_NE(props.out.find("WM_CLASS(STRING) = \"vorlen-default-apps\", \"vorlen-default-apps\""),
              std::string::npos)
        << props.out;
    EXPECT_NE(props.out.find("_NET_WM_NAME(UTF8_STRING) = \"Vorlen — Default Applications\""),
              std::string::npos)
        << props.out;
    EXPECT_NE(props.out.find("program specified minimum size: 560 by 400"), std::string::npos)
        << props.out;
    const ToolResult info = tool({"xwininfo", "-id", std::to_string(window)});
    EXPECT_NE(info.out.find("Width: 680\n"), std::string::npos) << info.out;
    EXPECT_NE(info.out.find("Height: 720\n"), std::string::npos) << info.out;

    const std::string shot = screenshot(window, "selector-en-dark.png");
    // The default dark theme fills the grid's empty area with its near-black background.
    EXPECT_EQ(pixel(shot, 340, 600), "#111316");

    EXPECT_EQ(close_window(window), 0) << stderr_of_show();
    EXPECT_EQ(stderr_of_show(), "");
    // Nothing is saved or applied on the way out.
    EXPECT_FALSE(std::filesystem::exists(tmp_.file("config/vorlen/defaults.json")));
    EXPECT_FALSE(read_file(tmp_.file("commands.log")).has_value());
}

TEST_F(WindowTest, ApplyClickWritesTheDefaultsAndTheAssociations) {
    // An installed built-in default gets its associations; the others are left alone.
    tmp_.write_executable("bin/zathura", "#!/bin/sh\nexit 0\n");
    tmp_.write("data/applications/org.pwmt.zathura.desktop",
               "[Desktop Entry]\nType=Application\nName=Zathura\nExec=zathura %U\n");
    start_show(app_env());
    const unsigned long window = find_window();
    ASSERT_NE(window, 0u) << stderr_of_show();
    click(window, kApplyX, kButtonsY);
    const std::string defaults = tmp_.file("config/vorlen/defaults.json");
    const std::string mimeapps = tmp_.file("config/mimeapps.list");
    for (int i = 0; i < 100 && !std::filesystem::exists(mimeapps); ++i) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(read_file(defaults), std::optional<std::string>("{\n  \"version\": 1\n}\n"));
    const auto associations = read_file(mimeapps);
    ASSERT_TRUE(associations.has_value());
    EXPECT_NE(associations->find("[Default Applications]"), std::string::npos);
    EXPECT_NE(associations->find("application/pdf=org.pwmt.zathura.desktop"), std::string::npos)
        << *associations;
    EXPECT_EQ(associations->find("image/png="), std::string::npos) << *associations;
    EXPECT_EQ(close_window(window), 0) << stderr_of_show();
}

TEST_F(WindowTest, PickThenCloseLeavesTheFilesAndPickThenApplySavesThePick) {
    for (const bool apply : {false, true}) {
        SCOPED_TRACE(apply ? "apply" : "close");
        std::filesystem::remove_all(tmp_.file("config"));
        start_show(app_env());
        const unsigned long window = find_window();
        ASSERT_NE(window, 0u) << stderr_of_show();
        click(window, kToggleX, kButtonsY);  // Show all: the catalogue's terminals
        click(window, kTerminalPickerX, kTerminalPickerY);
        // The list opens below the picker at its first entry (the default, kitty); the third
        // entry is alacritty, the catalogue's second terminal.
        click(window, kTerminalPickerX, kTerminalPickerY + 10 + 8 + 17 * 2 + 6);
        if (apply) {
            click(window, kApplyX, kButtonsY);
            const auto saved = saved_defaults();
            ASSERT_TRUE(saved.has_value());
            EXPECT_NE(saved->find("\"terminal\": \"alacritty\""), std::string::npos) << *saved;
            // The status row now reads "1 category updated ✓": kept for a look at the glyphs.
            screenshot(window, "selector-en-applied.png");
        }
        EXPECT_EQ(close_window(window), 0) << stderr_of_show();
        if (!apply) {
            EXPECT_FALSE(std::filesystem::exists(tmp_.file("config/vorlen/defaults.json")));
            EXPECT_FALSE(std::filesystem::exists(tmp_.file("config/mimeapps.list")));
        }
    }
}

// The desktop opens images in Eye of GNOME and PDFs in Evince; the user changes only the browser
// in the window and presses Apply: those lines stay, and nothing else is written.
TEST_F(WindowTest, ApplyAfterChangingOnlyTheBrowserKeepsTheDesktopsOtherPrograms) {
    const std::pair<const char*, const char*> installed[] = {
        {"org.gnome.eog.desktop", "eog"},   {"org.gnome.Evince.desktop", "evince"},
        {"imv.desktop", "imv"},             {"org.pwmt.zathura.desktop", "zathura"},
        {"chromium.desktop", "chromium"},   {"kitty.desktop", "kitty"},
    };
    for (const auto& [desktop_id, program] : installed) {
        tmp_.write_executable(std::string("bin/") + program, "#!/bin/sh\nexit 0\n");
        tmp_.write(std::string("data/applications/") + desktop_id,
                   std::string("[Desktop Entry]\nType=Application\nName=") + program +
                       "\nExec=" + program + " %U\n");
    }
    const std::string associations =
        "[Default Applications]\nimage/png=org.gnome.eog.desktop;\n"
        "application/pdf=org.gnome.Evince.desktop;\n";

    // The image and PDF rows' faces (the sixth and seventh pickers) as a window shows them with
    // the pointer away from them.
    const std::string faces = "420x42+238+" + std::to_string(79 + 28 * 5);
    const auto shoot_faces = [&](const std::string& name) {
        start_show(app_env());
        const unsigned long window = find_window();
        EXPECT_NE(window, 0u) << stderr_of_show();
        tool({"xdotool", "mousemove", "--window", std::to_string(window), "10", "600"});
        const std::string shot = screenshot(window, name);
        EXPECT_EQ(close_window(window), 0) << stderr_of_show();
        return shot;
    };
    const auto differing = [&](const std::string& a, const std::string& b) {
        tool({"compare", "-metric", "AE", "-extract", faces, a, b, "null:"});
        // compare prints the count of differing pixels on standard error.
        return std::atol(read_file(tmp_.file("tool.err")).value_or("-1").c_str());
    };
    // What the faces look like with Eye of GNOME and Evince saved as the choices, and with the
    // built-in defaults where nothing opens those types.
    tmp_.write("config/vorlen/defaults.json",
               "{\"image_viewer\": \"eog\", \"pdf_viewer\": \"evince\"}");
    const std::string mimeapps = tmp_.write("config/mimeapps.list", associations);
    const std::string saved_faces = shoot_faces("selector-in-use-saved.png");
    std::filesystem::remove(mimeapps);
    std::filesystem::remove(tmp_.file("config/vorlen/defaults.json"));
    const std::string builtin_faces = shoot_faces("selector-in-use-builtin.png");
    tmp_.write("config/mimeapps.list", associations);

    start_show(app_env());
    const unsigned long window = find_window();
    ASSERT_NE(window, 0u) << stderr_of_show();
    // With nothing saved, the two rows show the programs the desktop opens, as saved choices
    // of them would.
    tool({"xdotool", "mousemove", "--window", std::to_string(window), "10", "600"});
    const std::string opened_faces = screenshot(window, "selector-in-use.png");
    EXPECT_EQ(differing(opened_faces, saved_faces), 0);
    EXPECT_GT(differing(opened_faces, builtin_faces), 100);
    // The browser is the fifth picker; its list holds "xdg (system default)", then Chromium.
    constexpr int kBrowserPickerY = kTerminalPickerY + 28 * 4;
    click(window, kTerminalPickerX, kBrowserPickerY);
    click(window, kTerminalPickerX, kBrowserPickerY + 10 + 8 + 17 + 6);
    click(window, kApplyX, kButtonsY);
    std::optional<std::string> written;
    for (int i = 0; i < 100; ++i) {
        written = read_file(mimeapps);
        if (written && written->find("chromium") != std::string::npos) break;
        std::this_thread::sleep_for(50ms);
    }
    screenshot(window, "selector-apply-browser-only.png");
    EXPECT_EQ(close_window(window), 0) << stderr_of_show();
    EXPECT_EQ(written, std::optional<std::string>(
                           "[Default Applications]\nimage/png=org.gnome.eog.desktop;\n"
                           "application/pdf=org.gnome.Evince.desktop;\n"
                           "x-scheme-handler/http=chromium.desktop;\n"
                           "x-scheme-handler/https=chromium.desktop;\n"
                           "text/html=chromium.desktop;\n"));
    EXPECT_EQ(read_file(tmp_.file("config/vorlen/defaults.json")),
              std::optional<std::string>("{\n  \"version\": 1,\n  \"browser\": \"chromium\"\n}\n"));
    EXPECT_FALSE(std::filesystem::exists(tmp_.file("config/xdg-terminals.list")));
    // One browser command, one notification, one reload.
    const std::string log = read_file(tmp_.file("commands.log")).value_or("");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
}

TEST_F(WindowTest, StylesheetColourShowsOnScreen) {
    // The sibling calendar's cached theme is read last and wins.
    tmp_.write("cache/vorlen-calendar/theme.css", "@define-color vorlen_accent #ff00ff;\n");
    start_show(app_env());
    const unsigned long window = find_window();
    ASSERT_NE(window, 0u) << stderr_of_show();
    const std::string shot = screenshot(window, "selector-en-magenta.png");
    // At least the Apply button's fill (110 x 26) is the accent.
    EXPECT_GT(pixels_of(shot, "#FF00FF"), 2000);
    EXPECT_EQ(close_window(window), 0) << stderr_of_show();
}

TEST_F(WindowTest, ScreenshotsInBothLanguagesAndThemes) {
    struct Case {
        const char* lang;
        const char* theme;
        const char* file;
    };
    const Case cases[] = {
        {"pt_BR.UTF-8", "", "selector-pt-dark.png"},
        {"en_US.UTF-8", "vorlen-light-dawn", "selector-en-light.png"},
        {"pt_BR.UTF-8", "vorlen-light-dawn", "selector-pt-light.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::filesystem::remove_all(tmp_.file("config"));
        if (*c.theme != '\0') tmp_.write("config/vorlen/.active-theme", c.theme);
        start_show(app_env(c.lang));
        const unsigned long window = find_window();
        ASSERT_NE(window, 0u) << stderr_of_show();
        const std::string shot = screenshot(window, c.file);
        const std::string background = pixel(shot, 340, 600);
        ASSERT_EQ(background.size(), 7u);
        const int red = std::stoi(background.substr(1, 2), nullptr, 16);
        if (*c.theme != '\0') {
            EXPECT_GT(red, 0xC0) << background;
        } else {
            EXPECT_LT(red, 0x40) << background;
        }
        EXPECT_EQ(close_window(window), 0) << stderr_of_show();
    }
}

TEST_F(WindowTest, DisplayWithoutServerGivesTheGuiError) {
    // Servers started with -displayfd take the low numbers; look for a free one far above.
    int free_number = 990;
    while (free_number > 500 && !display_free(free_number)) --free_number;
    std::vector<std::string> env =
        with_variable(app_env(), "DISPLAY", ":" + std::to_string(free_number));
    start_show(env);
    EXPECT_EQ(wait_for(app_, 10s), 1);
    app_ = -1;
    EXPECT_TRUE(stderr_of_show().starts_with("vorlen-default-apps: GUI error: "))
        << stderr_of_show();

    // An empty WAYLAND_DISPLAY is a session too; nothing answers it here.
    std::erase_if(env, [](const std::string& var) { return var.starts_with("DISPLAY="); });
    env.push_back("WAYLAND_DISPLAY=");
    std::filesystem::create_directory(tmp_.file("runtime"));
    chmod(tmp_.file("runtime").c_str(), 0700);
    env.push_back("XDG_RUNTIME_DIR=" + tmp_.file("runtime"));
    env = with_variable(env, "LANG", "pt_BR.UTF-8");
    start_show(env);
    EXPECT_EQ(wait_for(app_, 10s), 1);
    app_ = -1;
    EXPECT_TRUE(stderr_of_show().starts_with("vorlen-default-apps: erro na interface: "))
        << stderr_of_show();
}

// Wayland: weston runs nested in the Xvfb as an X11 client (its headless back end offers no
// input seat, which SDL does not survive) and the selector gets only WAYLAND_DISPLAY. The
// compositor, the only X client on the screen, shows what it composes on the root window.
class WaylandWindowTest : public WindowTest {
  protected:
    // Starts weston on the Xvfb; false when it is missing or did not start (its error in
    // weston.err).
    bool start_weston() {
        runtime_ = tmp_.file("runtime");
        std::filesystem::create_directory(runtime_);
        chmod(runtime_.c_str(), 0700);
        weston_ = spawn({"weston", "--backend=x11-backend.so", "--width=1200", "--height=1000",
                         "--socket=vorlen-test", "--idle-time=0"},
                        with_variable(with_variable(current_environment(), "DISPLAY", display_),
                                      "XDG_RUNTIME_DIR", runtime_),
                        tmp_.file("weston.out"), tmp_.file("weston.err"));
        if (weston_ < 0) return false;
        for (int i = 0; i < 250 && !std::filesystem::exists(runtime_ + "/vorlen-test"); ++i) {
            std::this_thread::sleep_for(20ms);
        }
        return std::filesystem::exists(runtime_ + "/vorlen-test");
    }

    void TearDown() override {
        WindowTest::TearDown();
        if (weston_ > 0) {
            kill(weston_, SIGTERM);
            if (!wait_for(weston_, 5s)) kill(weston_, SIGKILL);
        }
        weston_ = -1;
    }

    // The selector's environment with the compositor's socket instead of the X display.
    std::vector<std::string> wayland_env() const {
        std::vector<std::string> env = app_env();
        std::erase_if(env, [](const std::string& var) { return var.starts_with("DISPLAY="); });
        env.push_back("WAYLAND_DISPLAY=vorlen-test");
        env.push_back("XDG_RUNTIME_DIR=" + runtime_);
        return env;
    }

    // SDL turns SIGTERM into a quit request: the window closes and show ends normally.
    void quit_show() {
        kill(app_, SIGTERM);
        EXPECT_EQ(wait_for(app_, 10s), 0) << stderr_of_show();
        app_ = -1;
    }

    std::string runtime_;
    pid_t weston_ = -1;
};

TEST_F(WaylandWindowTest, WaylandSessionShowsTheWindow) {
    if (!start_weston()) {
        if (weston_ < 0) GTEST_SKIP() << "no weston";
        FAIL() << "weston did not start: " << read_file(tmp_.file("weston.err")).value_or("");
    }
    tmp_.write("cache/vorlen-calendar/theme.css", "@define-color vorlen_accent #ff00ff;\n");
    start_show(wayland_env());

    // The compositor, the only X client on the screen, shows what it composes: wait for the
    // accent to appear.
    const std::string shot = build_dir() + "/selector-wayland.png";
    long accent = 0;
    for (int i = 0; i < 40 && accent < 2000 && still_running(app_); ++i) {
        std::this_thread::sleep_for(250ms);
        if (tool({"import", "-window", "root", shot}).status == 0) {
            accent = pixels_of(shot, "#FF00FF");
        }
    }
    EXPECT_GT(accent, 2000) << stderr_of_show();
    quit_show();
}

// weston leaves the title bar to the window: SDL asks libdecor for it, and libdecor draws it
// only through a plugin (the setup script installs Debian's cairo one). The title bar is part
// of the window's own surface, right above its panels; without a plugin there is none, and no
// close button either.
TEST_F(WaylandWindowTest, TheWindowHasATitleBarWithACloseButtonAndNoneWithoutThePlugin) {
    if (!start_weston()) {
        if (weston_ < 0) GTEST_SKIP() << "no weston";
        FAIL() << "weston did not start: " << read_file(tmp_.file("weston.err")).value_or("");
    }
    // Panels of one pure colour, so the window's content is found on the screen.
    tmp_.write("cache/vorlen-calendar/theme.css",
               "@define-color vorlen_bg #00ff00;\n@define-color vorlen_bg_alpha #00ff00;\n");
    std::filesystem::create_directory(tmp_.file("no-plugins"));
    struct Shown {
        int x = 0, y = 0, w = 0, h = 0;  // the panels' bounding box on the screen
        std::string shot;
    };
    const auto show_and_find = [&](const std::vector<std::string>& env, const std::string& name) {
        start_show(env);
        Shown shown;
        shown.shot = build_dir() + "/" + name;
        for (int i = 0; i < 40 && still_running(app_); ++i) {
            std::this_thread::sleep_for(250ms);
            if (tool({"import", "-window", "root", shown.shot}).status != 0) continue;
            if (pixels_of(shown.shot, "#00FF00") < 200000) continue;
            const ToolResult box = tool({"convert", shown.shot, "-fill", "black", "+opaque",
                                         "#00FF00", "-format", "%@", "info:"});
            if (std::sscanf(box.out.c_str(), "%dx%d+%d+%d", &shown.w, &shown.h, &shown.x,
                            &shown.y) == 4) {
                break;
            }
        }
        return shown;
    };
    // The colours of a strip of the screen, most common first.
    const auto strip = [&](const std::string& shot, int x, int y, int w, int h) {
        const ToolResult result =
            tool({"convert", shot, "-crop",
                  std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" +
                      std::to_string(y),
                  "+repage", "-format", "%c", "histogram:info:-"});
        std::vector<std::pair<long, std::string>> found;
        std::size_t at = 0;
        while (at < result.out.size()) {
            const std::size_t end = result.out.find('\n', at);
            const std::string line = result.out.substr(at, end - at);
            at = end == std::string::npos ? result.out.size() : end + 1;
            const std::size_t hash = line.find('#');
            if (hash != std::string::npos) {
                found.push_back({std::atol(line.c_str()), line.substr(hash, 7)});
            }
        }
        std::sort(found.rbegin(), found.rend());
        return found;
    };

    // With the plugin: above the panels, a flat bar as wide as the window; at its right end,
    // the close button's cross on it.
    const Shown decorated = show_and_find(wayland_env(), "selector-wayland-title-bar.png");
    ASSERT_GT(decorated.w, 600) << stderr_of_show();
    const auto bar = strip(decorated.shot, decorated.x + 8, decorated.y - 16, 100, 10);
    ASSERT_FALSE(bar.empty());
    EXPECT_EQ(bar.size(), 1u) << "the bar's left end is one flat colour";
    EXPECT_NE(bar[0].second, "#00FF00");
    const auto bar_right = strip(decorated.shot, decorated.x + decorated.w - 100,
                                 decorated.y - 16, 60, 10);
    ASSERT_FALSE(bar_right.empty());
    EXPECT_EQ(bar_right[0].second, bar[0].second) << "the bar spans the window";
    const auto close_button =
        strip(decorated.shot, decorated.x + decorated.w - 30, decorated.y - 20, 28, 18);
    ASSERT_FALSE(close_button.empty());
    EXPECT_EQ(close_button[0].second, bar[0].second);
    EXPECT_GE(close_button.size(), 3u) << "a cross drawn on the bar";
    EXPECT_EQ(stderr_of_show().find("No plugins found"), std::string::npos) << stderr_of_show();
    quit_show();

    // Without a plugin the same place shows the desktop behind the window, not the bar.
    const Shown bare =
        show_and_find(with_variable(wayland_env(), "LIBDECOR_PLUGIN_DIR", tmp_.file("no-plugins")),
                      "selector-wayland-no-plugin.png");
    ASSERT_GT(bare.w, 600) << stderr_of_show();
    const auto above = strip(bare.shot, bare.x + 8, bare.y - 16, 100, 10);
    ASSERT_FALSE(above.empty());
    EXPECT_NE(above[0].second, bar[0].second);
    EXPECT_NE(stderr_of_show().find("No plugins found"), std::string::npos) << stderr_of_show();
    quit_show();
}

}  // namespace
}  // namespace vorlen

#include "theme/theme.h"
#include "theme/visuals.h"

namespace vorlen {
namespace {

// ---- helpers of the tests below ------------------------------------------------------------

struct Region {
    int x, y, w, h;
    const char* what;
};

// The themes the look tests go through: the built-in dark and light ones, and a custom one that
// gives only a light background and dark text (surfaces, accent and focus stay dark).
struct LookTheme {
    const char* what;
    const char* tag;  // in the screenshots' names
    const char* active_theme;
    const char* custom_css;
};
constexpr LookTheme kLookThemes[] = {
    {"dark", "dark", "", ""},
    {"light", "light", "vorlen-light-dawn", ""},
    {"partial custom", "custom", "",
     "@define-color vorlen_bg #f2f2f2;\n@define-color vorlen_bg_alpha #f2f2f2;\n"
     "@define-color vorlen_fg #1a1a1a;\n"},
};

class WindowLookTest : public WindowTest {
  protected:
    // The theme of the next window: no saved settings and no stylesheet but the theme's own.
    void use_theme(const LookTheme& theme) {
        std::filesystem::remove_all(tmp_.file("config"));
        std::filesystem::remove_all(tmp_.file("cache"));
        if (*theme.active_theme != '\0') {
            tmp_.write("config/vorlen/.active-theme", theme.active_theme);
        }
        if (*theme.custom_css != '\0') {
            tmp_.write("cache/vorlen-calendar/theme.css", theme.custom_css);
        }
    }

    std::vector<std::pair<long, Color>> colours(const std::string& image, const Region& r) {
        const ToolResult result =
            tool({"convert", image, "-crop",
                  std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) +
                      "+" + std::to_string(r.y),
                  "+repage", "-format", "%c", "histogram:info:-"});
        std::vector<std::pair<long, Color>> out;
        std::size_t at = 0;
        while (at < result.out.size()) {
            const std::size_t end = result.out.find('\n', at);
            const std::string line = result.out.substr(at, end - at);
            at = end == std::string::npos ? result.out.size() : end + 1;
            const std::size_t hash = line.find('#');
            if (hash == std::string::npos || line.size() < hash + 7) continue;
            const auto byte = [&](int i) {
                return std::uint8_t(std::stoi(line.substr(hash + 1 + 2 * i, 2), nullptr, 16));
            };
            out.push_back({std::atol(line.c_str()), Color{byte(0), byte(1), byte(2), 255}});
        }
        return out;
    }

    // The contrast of a region's text: its most common colour is the background, and the text
    // is the colour farthest from it (the full-coverage pixels of the glyphs).
    double text_contrast(const std::string& image, const Region& r) {
        const auto found = colours(image, r);
        if (found.empty()) return 0.0;
        const Color background =
            std::max_element(found.begin(), found.end(), [](const auto& a, const auto& b) {
                return a.first < b.first;
            })->second;
        double best = 1.0;
        for (const auto& [count, colour] : found) {
            best = std::max(best, contrast_ratio(colour, background));
        }
        return best;
    }

    // Writes desktop entries, with stand-ins on PATH, whose names are in several scripts.
    void write_international_entries() {
        const std::pair<const char*, const char*> programs[] = {
            {"kitty", "Терминал Kitty"}, {"foot", "Ωμέγα"},       {"firefox", "山田 ブラウザ"},
            {"mpv", "ملف الفيديو"},     {"imv", "Émoji 😀 viewer"},
        };
        for (const auto& [id, name] : programs) {
            tmp_.write_executable(std::string("bin/") + id, "#!/bin/sh\nexit 0\n");
            tmp_.write(std::string("data/applications/") + id + ".desktop",
                       std::string("[Desktop Entry]\nType=Application\nName=") + name +
                           "\nExec=" + id + "\n");
        }
    }

    // Waits up to ten seconds for show to end; its exit status.
    std::optional<int> wait_for_exit() {
        const auto status = wait_for(app_, 10s);
        app_ = -1;
        return status;
    }

    // Keys typed as a person would (XTest), into the window under the pointer.
    void keys(unsigned long window, const std::vector<std::string>& names) {
        tool({"xdotool", "mousemove", "--window", std::to_string(window), "600", "600"});
        std::vector<std::string> argv{"xdotool", "key", "--delay", "120"};
        argv.insert(argv.end(), names.begin(), names.end());
        tool(argv);
        std::this_thread::sleep_for(300ms);
    }

    // Keys typed with no pause at all between them, into the window under the pointer, which
    // rests on the header.
    void fast_keys(unsigned long window, const std::vector<std::string>& names) {
        tool({"xdotool", "mousemove", "--window", std::to_string(window), "5", "5"});
        std::vector<std::string> argv{"xdotool", "key", "--delay", "0"};
        argv.insert(argv.end(), names.begin(), names.end());
        tool(argv);
        std::this_thread::sleep_for(300ms);
    }

    int frames_logged() const {
        const std::string log = read_file(tmp_.file("frames.log")).value_or("");
        return int(std::count(log.begin(), log.end(), '\n'));
    }
};

// Regions of the 680 x 720 window holding one text each, over one background.
constexpr Region kTitleText{8, 14, 200, 20, "title"};
constexpr Region kPathText{8, 36, 300, 11, "settings path"};
constexpr Region kNameText{22, 79, 60, 14, "category name"};
constexpr Region kFaceText{238, 79, 160, 14, "picker face"};
constexpr Region kRescanText{26, 687, 60, 15, "Rescan"};
constexpr Region kApplyText{590, 687, 56, 15, "Apply"};

// ---- 1. every script ------------------------------------------------------------------------

TEST_F(WindowLookTest, NamesInEveryScriptAreDrawnNotQuestionMarks) {
    write_international_entries();
    start_show(app_env());
    const unsigned long window = find_window();
    ASSERT_NE(window, 0u) << stderr_of_show();
    tool({"xdotool", "windowsize", std::to_string(window), "900", "560"});
    tool({"xdotool", "mousemove", "--window", std::to_string(window), "10", "400"});
    const std::string shot = screenshot(window, "selector-scripts.png");
    EXPECT_EQ(close_window(window), 0) << stderr_of_show();

    // The same window with every non-Latin name written as question marks must look different
    // in each picker face that carries one.
    const std::pair<const char*, const char*> asked[] = {
        {"kitty", "???????? Kitty"}, {"foot", "?????"}, {"firefox", "?? ????"},
        {"mpv", "??? ???????"},     {"imv", "?moji ? viewer"},
    };
    for (const auto& [id, name] : asked) {
        tmp_.write(std::string("data/applications/") + id + ".desktop",
                   std::string("[Desktop Entry]\nType=Application\nName=") + name +
                       "\nExec=" + id + "\n");
    }
    start_show(app_env());
    const unsigned long plain = find_window();
    ASSERT_NE(plain, 0u);
    tool({"xdotool", "windowsize", std::to_string(plain), "900", "560"});
    tool({"xdotool", "mousemove", "--window", std::to_string(plain), "10", "400"});
    const std::string marks = screenshot(plain, "selector-question-marks.png");
    EXPECT_EQ(close_window(plain), 0);

    // Rows: terminal (kitty), file manager, text editor, terminal editor, browser (firefox is
    // installed but xdg stays the choice), image viewer (imv), PDF, video (mpv).
    for (const int row : {0, 5, 7}) {
        SCOPED_TRACE(row);
        const std::string crop = "500x14+238+" + std::to_string(79 + 28 * row);
        const ToolResult diff =
            tool({"compare", "-metric", "AE", "-extract", crop, shot, marks, "null:"});
        // compare prints the count of differing pixels on standard error.
        const std::string count = read_file(tmp_.file("tool.err")).value_or("0");
        EXPECT_GT(std::atol(count.c_str()), 20) << count;
    }
}

// A saved choice that the desktop does not follow: a muted line under its picker names what
// opens instead, in both languages; kept as screenshots for a look.
TEST_F(WindowLookTest, TheLineUnderAPickerNamesWhatOpensInstead) {
    for (const auto& [program, desktop_id, name] :
         {std::tuple{"feh", "feh.desktop", "feh"},
          std::tuple{"eog", "org.gnome.eog.desktop", "Eye of GNOME"}}) {
        tmp_.write_executable(std::string("bin/") + program, "#!/bin/sh\nexit 0\n");
        tmp_.write(std::string("data/applications/") + desktop_id,
                   std::string("[Desktop Entry]\nType=Application\nName=") + name +
                       "\nExec=" + program + " %U\n");
    }
    tmp_.write("config/vorlen/defaults.json", "{\"image_viewer\": \"feh\"}");
    tmp_.write("config/mimeapps.list",
               "[Default Applications]\nimage/png=org.gnome.eog.desktop;\n");
    // The strip under the image viewer's picker, where the line is drawn.
    const Region under_picker{240, 79 + 28 * 5 + 18, 300, 10, "under the image viewer's picker"};
    for (const char* lang : {"en_US.UTF-8", "pt_BR.UTF-8"}) {
        SCOPED_TRACE(lang);
        start_show(app_env(lang));
        const unsigned long window = find_window();
        ASSERT_NE(window, 0u) << stderr_of_show();
        tool({"xdotool", "mousemove", "--window", std::to_string(window), "10", "600"});
        const std::string shot =
            screenshot(window, std::string("selector-opens-instead-") + lang[0] + lang[1] + ".png");
        EXPECT_GE(text_contrast(shot, under_picker), kTextContrast);
        EXPECT_EQ(close_window(window), 0) << stderr_of_show();
    }
}

// ---- 2. keyboard ----------------------------------------------------------------------------

TEST_F(WindowLookTest, EscapeCtrlQAndCtrlWCloseTheWindowAndDropPicks) {
    for (const char* keys : {"Escape", "ctrl+q", "ctrl+w"}) {
        SCOPED_TRACE(keys);
        start_show(app_env());
        const unsigned long window = find_window();
        ASSERT_NE(window, 0u) << stderr_of_show();
        // A pick by keyboard first: open the focused first picker, go down one, take it.
        this->keys(window, {"space", "Down", "Return", keys});
        EXPECT_EQ(wait_for_exit(), 0);
        EXPECT_FALSE(std::filesystem::exists(tmp_.file("config/vorlen/defaults.json")));
    }
}

TEST_F(WindowLookTest, EscapeInAnOpenListClosesOnlyTheList) {
    start_show(app_env());
    const unsigned long window = find_window();
    ASSERT_NE(window, 0u) << stderr_of_show();
    keys(window, {"space", "Escape"});
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(still_running(app_));
    // A second Escape, with no list open, closes the window.
    keys(window, {"Escape"});
    EXPECT_EQ(wait_for_exit(), 0);
}

// Typing into the open list filters it, Enter picks the first match, Apply saves it; Escape
// empties the text before it closes the list.
TEST_F(WindowLookTest, TypingIntoAnOpenListFiltersItAndEnterPicksTheFirstMatch) {
    for (const char* program : {"alacritty", "foot", "kitty"}) {
        tmp_.write_executable(std::string("bin/") + program, "#!/bin/sh\nexit 0\n");
    }
    start_show(app_env());
    unsigned long window = find_window();
    ASSERT_NE(window, 0u) << stderr_of_show();
    // The first picker has the keyboard: Space opens the terminals, "FO" leaves Foot alone.
    keys(window, {"space", "shift+f", "o"});
    screenshot(window, "selector-filter-typed.png");
    keys(window, {"Return"});
    click(window, kApplyX, kButtonsY);
    const std::string defaults = tmp_.file("config/vorlen/defaults.json");
    const auto saved = saved_defaults();
    ASSERT_TRUE(saved.has_value());
    EXPECT_NE(saved->find("\"terminal\": \"foot\""), std::string::npos) << *saved;
    EXPECT_EQ(close_window(window), 0) << stderr_of_show();

    // Escape with text empties it and leaves the list open; the next closes the list, the one
    // after that the window. The pick is as it was.
    std::filesystem::remove(defaults);
    start_show(app_env());
    window = find_window();
    ASSERT_NE(window, 0u) << stderr_of_show();
    keys(window, {"space", "a", "l", "Escape", "Escape"});
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(still_running(app_));
    keys(window, {"Escape"});
    EXPECT_EQ(wait_for_exit(), 0);
    EXPECT_FALSE(std::filesystem::exists(defaults));
}

TEST_F(WindowLookTest, FocusRingShowsOnTheFirstPickerFromTheStartAndTabMovesIt) {
    start_show(app_env());
    const unsigned long window = find_window();
    ASSERT_NE(window, 0u) << stderr_of_show();
    // The ring runs 4 pixels outside the picker: the strip just above the first picker holds
    // it, the strip above the second does not (each strip lies between the ring below one
    // picker and the next picker's edge).
    const Region above_first{300, 69, 200, 5, "above the first picker"};
    const Region above_second{300, 100, 200, 3, "above the second picker"};
    const std::string start = screenshot(window, "selector-focus-start.png");
    EXPECT_GT(colours(start, above_first).size(), 1u);
    EXPECT_EQ(colours(start, above_second).size(), 1u);
    // The ring keeps 3:1 against the panel.
    EXPECT_GE(text_contrast(start, above_first), kFocusRingContrast);

    keys(window, {"Tab"});
    const std::string next = screenshot(window, "selector-focus-tab.png");
    EXPECT_EQ(colours(next, above_first).size(), 1u);
    EXPECT_GT(colours(next, above_second).size(), 1u);

    // Holding Ctrl while pressing Tab opens no window switcher: the screen shows only the ring
    // moving on.
    keys(window, {"ctrl+Tab"});
    const std::string switched = screenshot(window, "selector-focus-ctrl-tab.png");
    const Region above_third{300, 128, 200, 3, "above the third picker"};
    EXPECT_GT(colours(switched, above_third).size(), 1u);
    EXPECT_EQ(colours(switched, above_second).size(), 1u);
    EXPECT_EQ(close_window(window), 0) << stderr_of_show();
}

// ---- 3. HiDPI on X11 ------------------------------------------------------------------------

TEST_F(WindowLookTest, XftDpiAndGdkScaleScaleTheWindowAndItsText) {
    // The height of the header's text block, from the first text row to the last, in pixels.
    const auto header_text_height = [&](const std::string& shot, int header_bottom) {
        const ToolResult trimmed =
            tool({"convert", shot, "-crop", "600x" + std::to_string(header_bottom) + "+4+4",
                  "+repage", "-fuzz", "10%", "-trim", "-format", "%h", "info:"});
        return std::atoi(trimmed.out.c_str());
    };
    start_show(app_env());
    unsigned long window = find_window();
    ASSERT_NE(window, 0u) << stderr_of_show();
    const int normal = header_text_height(screenshot(window, "selector-96dpi.png"), 50);
    EXPECT_EQ(close_window(window), 0) << stderr_of_show();

    struct Case {
        const char* what;
        bool resource;
        const char* gdk_scale;
    };
    for (const Case& c : {Case{"Xft.dpi 192", true, nullptr}, Case{"GDK_SCALE 2", false, "2"}}) {
        SCOPED_TRACE(c.what);
        if (c.resource) {
            // What xrdb or a desktop's settings daemon leaves on the root window.
            ASSERT_EQ(tool({"xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
                            "RESOURCE_MANAGER", "Xft.antialias:\t1\nXft.dpi:\t192\n"})
                          .status,
                      0);
        }
        std::vector<std::string> env = app_env();
        if (c.gdk_scale != nullptr) env.push_back(std::string("GDK_SCALE=") + c.gdk_scale);
        start_show(env);
        window = find_window();
        ASSERT_NE(window, 0u) << stderr_of_show();
        const auto [x, y, w, h] = geometry(window);
        EXPECT_EQ(w, 1360);
        EXPECT_EQ(h, 1440);
        const int doubled = header_text_height(
            screenshot(window, c.resource ? "selector-192dpi.png" : "selector-gdk-scale-2.png"),
            100);
        EXPECT_NEAR(double(doubled) / double(normal), 2.0, 0.25) << doubled << " / " << normal;
        EXPECT_EQ(close_window(window), 0) << stderr_of_show();
        if (c.resource) tool({"xprop", "-root", "-remove", "RESOURCE_MANAGER"});
    }
}

// ---- 4. readable colours --------------------------------------------------------------------

TEST_F(WindowLookTest, EveryTextKeepsItsContrastInTheBuiltInAndAPartialCustomTheme) {
    for (const LookTheme& c : kLookThemes) {
        SCOPED_TRACE(c.what);
        use_theme(c);
        start_show(app_env());
        const unsigned long window = find_window();
        ASSERT_NE(window, 0u) << stderr_of_show();
        // The pointer away from every widget, and the focus ring on the first picker moved away
        // (Shift+Tab puts it on Apply) so only text differs from its background.
        tool({"xdotool", "mousemove", "--window", std::to_string(window), "600", "500"});
        click(window, kApplyX, kButtonsY);
        const std::string shot = screenshot(window, std::string("selector-contrast-") + c.tag + ".png");
        for (const Region& r : {kTitleText, kPathText, kNameText, kFaceText, kRescanText,
                                Region{400, 688, 150, 13, "status message"}}) {
            SCOPED_TRACE(r.what);
            EXPECT_GE(text_contrast(shot, r), kTextContrast);
        }
        // The pickers' arrows are graphics, kept at 3:1 at least.
        EXPECT_GE(text_contrast(shot, Region{652, 80, 18, 12, "picker arrow"}), kFocusRingContrast);
        // The open list: its first entry is the selected one.
        click(window, kTerminalPickerX, kTerminalPickerY);
        tool({"xdotool", "mousemove", "--window", std::to_string(window), "600", "600"});
        const std::string list = screenshot(window, std::string("selector-contrast-list-") + c.tag + ".png");
        EXPECT_GE(text_contrast(list, Region{240, 103, 150, 13, "selected entry"}),
                  kTextContrast);
        EXPECT_EQ(close_window(window), 0) << stderr_of_show();
    }
}

// Every boundary a user must see keeps 3:1 against what surrounds it, measured from the pixels:
// the pickers' edges, the buttons' outlines, the focus ring, the hover fill of a picker and of a
// list entry (ImGui draws the widget under the keyboard as hovered), the open list's border.
// The same themes as the text above; an error status begins with its mark.
TEST_F(WindowLookTest, EveryBoundaryKeepsThreeToOneInTheBuiltInAndAPartialCustomTheme) {
    // Three terminals, so the open list has entries besides the selected one.
    for (const char* program : {"alacritty", "foot", "kitty"}) {
        tmp_.write_executable(std::string("bin/") + program, "#!/bin/sh\nexit 0\n");
    }
    // The most common colour of a region: what fills it.
    const auto fill = [&](const std::string& shot, const Region& r) {
        const auto found = colours(shot, r);
        return std::max_element(found.begin(), found.end(), [](const auto& a, const auto& b) {
                   return a.first < b.first;
               })->second;
    };
    for (const LookTheme& c : kLookThemes) {
        SCOPED_TRACE(c.what);
        use_theme(c);
        start_show(app_env());
        const unsigned long window = find_window();
        ASSERT_NE(window, 0u) << stderr_of_show();
        // The pointer rests on the first picker's face, which shows the hover fill.
        tool({"xdotool", "mousemove", "--window", std::to_string(window), "590", "85"});
        const std::string shot =
            screenshot(window, std::string("selector-boundaries-") + c.tag + ".png");
        const Color panel = fill(shot, Region{300, 99, 200, 3, "between the first pickers"});
        // Each strip crosses one edge from the panel: the panel fills most of it, and the edge
        // is the colour farthest from it.
        for (const Region& r : {Region{300, 99, 200, 6, "second picker's top edge"},
                                Region{300, 120, 200, 8, "second picker's bottom edge"},
                                Region{30, 677, 40, 6, "Rescan's outline"},
                                Region{130, 677, 40, 6, "Show all's outline"},
                                Region{600, 677, 40, 6, "Apply's outline"},
                                Region{300, 68, 200, 6, "focus ring on the first picker"}}) {
            SCOPED_TRACE(r.what);
            EXPECT_GE(text_contrast(shot, r), kBoundaryContrast);
        }
        // The first picker, under the pointer, shows the hover fill.
        const Color hovered_face = fill(shot, Region{560, 80, 60, 10, "first picker's face"});
        EXPECT_GE(contrast_ratio(hovered_face, panel), kBoundaryContrast);

        // Its list, open, with the keyboard on the entry above the selected one.
        keys(window, {"space", "Up"});
        const std::string list =
            screenshot(window, std::string("selector-boundaries-list-") + c.tag + ".png");
        EXPECT_GE(text_contrast(list, Region{226, 100, 12, 30, "list's left border"}),
                  kBoundaryContrast);
        const Color list_fill = fill(list, Region{450, 104, 150, 8, "an entry at rest"});
        const Color hovered_entry =
            fill(list, Region{450, 122, 150, 8, "the entry under the keyboard"});
        EXPECT_GE(contrast_ratio(hovered_entry, list_fill), kBoundaryContrast);
        EXPECT_EQ(close_window(window), 0) << stderr_of_show();
    }
}

// ---- 5. layout ------------------------------------------------------------------------------

TEST_F(WindowLookTest, ScreenshotsAtTheSmallestAndALargeSizeInBothLanguages) {
    write_international_entries();
    for (const char* lang : {"en_US.UTF-8", "pt_BR.UTF-8"}) {
        for (const auto& [w, h] : {std::pair{560, 400}, std::pair{1600, 1000}}) {
            const std::string name = std::string("selector-") + lang[0] + lang[1] + "-" +
                                     std::to_string(w) + "x" + std::to_string(h) + ".png";
            SCOPED_TRACE(name);
            start_show(app_env(lang));
            const unsigned long window = find_window();
            ASSERT_NE(window, 0u) << stderr_of_show();
            click(window, kToggleX, kButtonsY);  // Show all: the longest labels
            tool({"xdotool", "windowmove", std::to_string(window), "0", "0"});
            tool({"xdotool", "windowsize", std::to_string(window), std::to_string(w),
                  std::to_string(h)});
            tool({"xdotool", "mousemove", "--window", std::to_string(window), "5", "5"});
            std::this_thread::sleep_for(500ms);
            const std::string shot = screenshot(window, name);
            const auto [x, y, gw, gh] = geometry(window);
            EXPECT_EQ(gw, w);
            EXPECT_EQ(gh, h);
            // The pickers' arrows are drawn in the text colour at the right of each face, left
            // of the scroll bar: the column just inside the right edge of the grid holds them.
            const ToolResult right_edge =
                tool({"convert", shot, "-crop", "40x20+" + std::to_string(w - 60) + "+78",
                      "+repage", "-format", "%k", "info:"});
            EXPECT_GT(std::atoi(right_edge.out.c_str()), 2) << right_edge.out;
            EXPECT_EQ(close_window(window), 0) << stderr_of_show();
        }
    }
}

// ---- 6. pointer motion ----------------------------------------------------------------------

TEST_F(WindowLookTest, PointerMotionInsideOneWidgetPutsNoNewFrameOnScreen) {
    std::vector<std::string> env = app_env();
    env.push_back("LD_PRELOAD=" + std::string(VORLEN_FRAME_LOG));
    env.push_back("BENCH_FRAME_LOG=" + tmp_.file("frames.log"));
    start_show(env);
    const unsigned long window = find_window();
    ASSERT_NE(window, 0u) << stderr_of_show();
    // A click on the empty part of the grid gives the window the pointer and the keyboard.
    click(window, 300, 500);
    std::this_thread::sleep_for(1s);
    const int before = frames_logged();
    ASSERT_GT(before, 0);
    // Forty moves over the empty part of the grid: nothing on screen changes.
    for (int i = 0; i < 40; ++i) {
        tool({"xdotool", "mousemove", "--window", std::to_string(window),
              std::to_string(200 + 5 * i), std::to_string(450 + (i % 7) * 9)});
    }
    std::this_thread::sleep_for(1s);
    EXPECT_LE(frames_logged() - before, 1);
    // A click on Show all changes the screen: that is drawn.
    click(window, kToggleX, kButtonsY);
    std::this_thread::sleep_for(1s);
    EXPECT_GT(frames_logged(), before);
    EXPECT_EQ(close_window(window), 0) << stderr_of_show();
}

// ---- 7. Apply off the drawing thread --------------------------------------------------------

class WindowApplyTest : public WindowLookTest {
  protected:
    // Firefox installed and saved as the browser, so that Apply runs xdg-settings on this fresh
    // desktop; the xdg-settings there notes its process id, waits until the test lets it go,
    // then notes its end.
    void hold_the_browser() {
        tmp_.write_executable("bin/firefox", "#!/bin/sh\nexit 0\n");
        tmp_.write("data/applications/firefox.desktop",
                   "[Desktop Entry]\nType=Application\nName=Firefox\nExec=firefox %u\n");
        tmp_.write("config/vorlen/defaults.json", "{\"version\": 1, \"browser\": \"firefox\"}\n");
        tmp_.write_executable("bin/xdg-settings",
                              "#!/bin/sh\necho $$ >> '" + tmp_.file("started") + "'\n" +
                                  "while [ ! -e '" + tmp_.file("release") + "' ]; do " +
                                  "/bin/sleep 0.05; done\necho $$ >> '" + tmp_.file("ended") +
                                  "'\n");
    }

    std::vector<std::string> env_with_logs(const std::string& lang = "en_US.UTF-8") const {
        std::vector<std::string> env = app_env(lang);
        env.push_back("LD_PRELOAD=" + std::string(VORLEN_FRAME_LOG));
        env.push_back("BENCH_FRAME_LOG=" + tmp_.file("frames.log"));
        env.push_back("VORLEN_STATUS_FILE=" + tmp_.file("status.txt"));
        return env;
    }

    // Waits, boundedly, until the status row says exactly this; what it says then.
    std::string wait_for_status(const std::string& text) {
        std::string now;
        for (int i = 0; i < 200; ++i) {
            now = read_file(tmp_.file("status.txt")).value_or("");
            if (now == text + "\n") break;
            std::this_thread::sleep_for(50ms);
        }
        return now;
    }

    bool wait_for_file(const std::string& path) {
        for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i) {
            std::this_thread::sleep_for(50ms);
        }
        return std::filesystem::exists(path);
    }

    bool window_visible() {
        const ToolResult found = tool(
            {"xdotool", "search", "--onlyvisible", "--classname", "vorlen-default-apps"});
        return found.status == 0 && !found.out.empty();
    }
};

// While xdg-settings runs, the window keeps drawing: it says what it applies, takes a resize
// and draws it; once Apply has ended it shows the result and draws nothing more while idle.
TEST_F(WindowApplyTest, TheWindowKeepsDrawingWhileApplyRunsAnOutsideProgram) {
    hold_the_browser();
    start_show(env_with_logs());
    const unsigned long window = find_window();
    ASSERT_NE(window, 0u) << stderr_of_show();
    const std::string before = screenshot(window, "selector-en-before-apply.png");

    click(window, kApplyX, kButtonsY);
    ASSERT_TRUE(wait_for_file(tmp_.file("started")));
    EXPECT_EQ(wait_for_status("Applying… Browser"), "Applying… Browser\n");
    const std::string applying = screenshot(window, "selector-en-applying.png");
    // The status row shows the message and the buttons their disabled look.
    EXPECT_NE(pixel(applying, kApplyX, kButtonsY), pixel(before, kApplyX, kButtonsY));

    // A resize arrives while the program still runs: it is drawn.
    const int drawn = frames_logged();
    tool({"xdotool", "windowsize", std::to_string(window), "700", "740"});
    for (int i = 0; i < 100 && frames_logged() == drawn; ++i) std::this_thread::sleep_for(50ms);
    EXPECT_GT(frames_logged(), drawn);
    EXPECT_FALSE(std::filesystem::exists(tmp_.file("ended"))) << "the program was still running";

    tmp_.write("release", "");
    const std::string applied =
        "1 category updated ✓. Text Editor, Image Viewer, PDF Viewer, Video Player, Audio "
        "Player, Archive: not installed, left as they were.";
    EXPECT_EQ(wait_for_status(applied), applied + "\n");
    screenshot(window, "selector-en-applied-after-wait.png");
    // Idle again: no frame while nothing happens.
    std::this_thread::sleep_for(1s);
    const int settled = frames_logged();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(frames_logged(), settled);
    EXPECT_EQ(close_window(window), 0) << stderr_of_show();
    EXPECT_EQ(read_file(tmp_.file("config/vorlen/defaults.json")),
              std::optional<std::string>("{\n  \"version\": 1,\n  \"browser\": \"firefox\"\n}\n"));
}

// Closed while xdg-settings runs: the window goes at once, the process waits for the program,
// leaves no child behind and its files whole. In Portuguese, for the message meanwhile.
TEST_F(WindowApplyTest, ClosingDuringApplyWaitsForTheProgramUnderWay) {
    hold_the_browser();
    start_show(env_with_logs("pt_BR.UTF-8"));
    const unsigned long window = find_window();
    ASSERT_NE(window, 0u) << stderr_of_show();
    click(window, kApplyX, kButtonsY);
    ASSERT_TRUE(wait_for_file(tmp_.file("started")));
    EXPECT_EQ(wait_for_status("Aplicando… Navegador"), "Aplicando… Navegador\n");
    screenshot(window, "selector-pt-applying.png");

    ASSERT_TRUE(send_close_request(display_, window));
    for (int i = 0; i < 100 && window_visible(); ++i) std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(window_visible());
    // The program is held, so the process is still waiting for it.
    EXPECT_TRUE(still_running(app_));
    EXPECT_FALSE(std::filesystem::exists(tmp_.file("ended")));

    tmp_.write("release", "");
    EXPECT_EQ(wait_for_exit(), 0);
    const std::string started = read_file(tmp_.file("started")).value_or("");
    EXPECT_EQ(read_file(tmp_.file("ended")), std::optional<std::string>(started))
        << "every program Apply started ended before the process did";
    ASSERT_FALSE(started.empty());
    EXPECT_NE(::kill(std::stoi(started), 0), 0);
    EXPECT_EQ(read_file(tmp_.file("config/vorlen/defaults.json")),
              std::optional<std::string>("{\n  \"version\": 1,\n  \"browser\": \"firefox\"\n}\n"));
    const std::string mimeapps = read_file(tmp_.file("config/mimeapps.list")).value_or("");
    EXPECT_TRUE(mimeapps.starts_with("[Default Applications]\n")) << mimeapps;
    EXPECT_NE(mimeapps.find("x-scheme-handler/https=firefox.desktop;\n"), std::string::npos)
        << mimeapps;
    EXPECT_TRUE(mimeapps.ends_with("\n")) << mimeapps;
}

// With defaults.json a folder, a pick and Apply: the status says the file could not be read,
// and the pick keeps its mark beside the category's name.
TEST_F(WindowApplyTest, AFailedSaveKeepsThePicksMark) {
    std::filesystem::create_directories(tmp_.file("config/vorlen/defaults.json"));
    start_show(env_with_logs());
    const unsigned long window = find_window();
    ASSERT_NE(window, 0u) << stderr_of_show();
    click(window, kToggleX, kButtonsY);  // Show all: the catalogue's terminals
    click(window, kTerminalPickerX, kTerminalPickerY);
    click(window, kTerminalPickerX, kTerminalPickerY + 10 + 8 + 17 * 2 + 6);  // alacritty
    click(window, kApplyX, kButtonsY);

    const std::string expected = "could not read " + tmp_.file("config/vorlen/defaults.json") +
                                 ": Is a directory (os error 21)";
    EXPECT_EQ(wait_for_status(expected), expected + "\n");
    const std::string shot = screenshot(window, "selector-en-save-failed.png");
    // The terminal's row has its mark; the file manager's row below it has none.
    constexpr Region kTerminalMark{8, 79, 14, 14, "terminal's mark"};
    constexpr Region kFileManagerMark{8, 107, 14, 14, "file manager's mark"};
    EXPECT_GT(colours(shot, kTerminalMark).size(), 1u);
    EXPECT_EQ(colours(shot, kFileManagerMark).size(), 1u);
    EXPECT_EQ(close_window(window), 0) << stderr_of_show();
    EXPECT_FALSE(std::filesystem::exists(tmp_.file("config/mimeapps.list")));
}

// ---- 8. a small screen ----------------------------------------------------------------------------

// A netbook's screen, 1024 x 600, with a 24-pixel panel at the top that the desktop keeps for
// itself (_NET_WORKAREA, as a panel's window manager sets it).
class SmallScreenTest : public WindowLookTest {
  protected:
    static void SetUpTestSuite() { start_xvfb("1024x600x24"); }

    void SetUp() override {
        WindowLookTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_EQ(tool({"xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
                        "0, 24, 1024, 576"})
                      .status,
                  0);
    }
};

// At scale 1, 1.5 (Xft.dpi 144) and 2 (GDK_SCALE and Xft.dpi 192) the window takes at most the
// usable area, centred on it; the status row with Apply is on screen and works; the grid,
// which no longer holds every row, scrolls under a status row that stays.
TEST_F(SmallScreenTest, TheWindowFitsTheUsableAreaAndApplyStaysOnScreen) {
    struct Case {
        const char* what;
        const char* xft_dpi;  // null: no X resources
        const char* gdk_scale;
        int width;
        float scale;
        bool scrolls;  // the grid's rows do not fit
    };
    const Case cases[] = {
        {"scale-1", nullptr, nullptr, 680, 1.0f, false},
        {"xft-dpi-144", "144", nullptr, 1020, 1.5f, true},
        {"xft-dpi-192", "192", nullptr, 1024, 2.0f, true},
        {"gdk-scale-2", nullptr, "2", 1024, 2.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(tmp_.file("config"));
        if (c.xft_dpi != nullptr) {
            ASSERT_EQ(tool({"xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
                            "RESOURCE_MANAGER", std::string("Xft.dpi:\t") + c.xft_dpi + "\n"})
                          .status,
                      0);
        }
        std::vector<std::string> env = app_env();
        if (c.gdk_scale != nullptr) env.push_back(std::string("GDK_SCALE=") + c.gdk_scale);
        start_show(env);
        const unsigned long window = find_window();
        ASSERT_NE(window, 0u) << stderr_of_show();
        const auto [x, y, w, h] = geometry(window);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, 576);
        EXPECT_EQ(x, (1024 - c.width) / 2);
        EXPECT_EQ(y, 24);
        // The smallest size the window asks of a window manager fits the area too.
        const ToolResult hints = tool({"xprop", "-id", std::to_string(window), "WM_NORMAL_HINTS"});
        int min_width = 0, min_height = 0;
        const std::size_t at = hints.out.find("program specified minimum size: ");
        ASSERT_NE(at, std::string::npos) << hints.out;
        ASSERT_EQ(std::sscanf(hints.out.c_str() + at, "program specified minimum size: %d by %d",
                              &min_width, &min_height),
                  2);
        EXPECT_LE(min_width, w);
        EXPECT_LE(min_height, h);

        const std::string name = std::string("selector-small-screen-") + c.what;
        tool({"xdotool", "mousemove", "--window", std::to_string(window), "5", "5"});
        const std::string shot = screenshot(window, name + ".png");
        // Apply's fill is the accent, which nothing else in the status row has: it stands whole
        // at the right end of the row, inside the window.
        const int strip = int(std::lround(46 * c.scale));
        const ToolResult found =
            tool({"convert", shot, "-crop",
                  std::to_string(w) + "x" + std::to_string(strip) + "+0+" +
                      std::to_string(h - strip),
                  "+repage", "-fill", "black", "+opaque", "#3590BD", "-fill", "white", "-opaque",
                  "#3590BD", "-trim", "-format", "%w %h %X %Y", "info:"});
        int bw = 0, bh = 0, bx = 0, by = 0;
        ASSERT_EQ(std::sscanf(found.out.c_str(), "%d %d %d %d", &bw, &bh, &bx, &by), 4)
            << found.out;
        EXPECT_NEAR(bw, 110 * c.scale, 4 * c.scale) << found.out;
        EXPECT_NEAR(bh, 26 * c.scale, 4 * c.scale) << found.out;
        EXPECT_GT(bx, w / 2) << found.out;
        EXPECT_LE(bx + bw, w) << found.out;
        EXPECT_LE(h - strip + by + bh, h) << found.out;

        // The wheel over the grid, left of its names, scrolls it; the status row does not move.
        for (int i = 0; i < 5; ++i) {
            tool({"xdotool", "mousemove", "--window", std::to_string(window),
                  std::to_string(int(16 * c.scale)), std::to_string(h / 2), "click", "5"});
        }
        tool({"xdotool", "mousemove", "--window", std::to_string(window), "5", "5"});
        const std::string scrolled = screenshot(window, name + "-scrolled.png");
        const auto differing = [&](const std::string& crop) {
            tool({"compare", "-metric", "AE", "-extract", crop, shot, scrolled, "null:"});
            return std::atol(read_file(tmp_.file("tool.err")).value_or("-1").c_str());
        };
        const int header = int(std::lround(60 * c.scale));
        const long grid_change = differing(std::to_string(w) + "x" +
                                           std::to_string(h - header - strip) + "+0+" +
                                           std::to_string(header));
        if (c.scrolls) {
            EXPECT_GT(grid_change, 100) << "the grid did not scroll";
        } else {
            EXPECT_EQ(grid_change, 0) << "a grid that fits moved";
        }
        EXPECT_EQ(differing(std::to_string(w) + "x" + std::to_string(strip) + "+0+" +
                            std::to_string(h - strip)),
                  0)
            << "the status row moved";

        // Apply, clicked where it is drawn, works.
        click(window, bx + bw / 2, h - strip + by + bh / 2);
        EXPECT_EQ(saved_defaults(), std::optional<std::string>("{\n  \"version\": 1\n}\n"));
        EXPECT_EQ(close_window(window), 0) << stderr_of_show();
        if (c.xft_dpi != nullptr) tool({"xprop", "-root", "-remove", "RESOURCE_MANAGER"});
    }
}

// ---- 9. every key, in the order typed -------------------------------------------------------

// Keys typed with no pause between them (xdotool sends them all at once, with one time stamp):
// each is handled in the frame after it, in order. Tab to the file manager's picker, Enter
// opens its list at the saved PCManFM, among Dolphin, PCManFM, Thunar and the default; Down,
// Up, Down end on Thunar, and any of the three lost ends elsewhere; Enter picks it, two
// Shift+Tabs go round to Apply and Enter applies. At scale 1 and 2, where frames are slower.
TEST_F(WindowLookTest, KeysTypedWithNoPauseAreEachHandledInTurn) {
    for (const char* program : {"dolphin", "pcmanfm", "thunar"}) {
        tmp_.write_executable(std::string("bin/") + program, "#!/bin/sh\nexit 0\n");
    }
    const std::string defaults = tmp_.file("config/vorlen/defaults.json");
    for (const int scale : {1, 2}) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE("scale " + std::to_string(scale) + ", round " + std::to_string(round));
            std::filesystem::remove_all(tmp_.file("config"));
            tmp_.write("config/vorlen/defaults.json", "{\"file_manager\": \"pcmanfm\"}");
            std::vector<std::string> env = app_env();
            if (scale == 2) env.push_back("GDK_SCALE=2");
            start_show(env);
            const unsigned long window = find_window();
            ASSERT_NE(window, 0u) << stderr_of_show();
            fast_keys(window, {"Tab", "Return", "Down", "Up", "Down", "Return", "shift+Tab",
                               "shift+Tab", "Return"});
            // Apply rewrites the file in its own layout.
            std::optional<std::string> saved;
            for (int i = 0; i < 100; ++i) {
                saved = read_file(defaults);
                if (saved && saved->find("\"version\"") != std::string::npos) break;
                std::this_thread::sleep_for(50ms);
            }
            if (round == 0) {
                screenshot(window, "selector-fast-keys-" + std::to_string(scale) + "x.png");
            }
            EXPECT_EQ(saved, std::optional<std::string>(
                                 "{\n  \"version\": 1,\n  \"file_manager\": \"thunar\"\n}\n"));
            EXPECT_EQ(close_window(window), 0) << stderr_of_show();
        }
    }
}

// An open list takes the whole typed prefix, however fast it comes: "ti" reaches Tilix, not
// Terminator, which "t" alone would.
TEST_F(WindowLookTest, TypingAPrefixFastInAnOpenListPicksWhatItNames) {
    for (const char* program : {"terminator", "tilix"}) {
        tmp_.write_executable(std::string("bin/") + program, "#!/bin/sh\nexit 0\n");
    }
    struct Case {
        std::vector<std::string> typed;
        const char* expected;
    };
    const Case cases[] = {
        {{"space", "t", "i", "Return"}, "tilix"},
        {{"space", "t", "Return"}, "terminator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::filesystem::remove_all(tmp_.file("config"));
        start_show(app_env());
        const unsigned long window = find_window();
        ASSERT_NE(window, 0u) << stderr_of_show();
        // The first picker, the terminal's, has the keyboard from the start.
        std::vector<std::string> typed = c.typed;
        for (const char* key : {"shift+Tab", "Return"}) typed.push_back(key);
        fast_keys(window, typed);
        const auto saved = saved_defaults();
        ASSERT_TRUE(saved.has_value()) << "Apply never ran";
        EXPECT_EQ(*saved,
                  std::string("{\n  \"version\": 1,\n  \"terminal\": \"") + c.expected + "\"\n}\n");
        EXPECT_EQ(close_window(window), 0) << stderr_of_show();
    }
}

// ---- 10. the pointer under a window manager's frame ------------------------------------------

// A frame around the selector's window as a decorating window manager makes one: a window of
// the root at the selector's place, 20 pixels taller, with the selector reparented into it
// below a 20-pixel title bar. The selector's window thereby moves 20 pixels down without being
// told by a configure event. Xlib is loaded at run time, as for the close request; the frame
// lives as long as the record, whose connection owns it.
class FakeFrame {
  public:
    static constexpr int kTitleBar = 20;

    FakeFrame(const std::string& display_name, unsigned long window, int x, int y, int width,
              int height) {
        xlib_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (xlib_ == nullptr) return;
        const auto open_display =
            reinterpret_cast<void* (*)(const char*)>(dlsym(xlib_, "XOpenDisplay"));
        const auto default_root =
            reinterpret_cast<unsigned long (*)(void*)>(dlsym(xlib_, "XDefaultRootWindow"));
        const auto create = reinterpret_cast<unsigned long (*)(
            void*, unsigned long, int, int, unsigned, unsigned, unsigned, unsigned long,
            unsigned long)>(dlsym(xlib_, "XCreateSimpleWindow"));
        const auto reparent = reinterpret_cast<int (*)(void*, unsigned long, unsigned long, int,
                                                       int)>(dlsym(xlib_, "XReparentWindow"));
        const auto map = reinterpret_cast<int (*)(void*, unsigned long)>(dlsym(xlib_, "XMapWindow"));
        const auto set_focus = reinterpret_cast<int (*)(void*, unsigned long, int, unsigned long)>(
            dlsym(xlib_, "XSetInputFocus"));
        const auto set_error_handler =
            reinterpret_cast<void* (*)(int (*)(void*, void*))>(dlsym(xlib_, "XSetErrorHandler"));
        sync_ = reinterpret_cast<int (*)(void*, int)>(dlsym(xlib_, "XSync"));
        close_display_ = reinterpret_cast<int (*)(void*)>(dlsym(xlib_, "XCloseDisplay"));
        if (!open_display || !default_root || !create || !reparent || !map || !set_focus ||
            !set_error_handler || !sync_ || !close_display_) {
            return;
        }
        // Xlib's own handler would end the test process over an error of the server.
        set_error_handler([](void*, void*) { return 0; });
        display_ = open_display(display_name.c_str());
        if (display_ == nullptr) return;
        const unsigned long frame =
            create(display_, default_root(display_), x, y, unsigned(width),
                   unsigned(height + kTitleBar), 0, 0x808080, 0x808080);
        map(display_, frame);
        reparent(display_, window, frame, 0, kTitleBar);
        // The keyboard goes to the framed window, as a window manager gives it.
        set_focus(display_, window, 2 /* RevertToParent */, 0 /* CurrentTime */);
        sync_(display_, 0);
        ok_ = true;
    }
    ~FakeFrame() {
        if (display_ != nullptr) close_display_(display_);
        if (xlib_ != nullptr) dlclose(xlib_);
    }
    FakeFrame(const FakeFrame&) = delete;
    FakeFrame& operator=(const FakeFrame&) = delete;

    bool ok() const { return ok_; }

  private:
    void* xlib_ = nullptr;
    void* display_ = nullptr;
    int (*sync_)(void*, int) = nullptr;
    int (*close_display_)(void*) = nullptr;
    bool ok_ = false;
};

// Under the frame, with the keyboard given to the window by a click, the pointer over the
// terminal's picker lights that picker's face and no other, at scale 1 and 2; a click there
// opens its list and a click on an entry picks it.
TEST_F(WindowLookTest, HoverAndClicksAgreeWithThePointerUnderAFrame) {
    for (const char* program : {"alacritty", "foot", "kitty"}) {
        tmp_.write_executable(std::string("bin/") + program, "#!/bin/sh\nexit 0\n");
    }
    for (const int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        std::filesystem::remove_all(tmp_.file("config"));
        std::vector<std::string> env = app_env();
        if (scale == 2) env.push_back("GDK_SCALE=2");
        start_show(env);
        const unsigned long window = find_window();
        ASSERT_NE(window, 0u) << stderr_of_show();
        const auto [x, y, w, h] = geometry(window);
        FakeFrame frame(display_, window, x, y, w, h);
        ASSERT_TRUE(frame.ok());
        std::array<int, 4> framed{};
        for (int i = 0; i < 50 && framed[1] != y + FakeFrame::kTitleBar; ++i) {
            std::this_thread::sleep_for(100ms);
            framed = geometry(window);
        }
        ASSERT_EQ(framed[1], y + FakeFrame::kTitleBar);
        const std::string tag = std::to_string(scale) + "x";
        // A click on the empty part of the grid gives the window the keyboard.
        click(window, 300 * scale, 500 * scale);
        tool({"xdotool", "mousemove", "--window", std::to_string(window),
              std::to_string(300 * scale), std::to_string(500 * scale)});
        const std::string away = screenshot(window, "selector-framed-away-" + tag + ".png");
        tool({"xdotool", "mousemove", "--window", std::to_string(window),
              std::to_string(kTerminalPickerX * scale), std::to_string(kTerminalPickerY * scale)});
        std::string over;
        // The faces of the first three pickers, each 28 points below the one before.
        const auto face_changes = [&](int row) {
            const std::string crop = std::to_string(400 * scale) + "x" + std::to_string(16 * scale) +
                                     "+" + std::to_string(240 * scale) + "+" +
                                     std::to_string((78 + 28 * row) * scale);
            tool({"compare", "-metric", "AE", "-extract", crop, away, over, "null:"});
            return std::atol(read_file(tmp_.file("tool.err")).value_or("-1").c_str());
        };
        // The lit face comes with the window's next frame, which a loaded machine may draw later
        // than the screenshot's pause: wait for it, boundedly.
        for (int attempt = 0; attempt < 10; ++attempt) {
            over = screenshot(window, "selector-framed-hover-" + tag + ".png");
            if (face_changes(0) > 1000 * scale * scale) break;
        }
        EXPECT_GT(face_changes(0), 1000 * scale * scale) << "the terminal's face is not lit";
        EXPECT_EQ(face_changes(1), 0) << "the file manager's face changed";
        EXPECT_EQ(face_changes(2), 0) << "the text editor's face changed";

        // The list opens below the face at Alacritty, Foot, Kitty; the second entry is Foot.
        click(window, kTerminalPickerX * scale, kTerminalPickerY * scale);
        click(window, kTerminalPickerX * scale, (kTerminalPickerY + 10 + 8 + 17 + 6) * scale);
        screenshot(window, "selector-framed-picked-" + tag + ".png");
        fast_keys(window, {"shift+Tab", "Return"});
        const auto saved = saved_defaults();
        ASSERT_TRUE(saved.has_value()) << "Apply never ran";
        EXPECT_EQ(*saved, "{\n  \"version\": 1,\n  \"terminal\": \"foot\"\n}\n");
        EXPECT_EQ(close_window(window), 0) << stderr_of_show();
    }
}

// Under the frame, a name too long for the terminal's picker shows whole in a tooltip beside
// the pointer when the pointer rests on the picker's face, at scale 1 and 2.
TEST_F(WindowLookTest, ACutNameShowsWholeInATooltipUnderAFrame) {
    tmp_.write_executable("bin/kitty", "#!/bin/sh\nexit 0\n");
    tmp_.write("data/applications/kitty.desktop",
               "[Desktop Entry]\nType=Application\nName=Kitty, the fast, feature-rich, GPU based "
               "terminal emulator with ligatures and images\nExec=kitty\n");
    for (const int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        std::vector<std::string> env = app_env();
        if (scale == 2) env.push_back("GDK_SCALE=2");
        start_show(env);
        const unsigned long window = find_window();
        ASSERT_NE(window, 0u) << stderr_of_show();
        const auto [x, y, w, h] = geometry(window);
        FakeFrame frame(display_, window, x, y, w, h);
        ASSERT_TRUE(frame.ok());
        for (int i = 0; i < 50 && geometry(window)[1] != y + FakeFrame::kTitleBar; ++i) {
            std::this_thread::sleep_for(100ms);
        }
        ASSERT_EQ(geometry(window)[1], y + FakeFrame::kTitleBar);
        const std::string tag = std::to_string(scale) + "x";
        click(window, 300 * scale, 500 * scale);
        const std::string away = screenshot(window, "selector-framed-no-tooltip-" + tag + ".png");
        tool({"xdotool", "mousemove", "--window", std::to_string(window),
              std::to_string(300 * scale), std::to_string(kTerminalPickerY * scale)});
        const std::string over = screenshot(window, "selector-framed-tooltip-" + tag + ".png");
        // The tooltip stands below and right of the pointer, over the next pickers.
        const std::string below = std::to_string(300 * scale) + "x" + std::to_string(40 * scale) +
                                  "+" + std::to_string(320 * scale) + "+" +
                                  std::to_string((kTerminalPickerY + 12) * scale);
        tool({"compare", "-metric", "AE", "-extract", below, away, over, "null:"});
        const long changed = std::atol(read_file(tmp_.file("tool.err")).value_or("-1").c_str());
        EXPECT_GT(changed, 2000 * scale * scale) << "no tooltip";
        EXPECT_EQ(close_window(window), 0) << stderr_of_show();
    }
}

}  // namespace
}  // namespace vorlen

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace vorlen {
namespace {

// ---- 11. icons ------------------------------------------------------------------------------

// A square of one colour as a PNG, written with SDL2_image.
void write_solid_png(const std::string& path, int side, Uint8 r, Uint8 g, Uint8 b) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, r, g, b, 255));
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(surface);
}

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

class WindowIconTest : public WindowLookTest {
  protected:
    // Four terminals as their packages install them: Kitty's icon a PNG in hicolor's 48x48
    // folder, Foot's a scalable SVG, Alacritty's an absolute path, WezTerm's a name no theme
    // has. Red, blue, green: colours no part of the screen has.
    void write_terminals_with_icons() {
        tmp_.write("system-data/icons/hicolor/index.theme",
                   "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps,scalable/apps\n\n"
                   "[48x48/apps]\nSize=48\nContext=Applications\nType=Threshold\n\n"
                   "[scalable/apps]\nMinSize=1\nSize=128\nMaxSize=256\nContext=Applications\n"
                   "Type=Scalable\n");
        write_solid_png(tmp_.file("system-data/icons/hicolor/48x48/apps/kitty.png"), 48, 255, 0, 0);
        tmp_.write("system-data/icons/hicolor/scalable/apps/foot.svg",
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\">"
                   "<rect width=\"128\" height=\"128\" fill=\"#0000ff\"/></svg>\n");
        write_solid_png(tmp_.file("opt/alacritty/alacritty-logo.png"), 64, 0, 255, 0);
        const std::pair<const char*, std::string> terminals[] = {
            {"Kitty", "kitty"},
            {"Foot", "foot"},
            {"Alacritty", tmp_.file("opt/alacritty/alacritty-logo.png")},
            {"WezTerm", "org.wezfurlong.wezterm"},
        };
        for (const auto& [name, icon] : terminals) {
            std::string id = name;
            std::transform(id.begin(), id.end(), id.begin(),
                           [](char c) { return char(std::tolower(c)); });
            tmp_.write_executable("bin/" + id, "#!/bin/sh\nexit 0\n");
            tmp_.write("system-data/applications/" + id + ".desktop",
                       std::string("[Desktop Entry]\nType=Application\nName=") + name +
                           "\nExec=" + id + "\nIcon=" + icon + "\n");
        }
    }

    // Where the pixels of about this colour are, within a part of the image.
    std::optional<Box> box_of(const std::string& image, const std::string& colour,
                              const Box& within) {
        const ToolResult result =
            tool({"convert", image, "-crop",
                  std::to_string(within.w) + "x" + std::to_string(within.h) + "+" +
                      std::to_string(within.x) + "+" + std::to_string(within.y),
                  "+repage", "-fuzz", "12%", "-fill", "black", "+opaque", colour, "-fill", "white",
                  "-opaque", colour, "-trim", "-format", "%w %h %X %Y %[fx:mean]", "info:"});
        int w = 0, h = 0, x = 0, y = 0;
        double mean = 0;
        if (std::sscanf(result.out.c_str(), "%d %d %d %d %lf", &w, &h, &x, &y, &mean) != 5 ||
            mean == 0.0) {
            return std::nullopt;
        }
        return Box{within.x + x, within.y + y, w, h};
    }
};

TEST_F(WindowIconTest, IconsOfRealShapedEntriesShowAtScaleOneAndTwo) {
    write_terminals_with_icons();
    for (const int scale : {1, 2}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        std::vector<std::string> env = app_env();
        if (scale == 2) env.push_back("GDK_SCALE=2");
        start_show(env);
        const unsigned long window = find_window();
        ASSERT_NE(window, 0u) << stderr_of_show();
        const auto [x, y, w, h] = geometry(window);
        ASSERT_EQ(w, 680 * scale);
        const int side = 13 * scale;
        // The face of the terminal's picker shows Kitty, the built-in default, with its icon
        // once it has arrived.
        const Box face{200 * scale, 72 * scale, 200 * scale, 28 * scale};
        std::optional<Box> kitty;
        std::string shot;
        for (int attempt = 0; attempt < 20 && !kitty; ++attempt) {
            shot = screenshot(window, "selector-icons-face-" + std::to_string(scale) + "x.png");
            kitty = box_of(shot, "#FF0000", face);
        }
        ASSERT_TRUE(kitty.has_value());
        EXPECT_EQ(kitty->w, side);
        EXPECT_EQ(kitty->h, side);

        // The open list: Alacritty, Foot, Kitty, WezTerm, each with its icon in a column, the
        // missing one as a quiet square of the same size.
        click(window, kTerminalPickerX * scale, kTerminalPickerY * scale);
        tool({"xdotool", "mousemove", "--window", std::to_string(window),
              std::to_string(600 * scale), std::to_string(600 * scale)});
        const std::string list =
            screenshot(window, "selector-icons-list-" + std::to_string(scale) + "x.png");
        const Box below{200 * scale, 98 * scale, 300 * scale, 120 * scale};
        const auto alacritty = box_of(list, "#00FF00", below);
        const auto foot = box_of(list, "#0000FF", below);
        const auto kitty_entry = box_of(list, "#FF0000", below);
        ASSERT_TRUE(alacritty && foot && kitty_entry);
        // The face's icon and the entries' icons stand in one column.
        for (const Box& icon : {*kitty, *alacritty, *foot, *kitty_entry}) {
            EXPECT_EQ(icon.w, side);
            EXPECT_EQ(icon.h, side);
            EXPECT_EQ(icon.x, alacritty->x);
        }
        EXPECT_LT(alacritty->y, foot->y);
        EXPECT_LT(foot->y, kitty_entry->y);
        const int pitch = foot->y - alacritty->y;
        EXPECT_NEAR(kitty_entry->y - foot->y, pitch, 1);
        // WezTerm's row: its placeholder, neither the fill beside it nor a colour of its own.
        const int px = alacritty->x + side / 2;
        const int py = kitty_entry->y + pitch + side / 2;
        const std::string placeholder = pixel(list, px, py);
        const std::string beside = pixel(list, alacritty->x + side + 2 * scale, py);
        ASSERT_EQ(placeholder.size(), 7u);
        EXPECT_NE(placeholder, beside);
        int low = 255, high = 0;
        for (int i = 0; i < 3; ++i) {
            const int c = std::stoi(placeholder.substr(1 + 2 * i, 2), nullptr, 16);
            low = std::min(low, c);
            high = std::max(high, c);
        }
        EXPECT_LT(high - low, 48) << placeholder;
        EXPECT_EQ(close_window(window), 0) << stderr_of_show();
    }
}

// Once every icon has arrived the window draws nothing more while nothing happens.
TEST_F(WindowIconTest, ArrivedIconsLeaveTheWindowIdle) {
    write_terminals_with_icons();
    std::vector<std::string> env = app_env();
    env.push_back("LD_PRELOAD=" + std::string(VORLEN_FRAME_LOG));
    env.push_back("BENCH_FRAME_LOG=" + tmp_.file("frames.log"));
    env.push_back("VORLEN_ICON_BYTES_FILE=" + tmp_.file("icon-bytes"));
    start_show(env);
    const unsigned long window = find_window();
    ASSERT_NE(window, 0u) << stderr_of_show();
    // The three icons that exist, 13 x 13 pixels of four bytes each.
    std::optional<std::string> bytes;
    for (int i = 0; i < 100 && bytes != std::optional<std::string>("2028\n"); ++i) {
        std::this_thread::sleep_for(100ms);
        bytes = read_file(tmp_.file("icon-bytes"));
    }
    EXPECT_EQ(bytes, std::optional<std::string>("2028\n"));
    std::this_thread::sleep_for(1s);
    const int settled = frames_logged();
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(frames_logged(), settled);
    EXPECT_EQ(close_window(window), 0) << stderr_of_show();
}

}  // namespace
}  // namespace vorlen
