#include "gui/apply_runner.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "paths/file_io.h"
#include "test_support.h"

namespace vorlen {
namespace {

using namespace std::chrono_literals;
using testing::EnvGuard;
using testing::read_file;
using testing::TempDir;

// A temporary home with the built-in defaults of the text editor and the image viewer
// installed, and stand-ins for the outside commands on a PATH of their own.
class ApplyRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::isolate_session(env_, tmp_, "en_US.UTF-8");
        for (const char* name : {"xdg-settings", "hyprctl"}) {
            tmp_.write_executable(std::string("bin/") + name, "#!/bin/sh\nexit 0\n");
        }
        for (const auto& [desktop_id, program] :
             {std::pair{"mousepad.desktop", "mousepad"}, std::pair{"imv.desktop", "imv"}}) {
            tmp_.write_executable(std::string("bin/") + program, "#!/bin/sh\nexit 0\n");
            tmp_.write(std::string("home/.local/share/applications/") + desktop_id,
                       std::string("[Desktop Entry]\nType=Application\nName=") + program +
                           "\nExec=" + program + " %F\n");
        }
    }

    // A notify-send that notes its process id, waits until the test lets it go, then notes its
    // end: Apply is held in the middle of its first category.
    void hold_notifications() {
        tmp_.write_executable("bin/notify-send",
                              "#!/bin/sh\necho $$ >> '" + tmp_.file("started") + "'\n" +
                                  "while [ ! -e '" + tmp_.file("release") + "' ]; do " +
                                  "/bin/sleep 0.05; done\necho $$ >> '" + tmp_.file("ended") +
                                  "'\n");
    }

    // Waits, boundedly, for a file that a stand-in writes.
    bool wait_for_file(const std::string& path) {
        for (int i = 0; i < 400 && !std::filesystem::exists(path); ++i) {
            std::this_thread::sleep_for(25ms);
        }
        return std::filesystem::exists(path);
    }

    SelectorApp make_app() const {
        return SelectorApp::create(load_theme(tmp_.file("no-system-theme"), VORLEN_RESOURCES_DIR));
    }

    TempDir tmp_;
    EnvGuard env_;
};

// Counts the runner's wake-ups and lets a test wait for the next one.
struct Wakes {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;

    void wake() {
        std::lock_guard lock(mutex);
        ++count;
        changed.notify_all();
    }
};

TEST_F(ApplyRunnerTest, ApplyRunsOnItsOwnThreadAndHandsItsResultBackOnce) {
    hold_notifications();
    SelectorApp app = make_app();
    Wakes wakes;
    ApplyRunner runner([&] { wakes.wake(); });
    EXPECT_FALSE(runner.busy());
    EXPECT_FALSE(runner.take_finished().has_value()) << "nothing ran";

    ASSERT_TRUE(runner.start(app));
    // The caller's thread is free while Apply's first program runs.
    ASSERT_TRUE(wait_for_file(tmp_.file("started")));
    EXPECT_TRUE(runner.busy());
    EXPECT_EQ(runner.current(), std::optional<Category>(Category::text_editor));
    EXPECT_FALSE(runner.take_finished().has_value());
    EXPECT_FALSE(runner.start(app)) << "one Apply at a time";

    tmp_.write("release", "");
    std::optional<SelectorApp> done;
    for (int i = 0; i < 400 && !done; ++i) {
        std::unique_lock lock(wakes.mutex);
        wakes.changed.wait_for(lock, 25ms);
        lock.unlock();
        done = runner.take_finished();
    }
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->status_text, "2 categories updated ✓. PDF Viewer, Video Player, Audio Player, "
                                 "Archive: not installed, left as they were.");
    EXPECT_FALSE(runner.busy());
    EXPECT_FALSE(runner.take_finished().has_value()) << "handed back once";
    EXPECT_GE(wakes.count, 3) << "two categories started, then the end";
    EXPECT_EQ(read_file(tmp_.file("home/.config/vorlen/defaults.json")),
              std::optional<std::string>("{\n  \"version\": 1\n}\n"));

    // The runner takes the next Apply once the last one is handed back.
    EXPECT_TRUE(runner.start(*done));
    runner.finish();
}

// finish() while a category's program runs returns only once that program has ended: no child
// is left behind and the files Apply wrote are whole.
TEST_F(ApplyRunnerTest, FinishWaitsForTheProgramUnderWayAndLeavesNoChild) {
    hold_notifications();
    SelectorApp app = make_app();
    ApplyRunner runner({});
    ASSERT_TRUE(runner.start(app));
    ASSERT_TRUE(wait_for_file(tmp_.file("started")));
    std::thread release([&] {
        std::this_thread::sleep_for(200ms);
        tmp_.write("release", "");
    });
    runner.finish();
    release.join();

    const std::string started = read_file(tmp_.file("started")).value_or("");
    const std::string ended = read_file(tmp_.file("ended")).value_or("");
    EXPECT_FALSE(ended.empty());
    EXPECT_TRUE(started.starts_with(ended)) << "every program started had ended";
    const pid_t first = std::stoi(started);
    EXPECT_NE(::kill(first, 0), 0) << "the program was waited for";
    EXPECT_EQ(read_file(tmp_.file("home/.config/vorlen/defaults.json")),
              std::optional<std::string>("{\n  \"version\": 1\n}\n"));
    const std::string mimeapps = read_file(tmp_.file("home/.config/mimeapps.list")).value_or("");
    EXPECT_TRUE(mimeapps.starts_with("[Default Applications]\n")) << mimeapps;
    EXPECT_TRUE(mimeapps.ends_with("\n")) << mimeapps;
    EXPECT_NE(mimeapps.find("text/plain=mousepad.desktop;\n"), std::string::npos) << mimeapps;
}

}  // namespace
}  // namespace vorlen
