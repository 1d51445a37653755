// The icons' thread: requests answered in order, found by the theme rules and decoded, with a
// call when answers wait.

#include "gui/icon_loader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "test_support.h"

namespace vorlen {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;

// Each test writes icon files into a temporary folder, hands an IconLoader a batch of requests and
// looks at what its thread does with them. The loader's callback goes to Arrivals, which wakes the
// test; take() then collects answers until enough have come or time runs out. Arrivals has to be
// declared before the loader, so that it is still there until the loader's destructor has joined
// the thread.
constexpr std::string_view kSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
    "<rect width=\"16\" height=\"16\" fill=\"#ff8000\"/></svg>\n";
// Two by two pixels of one opaque colour, with one character for each pixel.
constexpr std::string_view kXpm =
    "/* XPM */\nstatic char * x[] = {\n\"2 2 1 1\",\n\"# c #0000FF\",\n\"##\",\n\"##\"};\n";
// The smallest PNG: one opaque white pixel.
constexpr unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0xf8, 0x0f, 0x04, 0x00, 0x09, 0xfb, 0x03, 0xfd, 0xfb, 0x5e, 0x6b, 0x2b,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Counts the loader's calls and lets the test wait for answers, boundedly.
struct Arrivals {
    // Guards `calls` while it is raised, and is the mutex that take() waits with.
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;

    void call() {
        {
            // The inner block frees the mutex before the notify, so a woken waiter does not run
            // straight into a held lock.
            const std::lock_guard lock(mutex);
            ++calls;
        }
        changed.notify_all();
    }
};

// Takes answers until `count` arrived or ten seconds passed.
std::vector<LoadedIcon> take(IconLoader& loader, Arrivals& arrivals, std::size_t count) {
    std::vector<LoadedIcon> all;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The steady clock keeps the limit at ten seconds even if the system time is changed
    // meanwhile.
    while (all.size() < count && std::chrono::steady_clock::now() < deadline) {
        for (LoadedIcon& icon : loader.take_arrived()) all.push_back(std::move(icon));
        if (all.size() >= count) break;
        std::unique_lock lock(arrivals.mutex);
        // A call that comes between take_arrived() and this wait is not remembered by the
        // condition variable. The 50 ms limit makes the loop look again instead of sleeping until
        // the deadline.
        arrivals.changed.wait_for(lock, 50ms);
    }
    // After a timeout this holds fewer than `count` answers, so callers check the size before they
    // index.
    return all;
}

TEST(IconLoader, AnswersEveryRequestInOrderWithItsPictureOrNone) {
    TempDir tmp;
    tmp.write("icons/hicolor/index.theme",
              "[Icon Theme]\nDirectories=48x48/apps,scalable/apps\n[48x48/apps]\nSize=48\n"
              "[scalable/apps]\nSize=48\nMinSize=1\nMaxSize=512\nType=Scalable\n");
    // The explicit length is needed because the PNG holds zero bytes.
    tmp.write("icons/hicolor/48x48/apps/gthumb.png",
              std::string_view(reinterpret_cast<const char*>(kPng), sizeof kPng));
    tmp.write("icons/hicolor/scalable/apps/atril.svg", kSvg);
    // This file is found by its name but cannot be decoded, unlike "missing", which has no file at
    // all. Both must still be answered, without a picture.
    tmp.write("icons/hicolor/48x48/apps/broken.png", "\x89PNG\r\n\x1a\nnot really");
    tmp.write("pixmaps/xterm.xpm", kXpm);
    const std::string absolute = tmp.write("opt/brave.svg", kSvg);

    Arrivals arrivals;
    IconLoader loader({"", {tmp.file("icons"), tmp.file("pixmaps")}}, [&] { arrivals.call(); });
    // The last number is the side in pixels, here the product of the two before it: 13 * 2 = 26
    // for the second "atril".
    const std::vector<IconRequest> asked{
        {"gthumb", 13, 1, 13}, {"atril", 13, 1, 13},   {"atril", 13, 2, 26},  {"xterm", 13, 1, 13},
        {absolute, 13, 1, 13}, {"missing", 13, 1, 13}, {"broken", 13, 1, 13},
    };
    loader.request(asked);
    const std::vector<LoadedIcon> answers = take(loader, arrivals, asked.size());
    ASSERT_EQ(answers.size(), asked.size());
    const bool found[] = {true, true, true, true, true, false, false};
    for (std::size_t i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(asked[i].name + " " + std::to_string(asked[i].side));
        // Comparing whole requests position by position is what proves the order.
        EXPECT_EQ(answers[i].request, asked[i]);
        EXPECT_EQ(answers[i].image.has_value(), found[i]);
        if (answers[i].image) {
            EXPECT_EQ(answers[i].image->width, asked[i].side);
            EXPECT_EQ(answers[i].image->height, asked[i].side);
        }
    }
    // The SVG was drawn at each size, not scaled from one.
    ASSERT_TRUE(answers[2].image.has_value());
    EXPECT_EQ(answers[2].image->rgba.size(), std::size_t(26 * 26 * 4));
    // The drawing is one solid #ff8000, so even the corner pixel has exactly ff for red and 80 for
    // green.
    EXPECT_EQ(answers[2].image->rgba[0], 0xff);
    EXPECT_EQ(answers[2].image->rgba[1], 0x80);
    // One call may cover several answers, so their number is not tied to the number of requests.
    EXPECT_GE(arrivals.calls, 1);
    EXPECT_TRUE(loader.idle());
    EXPECT_TRUE(loader.take_arrived().empty());
}

TEST(IconLoader, ClosingWithRequestsWaitingEndsTheThread) {
    TempDir tmp;
    for (int i = 0; i < 200; ++i) {
        tmp.write("pixmaps/icon" + std::to_string(i) + ".svg", kSvg);
    }
    std::vector<IconRequest> many;
    for (int i = 0; i < 200; ++i) many.push_back({"icon" + std::to_string(i), 13, 1, 64});
    {
        // No callback is given here, which the loader has to accept. The block ends with requests
        // probably still queued, and its closing brace runs the destructor.
        IconLoader loader({"", {tmp.file("pixmaps")}}, nullptr);
        loader.request(many);
        EXPECT_FALSE(loader.idle());
    }  // joined here: the test ends rather than hangs
    SUCCEED();
}

}  // namespace
}  // namespace vorlen
