#include "apply/real_clients.h"

namespace vorlen::testing {

void RealClients::SetUp() {
    for (const char* name : {"xdg-settings", "hyprctl", "notify-send", "firefox", "chromium"}) {
        program(name);
    }
    desktop("firefox.desktop", "Firefox", "firefox %u");
    desktop("chromium.desktop", "Chromium", "chromium %U");
}

void RealClients::program(const std::string& name) const {
    temp_.write_executable("bin/" + name, "#!/bin/sh\nexit 0\n");
}

void RealClients::desktop(const std::string& file, const std::string& name,
                          const std::string& exec) const {
    temp_.write("data/applications/" + file,
                "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec +
                    "\nMimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n");
}

std::vector<std::string> RealClients::environment() const {
    // LANG keeps gio's messages in English, which gio_default depends on when it looks for "No
    // default".
    std::vector<std::string> env = {"HOME=" + temp_.file("home"),
                                    "XDG_CONFIG_HOME=" + temp_.file("config"),
                                    "XDG_CONFIG_DIRS=" + temp_.file("etc-xdg"),
                                    "XDG_DATA_HOME=" + temp_.file("data"),
                                    "XDG_DATA_DIRS=" + temp_.file("system-data"),
                                    "XDG_STATE_HOME=" + temp_.file("state"),
                                    "XDG_CACHE_HOME=" + temp_.file("cache"),
                                    "PATH=" + temp_.file("bin") + ":/usr/bin:/bin",
                                    "LANG=C.UTF-8"};
    // Read again for each process, so a test can switch desktops between two runs.
    if (!current_desktop_.empty()) env.push_back("XDG_CURRENT_DESKTOP=" + current_desktop_);
    return env;
}

ProcessResult RealClients::run(std::vector<std::string> argv) const {
    ProcessSpec launch;
    // Copy the program name before the next line moves argv away; argv must hold at least one
    // element.
    launch.program = argv.front();
    launch.argv = std::move(argv);
    launch.env = environment();
    return run_process(launch);
}

std::string RealClients::ask(std::vector<std::string> argv) const {
    const ProcessResult result = run(std::move(argv));
    EXPECT_TRUE(result.started && result.exited && result.exit_status == 0)
        << result.err << " (status " << result.exit_status << ")";
    std::string out = result.out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::string RealClients::gio_default(const std::string& mime_type) const {
    // gio prints "Default application for “TYPE”: ID" first, or "No default applications for
    // “TYPE”".
    const std::string out = ask({"/usr/bin/gio", "mime", mime_type});
    const std::string first_line = out.substr(0, out.find('\n'));
    if (first_line.starts_with("No default")) return "";
    // The last ": " ends the label, so a line ending in "”: firefox.desktop" yields
    // "firefox.desktop". The 2 skips the colon and the blank.
    const std::size_t colon = first_line.rfind(": ");
    return colon == std::string::npos ? first_line : first_line.substr(colon + 2);
}

std::string RealClients::xdg_mime_default(const std::string& mime_type) const {
    return ask({"/usr/bin/xdg-mime", "query", "default", mime_type});
}

ProcessResult RealClients::set(const std::string& category, const std::string& app) const {
    ProcessResult result = run({VORLEN_BINARY, "set", category, app});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    return result;
}

}  // namespace vorlen::testing
